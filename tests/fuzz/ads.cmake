# What reads adverts from outside: MP4 outlines, the development ad network's answers, pictures.
quorvelle_add_fuzzer(fuzz_adverts
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/ads/AdvertFuzzer.cpp
    LIBS quorvelle_platform quorvelle_platform_services
    CORPUS ${CMAKE_CURRENT_SOURCE_DIR}/ads/corpus)
