# The envelope decoder of backend answers, with the DOM reader and the two-step payload decode.
quorvelle_add_fuzzer(fuzz_envelope
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/backend/EnvelopeFuzzer.cpp
    LIBS quorvelle_game
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/backend/corpus)
