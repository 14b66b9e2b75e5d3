# The push channel's answers as they come from the network: the client's poll handling.
quorvelle_add_fuzzer(fuzz_push_channel
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/push/PushChannelFuzzer.cpp
    LIBS quorvelle_platform_headless
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/push/corpus)
