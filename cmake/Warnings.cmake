# Warnings every target of the tree builds with: g++ 12 and clang 14 are both kept clean.
add_library(quorvelle_warnings INTERFACE)
target_compile_options(quorvelle_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor
                       -Wold-style-cast -Woverloaded-virtual -Wpedantic)
