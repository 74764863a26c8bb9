# Unit tests of the desktop window front end's parts, its test program kestovar_window_tests; none of them
# opens a window on a display (the software presenter's draws into a window of SDL's dummy video driver, in
# plain memory).
set(KESTOVAR_WINDOW_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/bell_tone_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/own_speech_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/picture_composer_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/pixel_rows_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/renderer_choice_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/sdl_keys_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/scaling_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/screenshot_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/software_presenter_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/touch_gestures_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_notices_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/window_title_tests.cpp
)
