# make test builds everything with ASan and UBSan; a fault anywhere stops the test that hit it.
if(QUORVELLE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    # Line tables are all a sanitizer report needs; full debug info costs CI a third of its build.
    add_compile_options(-g1)
    add_link_options(-fsanitize=address,undefined)
endif()
if(QUORVELLE_FUZZ)
    # UBSan is left out here: clang 14 cannot combine it with coverage instrumentation of coroutines.
    add_compile_options(-fsanitize=address,fuzzer-no-link -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address)
endif()
