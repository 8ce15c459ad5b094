# The two set-up commands of the README, and the developer targets.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
STRESS_DIR ?= build-stress
DEB_DIR ?= build-deb
WEB_DIR ?= build-web
WEB_PORT ?= 8000
PREFIX ?= /usr/local
JOBS ?= $(shell nproc)
# -noreset: the server would otherwise reset whenever its last client leaves,
# and a test connecting during that moment could not open the display.
XVFB = xvfb-run -a -s "-screen 0 1024x768x24 -noreset"

FUZZ_SECONDS ?= 600
# CI (which sets CI=true) treats warnings as errors; elsewhere they are shown.
WERROR = -DVX_WERROR=$(if $(CI),ON,OFF)
# CMake's generated build would otherwise announce every directory it enters.
MAKEFLAGS += --no-print-directory
export JOBS

.PHONY: run test build install deb web run-web bench test-sanitize test-stress test-fresh check-format fuzz clean

run:
	@tools/install-deps.sh build
	@if [ -z "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then tools/install-deps.sh headless; fi
	@tools/build.sh $(BUILD_DIR) vorblin-tessels "the game" -DCMAKE_BUILD_TYPE=RelWithDebInfo
	@tools/run-game.sh $(BUILD_DIR)/vorblin-tessels

build:
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) > /dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Only what is installed is built; DESTDIR stages the whole tree elsewhere.
INSTALLED_TARGETS = vorblin-tessels icons desktop_files
install:
	@tools/install-deps.sh build
	@tools/build.sh $(BUILD_DIR) "$(INSTALLED_TARGETS)" "the game and its desktop files" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR)

# The Debian package, in this directory. A build tree of its own: the package
# installs under /usr, whatever PREFIX the other trees use, and is built with
# Debian's hardening flags. CPack builds every target first, so the tree has no
# tests or benchmarks.
DEB_FLAGS = export DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
  cflags="$$(dpkg-buildflags --get CXXFLAGS) $$(dpkg-buildflags --get CPPFLAGS)"; \
  ldflags="$$(dpkg-buildflags --get LDFLAGS)"
deb:
	@tools/install-deps.sh package
	@$(DEB_FLAGS); tools/build.sh $(DEB_DIR) "$(INSTALLED_TARGETS)" "the game for the package" \
	  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
	  -DCMAKE_CXX_FLAGS="$$cflags" -DCMAKE_C_FLAGS="$$cflags" -DCMAKE_EXE_LINKER_FLAGS="$$ldflags" \
	  -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON
	@echo "Packing $(DEB_DIR)/ into a Debian package"
	@cd $(DEB_DIR) && cpack -G DEB > cpack.log 2>&1 || { cat cpack.log; exit 1; }
	@mv $(DEB_DIR)/vorblin-tessels_*.deb .
	@ls vorblin-tessels_*.deb

# The browser's page: index.html, the program's .js and .wasm, and the .data
# that holds the game's files (made by the native build's generator).
web:
	@tools/install-deps.sh web
	@tools/build-web.sh $(WEB_DIR) $(BUILD_DIR)

# Serves the page on this machine only; the server's request log is left out.
run-web: web
	@echo "Serving $(WEB_DIR)/ at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops it)"
	@python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_DIR) > /dev/null 2>&1 || \
	  { echo "The server could not start on port $(WEB_PORT); choose another with WEB_PORT=..." >&2; exit 1; }

# The suite covers the browser's page too: the web build first, then CTest
# runs the browser tests (label web) beside the others.
test: web
	@tools/install-deps.sh test
	@tools/build.sh $(BUILD_DIR) all "the game and its tests" -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) \
	  -DVX_WEB_DIR=$(abspath $(WEB_DIR))
	@echo "Running the tests under Xvfb"
	@cd $(BUILD_DIR) && $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS)

# Leak checking is off: the program's one host and its collected heap live
# until exit by design.
test-sanitize:
	@tools/install-deps.sh test
	@tools/build.sh $(SANITIZE_DIR) all "the sanitized game and tests" -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON $(WERROR)
	@echo "Running the tests under Xvfb"
	@cd $(SANITIZE_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS)

# The suites above the runtime with the collector's stress build and the
# sanitizers: a full collection and two heap checks at every host notification,
# and no freed block ever reused. The runtime's own suite tests the pools and
# the incremental steps that this build replaces, so it is not run here.
STRESS_FOLDERS = game framework graphics audio io host
# ctest -L takes one pattern: the folders joined by |.
empty :=
space := $(empty) $(empty)
test-stress:
	@tools/install-deps.sh test
	@cmake -S . -B $(STRESS_DIR) -DCMAKE_BUILD_TYPE=Debug -DVX_SANITIZE=ON -DVX_GC_STRESS=ON $(WERROR) > /dev/null
	@echo "Building the stress-mode suites in $(STRESS_DIR)/"
	@cmake --build $(STRESS_DIR) -j $(JOBS) --target $(addprefix suite_,$(STRESS_FOLDERS)) > $(STRESS_DIR)/build.log 2>&1 \
	  || { cat $(STRESS_DIR)/build.log; exit 1; }
	@echo "Running the stress-mode tests under Xvfb"
	@cd $(STRESS_DIR) && ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(XVFB) ctest --output-on-failure --no-tests=error -j $(JOBS) -L '^($(subst $(space),|,$(STRESS_FOLDERS)))$$'

# The suite as a new user runs it: in a minimal Debian 12 root (made once and
# cached), as root and without a display, then the Debian package built,
# installed, started and removed there. Each argument of test-fresh.sh is one
# command run in a clean checkout of this commit inside that root.
test-fresh:
	@tools/install-deps.sh fresh
	@tools/test-fresh.sh "make test" "tools/check-package.sh"

# Every C and C++ file against the committed .clang-format.
check-format:
	@tools/install-deps.sh format
	@tools/check-format.sh

# Every libFuzzer target for FUZZ_SECONDS each, two at a time (clang-14).
fuzz:
	@tools/install-deps.sh fuzz
	@tools/fuzz.sh $(FUZZ_SECONDS)

bench:
	@tools/install-deps.sh bench
	@$(MAKE) --no-print-directory build
	@cd $(BUILD_DIR) && $(XVFB) sh ../bench/run.sh

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(STRESS_DIR) $(DEB_DIR) $(WEB_DIR)
