# Players' pictures from the network: the codec's PNG and JPEG decoder and the re-encoding.
quorvelle_add_fuzzer(fuzz_picture
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/platform/PictureFuzzer.cpp
    LIBS quorvelle_game quorvelle_platform_services
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/platform/corpus)
