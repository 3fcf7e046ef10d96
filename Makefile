# SPDX-License-Identifier: GPL-3.0-or-later
# `make run` and `make test` do all the set-up on a fresh Debian 12 machine: they install the
# Debian packages that are missing, configure, build, and then start the program or run the
# whole test suite.

BUILD ?= build
CMAKE_FLAGS ?=
# The fuzz targets: built with clang; `make test` runs each briefly, `make fuzz` for
# FUZZ_SECONDS each, all at once with FUZZ_JOBS processes apiece.
FUZZ_BUILD ?= build-fuzz
# The same program on the software real (TAV_SOFT_REAL): its suite, and every example drawn by
# it and by the x87 build, byte for byte.
SOFT_BUILD ?= build-soft
SOFT_PICTURE_STEPS ?= 200000
# make check-arm64: the program cross-built for arm64 (Debian's cross compiler, the arm64
# libraries through multiarch), run under qemu-user: the suites that carry reals and every
# example drawn for ARM64_PICTURE_STEPS steps, byte for byte as the x86-64 build draws it.
ARM64_BUILD ?= build-arm64
ARM64_PICTURE_STEPS ?= 200000
ARM64_RUN = qemu-aarch64 -L /usr/aarch64-linux-gnu
ARM64_PACKAGES = g++-aarch64-linux-gnu qemu-user libpng-dev:arm64 zlib1g-dev:arm64 libgif-dev:arm64 \
                 libncurses-dev:arm64 libchafa-dev:arm64 libavcodec-dev:arm64 libavformat-dev:arm64 \
                 libswscale-dev:arm64 libavutil-dev:arm64 libsdl2-dev:arm64 libvterm-dev:arm64 libx11-dev:arm64 \
                 libgtest-dev:arm64 libgmock-dev:arm64 libmpfr-dev:arm64 libgmp-dev:arm64
# The suites of the drawing, the pictures and the texts of reals, the draw reference test
# among them (the rest start children, terminals, windows and threads, or wait on locks, which the
# emulator makes too slow to time).
ARM64_SUITES = Render.*:DirectionAngle.*:Wrap.*:Rounding.*:SpeedColor.*:PlotRule.*:DrawFunctions.*:DrawingRun.*:RealField.*:TextToReal.*:NumberTexts.*:TextScreen.*:EveryDrawFunction/RenderMatchesRedraw.*:EveryDrawFunction/AgainstTheReference.*
# make softreal-sweep: the software real against the x87 on this many operations.
SOFTREAL_OPERATIONS ?= 1000000000
FUZZ_TARGETS = settings archive script picture answers pngtext
FUZZ_SECONDS ?= 1200
FUZZ_JOBS ?= 4
PACKAGES = cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
           libpng-dev zlib1g-dev libsdl2-dev libx11-dev libvterm-dev libncurses-dev libchafa-dev console-data \
           xvfb xdotool x11-utils xterm xfonts-base tmux python3-pyte imagemagick clang libclang-rt-14-dev \
           libgif-dev nlohmann-json3-dev
# tav render --video, and ffprobe and ffmpeg to check what it writes.
PACKAGES += libavcodec-dev libavformat-dev libswscale-dev libavutil-dev ffmpeg
# MPFR judges the trigonometry in the tests and writes its tables; the program does not use it.
PACKAGES += libmpfr-dev libgmp-dev
# The OS shell's tests start each shell it teaches the word EXIT.
PACKAGES += zsh
# The package and its checks.
PACKAGES += dpkg-dev lintian desktop-file-utils appstream man-db
# The page (`make web`): Debian's emscripten, and the font it carries; `make web-test` drives
# Debian's Chromium with puppeteer-core from npm (tests/web/package-lock.json).
WEB_PACKAGES = emscripten console-data man-db
WEB_TEST_PACKAGES = chromium
WEB_BUILD ?= build-web
WEB_PORT ?= 8087
SUDO = $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: install-packages web web-deps web-serve web-test web-test-deps web-bench web-steps all deps configure build run test install deb package-check bench sanitize soak trig-sweep trig-tables soft-build softreal-sweep arm64-deps check-arm64 fuzz-build fuzz fuzz-merge gallery examples icons clean

