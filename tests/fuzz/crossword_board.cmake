# The puzzle loader and the board built from what it reads.
quorvelle_add_fuzzer(crossword_board_fuzzer
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/crossword/BoardFuzzer.cpp
    LIBS quorvelle_game quorvelle_platform_headless
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/crossword/corpus)
