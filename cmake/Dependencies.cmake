# Third-party libraries, all from Debian 12 packages (the Makefile installs them).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(pugixml REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(ZLIB REQUIRED)  # the picture codec's PNG deflate
find_package(PNG REQUIRED)   # the picture codec's PNG reader
pkg_check_modules(TURBOJPEG REQUIRED IMPORTED_TARGET libturbojpeg)  # its JPEG reader
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SYSTEMD REQUIRED IMPORTED_TARGET libsystemd)  # sd-bus: desktop notifications

if(NOT QUORVELLE_FUZZ)
    find_package(GTest REQUIRED)
    find_package(benchmark REQUIRED)
    find_package(SDL2 REQUIRED CONFIG)
    find_package(SDL2_ttf REQUIRED CONFIG)
    find_package(SDL2_image REQUIRED CONFIG)
    find_package(SDL2_mixer REQUIRED CONFIG)
endif()

# Video: FFmpeg's libraries, for the desktop video player only.
if(NOT QUORVELLE_FUZZ)
    pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET
                      libavformat libavcodec libswscale libswresample libavutil)
endif()

# stb ships as headers; one translation unit of ours holds the implementations.
find_path(STB_INCLUDE_DIR stb_image_write.h PATH_SUFFIXES stb REQUIRED)

# The reference server: PostgreSQL client (libpq) for its shared store, Boost.Beast/Asio (headers)
# for its HTTP front end; it also uses libpng (upload decoding) and zlib (compressed answers).
find_package(PostgreSQL REQUIRED)
find_package(Boost 1.74 REQUIRED)
# quorvelle-server's allocator (tcmalloc, from gperftools); not under the sanitizers, which bring
# their own.
if(NOT QUORVELLE_SANITIZE AND NOT QUORVELLE_FUZZ)
    pkg_check_modules(TCMALLOC REQUIRED IMPORTED_TARGET libtcmalloc_minimal)
endif()