all: build

deps:
	@$(MAKE) --no-print-directory install-packages INSTALL="$(PACKAGES)"

# Installs the Debian packages of INSTALL that are missing.
install-packages:
	@missing=$$(for p in $(INSTALL); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'ok installed' || echo $$p; done); \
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

test: build fuzz-build soft-build
	ctest --test-dir $(BUILD) --output-on-failure -j$$(nproc)
	ctest --test-dir $(SOFT_BUILD) --output-on-failure -j$$(nproc)
	tests/same_pictures.sh $(BUILD)/tav $(SOFT_PICTURE_STEPS) $(SOFT_BUILD)/tav
	ctest --test-dir $(FUZZ_BUILD) -L fuzz --output-on-failure -j3

soft-build: deps
	cmake -S . -B $(SOFT_BUILD) -G Ninja -DTAV_SOFT_REAL=ON $(CMAKE_FLAGS)
	cmake --build $(SOFT_BUILD)

arm64-deps:
	@dpkg --print-foreign-architectures | grep -qx arm64 || { $(SUDO) dpkg --add-architecture arm64 && $(SUDO) apt-get update -q; }
	@$(MAKE) --no-print-directory install-packages INSTALL="$(ARM64_PACKAGES)"

check-arm64: build arm64-deps
	cmake -S . -B $(ARM64_BUILD) -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake $(CMAKE_FLAGS)
	cmake --build $(ARM64_BUILD) --target tav tav_tests
	$(ARM64_RUN) $(ARM64_BUILD)/tests/tav_tests --gtest_filter='$(ARM64_SUITES)'
	tests/same_pictures.sh $(BUILD)/tav $(ARM64_PICTURE_STEPS) $(ARM64_BUILD)/tav $(ARM64_RUN)

softreal-sweep: build
	TAV_SOFTREAL_OPERATIONS=$(SOFTREAL_OPERATIONS) TAV_SOFTREAL_THREADS=$$(nproc) ./$(BUILD)/tests/tav_tests \
	  --gtest_filter='Shards/SoftRealShard.*:SoftReal80.*'

fuzz-build: deps
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DTAV_FUZZ=ON \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) --target $(FUZZ_TARGETS:%=%_fuzz)

# New inputs and findings stay in $(FUZZ_BUILD)/fuzz-work/TARGET; `make fuzz-merge` then adds
# the ones that reach new code to the kept corpus.
fuzz: fuzz-build
	for t in $(FUZZ_TARGETS); do \
	  tests/fuzz/run_fuzz.sh $(FUZZ_BUILD)/tests/fuzz/$${t}_fuzz $(FUZZ_SECONDS) \
	    $(FUZZ_BUILD)/fuzz-work/$$t $(FUZZ_JOBS) > $(FUZZ_BUILD)/fuzz-$$t.out 2>&1 & \
	  pids="$$pids $$!"; \
	done; \
	failed=0; for p in $$pids; do wait $$p || failed=1; done; \
	for t in $(FUZZ_TARGETS); do echo "== $$t"; tail -n 3 $(FUZZ_BUILD)/fuzz-$$t.out; done; \
	exit $$failed

fuzz-merge: fuzz-build
	for t in $(FUZZ_TARGETS); do \
	  ASAN_OPTIONS=detect_leaks=0 $(FUZZ_BUILD)/tests/fuzz/$${t}_fuzz -merge=1 \
	    tests/fuzz/corpus/$$t $(FUZZ_BUILD)/fuzz-work/$$t/corpus > /dev/null 2>&1 || exit 1; \
	done

# The README's gallery: every example drawn by `tav render` after 50,000 steps at twice its size
# into docs/gallery/, with its note and draw function under it (the same archive and program give
# the same pictures, byte for byte).
gallery: build
	python3 examples/make_examples.py --tav $(BUILD)/tav gallery

# The example archive designed anew in the program (examples/make_examples.py says how).
examples: build
	python3 examples/make_examples.py --tav $(BUILD)/tav build

