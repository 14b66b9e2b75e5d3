# The server's request decoding and validation (see tests/server/fuzz).
quorvelle_add_fuzzer(server_request_fuzzer
    SOURCES ${CMAKE_SOURCE_DIR}/tests/server/fuzz/ServerRequestFuzzer.cpp
    LIBS quorvelle_server_core
    CORPUS ${CMAKE_SOURCE_DIR}/tests/server/fuzz/corpus)
target_compile_definitions(server_request_fuzzer PRIVATE
    QUORVELLE_FIXTURE_PUZZLES="${CMAKE_SOURCE_DIR}/tests/server/fixtures/puzzles")
