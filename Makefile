# `make run` and `make test` do all the set-up on a fresh Debian 12 machine: they install the
# Debian packages that are missing, configure, build, and then start the program or run the
# whole test suite.

BUILD ?= build
CMAKE_FLAGS ?=
PACKAGES = cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
           libpng-dev zlib1g-dev libsdl2-dev libvterm-dev libncurses-dev console-data \
           xvfb xdotool x11-utils tmux python3-pyte imagemagick
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps configure build run test bench sanitize soak clean

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update -q && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; \
	fi

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD)

run: build
	./$(BUILD)/tav

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)

bench: build
	for b in $(BUILD)/bench/*_bench; do [ -x $$b ] && $$b; done

sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DTAV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The long run: minutes of drawing with every draw function, memory flat, a key still answered.
SOAK_SECONDS ?= 60
soak: build
	TAV_SOAK_SECONDS=$(SOAK_SECONDS) ./$(BUILD)/tests/tav_tests --gtest_filter='EveryDrawFunction/Soaking.*'

clean:
	rm -rf build build-sanitize
