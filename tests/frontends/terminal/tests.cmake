# Tests of the terminal front end: its test program, kestovar_terminal_tests.
set(KESTOVAR_TERMINAL_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/cell_grid_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/colours_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/detection_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/half_blocks_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/image_encoder_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/key_decoder_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/layout_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pane_rows_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_painter_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scaled_words_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screen_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/session_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/terminfo_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/text_screen_tests.cpp
)