# The icon as the program draws it, at every size data/icons holds (the icon test checks them).
icons: build
	./$(BUILD)/tests/write_icons data/icons

bench: build
	for b in $(BUILD)/bench/*_bench; do [ -x $$b ] && $$b; done

# `make install [PREFIX=/usr/local] [DESTDIR=...]`: the program, its manual page, desktop entry,
# icons, example systems and gallery, through CMake's install rules.
PREFIX ?= /usr/local
install:
	$(MAKE) build CMAKE_FLAGS="$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=$(PREFIX)"
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# `make deb`: a Debian package of the build (installing under /usr) into $(BUILD)/.
deb:
	$(MAKE) build CMAKE_FLAGS="$(CMAKE_FLAGS) -DCMAKE_INSTALL_PREFIX=/usr"
	cd $(BUILD) && cpack -G DEB

# The package as a user gets it: unpacked (not installed) into a scratch folder, its tav run from
# there, and lintian's verdict.
package-check: deb
	tests/package_check.sh $(BUILD)

sanitize:
	$(MAKE) test BUILD=build-sanitize CMAKE_FLAGS="-DTAV_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# The long run: minutes of drawing with every draw function, memory flat, a key still answered.
SOAK_SECONDS ?= 60
soak: build
	TAV_SOAK_SECONDS=$(SOAK_SECONDS) ./$(BUILD)/tests/tav_tests --gtest_filter='EveryDrawFunction/Soaking.*'

# The trigonometry's tables written anew from MPFR (the suite checks that the committed ones are
# what the generator writes).
trig-tables: build
	./$(BUILD)/tests/trig80_tables > numeric/trig80_tables.cpp

# The long accuracy sweep of sin, cos and atan against MPFR on every core (the suite sweeps 10^7).
TRIG_ARGUMENTS ?= 1000000000
trig-sweep: build
	TAV_TRIG_ARGUMENTS=$(TRIG_ARGUMENTS) TAV_TRIG_THREADS=$$(nproc) ./$(BUILD)/tests/tav_tests \
	  --gtest_filter='Trig80.ProgramArgumentsUniformAndHardCasesAllCorrectlyRounded'

# ---- In the browser ----

web-deps:
	@$(MAKE) --no-print-directory install-packages INSTALL="$(WEB_PACKAGES)"

# emcc runs its tools under node: Debian's node modules (acorn) wherever node comes from.
EMCC_ENV = NODE_PATH=/usr/share/nodejs:$${NODE_PATH:-}
web: web-deps
	$(EMCC_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	$(EMCC_ENV) cmake --build $(WEB_BUILD)
	@ls -l $(WEB_BUILD)/page | awk 'NR > 1 { total += $$5 } END { printf "The page: %.2f MB in $(WEB_BUILD)/page\n", total / 1e6 }'

web-serve: web
	@echo "T.A.V. in the browser: http://127.0.0.1:$(WEB_PORT)/"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_BUILD)/page

web-test-deps:
	@$(MAKE) --no-print-directory install-packages INSTALL="$(WEB_TEST_PACKAGES)"
	@command -v npm > /dev/null || $(MAKE) --no-print-directory install-packages INSTALL="nodejs npm"
	cd tests/web && npm ci --no-audit --no-fund

web-test: web build web-test-deps
	node tests/web/run.mjs --page $(WEB_BUILD)/page --tav $(BUILD)/tav

# The page's weight, its start, its frames while drawing and its steps a second against native.
web-bench: web build web-test-deps
	node bench/web_bench.mjs --page $(WEB_BUILD)/page --tav $(BUILD)/tav

# The draw step's steps a second in WebAssembly under node, every example (no browser).
web-steps: web
	$(EMCC_ENV) cmake --build $(WEB_BUILD) --target web_steps
	node --no-experimental-fetch $(WEB_BUILD)/web_steps.js examples/VUVUVA87.DAT

clean:
	rm -rf build build-sanitize $(FUZZ_BUILD) $(SOFT_BUILD) $(ARM64_BUILD) $(WEB_BUILD)
