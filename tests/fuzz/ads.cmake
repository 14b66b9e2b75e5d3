# What reads adverts from outside: MP4 outlines and the development ad network's answers.
quorvelle_add_fuzzer(fuzz_adverts
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ads/AdvertFuzzer.cpp
    LIBS quorvelle_platform
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/ads/corpus)
