# The two set-up commands of the README, and the developer targets.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
JOBS ?= $(shell nproc)
# -noreset: the server would otherwise reset whenever its last client leaves,
# and a test connecting during that moment could not open the display.
XVFB = xvfb-run -a -s "-screen 0 1024x768x24 -noreset"

FUZZ_SECONDS ?= 600
# CMake's generated build would otherwise announce every directory it enters.
MAKEFLAGS += --no-print-directory
export JOBS

.PHONY: run test build bench test-sanitize test-fresh fuzz clean

run:
	@tools/install-deps.sh build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then tools/install-deps.sh headless; fi
	@tools/build.sh $(BUILD_DIR) vorblin-tessels "the game" -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@tools/run-game.sh $(BUILD_DIR)/vorblin-tessels

build:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test:
	@tools/install-deps.sh test
	@tools/build.sh $(BUILD_DIR) all "the game and its tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@echo "Running the tests under Xvfb"
	@cd $(BUILD_DIR) && $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS)

# Leak checking is off: the program's one host and its collected heap live
# until exit by design.
test-sanitize:
	@tools/install-deps.sh test
	@tools/build.sh $(SANITIZE_DIR) all "the sanitized game and tests" -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON
	@echo "Running the tests under Xvfb"
	@cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS)

# The suite as a new user runs it: in a minimal Debian 12 root (made once and
# cached), as root and without a display. Each argument of test-fresh.sh is
# one command run in a clean checkout of this commit inside that root.
test-fresh:
	@tools/install-deps.sh fresh
	@tools/test-fresh.sh "make test"

# Every libFuzzer target for FUZZ_SECONDS each, two at a time (clang-14).
fuzz:
	@tools/install-deps.sh fuzz
	@tools/fuzz.sh $(FUZZ_SECONDS)

bench:
	@tools/install-deps.sh bench
	@$(MAKE) --no-print-directory build
	@cd $(BUILD_DIR) && $(XVFB) sh ../bench/run.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR)
