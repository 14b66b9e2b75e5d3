# Quorvelle: the fixed entry points.
#   make play    install what is missing, build a release build, start the game
#   make test    install what is missing, build with ASan+UBSan, run every test through ctest
#   make bench   install what is missing, build optimised, run the benchmarks

JOBS        ?= $(shell nproc 2>/dev/null || echo 2)
BUILD       ?= build
CMAKE_FLAGS ?=

# Debian 12 packages the build, the tests and the benchmarks need.
PACKAGES := build-essential cmake ninja-build pkg-config clang lld clang-format \
            libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev \
            libcurl4-openssl-dev libssl-dev zlib1g-dev libbrotli-dev \
            libpugixml-dev nlohmann-json3-dev libcpp-httplib-dev libstb-dev libsqlite3-dev \
            libgtest-dev libgmock-dev libbenchmark-dev \
            fonts-dejavu-core wordnet-base xvfb xauth curl
PACKAGES += libpng-dev libturbojpeg0-dev  # the picture codec's readers
PACKAGES += libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev  # video (FFmpeg)
PACKAGES += libboost-dev libpq-dev postgresql libpng-dev  # server: Beast front end, PostgreSQL store and its test cluster, upload decoding
PACKAGES += libgoogle-perftools-dev  # the server's allocator (tcmalloc) in release and bench builds
BENCH_PACKAGES += nginx-light  # make bench: the ceiling of the server load test
PACKAGES += python3  # the two-client challenge tests' driver
PACKAGES += libsystemd-dev  # sd-bus: desktop notifications on the session bus
PACKAGES += dbus  # the desktop notification tests' session bus (dbus-run-session)
PACKAGES += python3-dbus  # the notification service those tests run on it
PACKAGES += python3-gi  # its GLib main loop

.PHONY: deps play test bench format format-check build-release build-test fuzz clean

deps:
	@missing=$$(for p in $(PACKAGES) $(if $(filter bench,$(MAKECMDGOALS)),$(BENCH_PACKAGES)); do \
	    dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	    echo "Installing missing Debian packages:" $$missing; \
	    if [ "$$(id -u)" -eq 0 ]; then SUDO=; else SUDO=sudo; fi; \
	    $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq && \
	    $$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $$missing; \
	fi

build-release: deps
	cmake -S . -B $(BUILD)/release -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD)/release -j $(JOBS) --target quorvelle quorvelle-sim quorvelle-server

play: build-release
	$(BUILD)/release/app/quorvelle

# The sanitizer build uses clang: it compiles this tree in less than half of g++'s time, which is
# most of what a two-core CI machine spends. The release build (make play) stays on g++, and both
# compilers are kept free of warnings.
SANITIZE_CC  ?= clang
SANITIZE_CXX ?= clang++

build-test: deps
	cmake -S . -B $(BUILD)/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORVELLE_SANITIZE=ON \
	    -DCMAKE_C_COMPILER=$(SANITIZE_CC) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) $(CMAKE_FLAGS)
	cmake --build $(BUILD)/test -j $(JOBS)

# libFuzzer targets need clang; they get a small build of their own and run for seconds.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DQUORVELLE_FUZZ=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD)/fuzz -j $(JOBS) --target fuzzers
	cmake -E env FUZZ_SECONDS=$${FUZZ_SECONDS:-5} $(BUILD)/fuzz/tests/fuzz/run-fuzzers.sh $(BUILD)/fuzz

# The server's PostgreSQL tests start a cluster of their own (a ctest fixture); here it must start.
test: format-check build-test fuzz
	cd $(BUILD)/test && QUORVELLE_REQUIRE_POSTGRES=1 ctest --output-on-failure -j $(JOBS) --timeout 600

bench: deps
	cmake -S . -B $(BUILD)/bench -G Ninja -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD)/bench -j $(JOBS) --target benchmarks
	$(BUILD)/bench/bench/run-benchmarks.sh $(BUILD)/bench

SOURCES = $(shell git ls-files '*.cpp' '*.h' 2>/dev/null)

format:
	clang-format -i $(SOURCES)

format-check: deps
	@clang-format --dry-run --Werror $(SOURCES) && echo "format-check: clean"

clean:
	rm -rf $(BUILD)
