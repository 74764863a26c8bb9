# The tests of kestovar-facts and of the bundled fact sources; they need kestovar_facts_lib, and the
# source test reads data/facts under KESTOVAR_SOURCE_DIR.
set(KESTOVAR_FACTS_TEST_SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/facts_tool_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../data/fact_sources_tests.cpp
    ${CMAKE_CURRENT_LIST_DIR}/../data/fact_find_tests.cpp
)
