# Warnings every target of the tree builds with: g++ 12 and clang 14 are both kept clean.
add_library(quorvelle_warnings INTERFACE)
target_compile_options(quorvelle_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                       -Wold-style-cast -Woverloaded-virtual -Wpedantic
                       # g++ 12 reports std::string concatenation at -O2 as overlapping memcpy
                       # (GCC bug 105329), a false alarm inside the standard library.
                       $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
