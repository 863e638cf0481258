# The two entry points: `make run` starts Voxmira, `make test` runs every test.
# Both install missing Debian packages first, then configure and build.

BUILD_DIR ?= build
BUILD_TYPE ?= RelWithDebInfo
JOBS ?= $(shell nproc)
# Tests and benchmarks are configured when asked for (make test, make bench, or
# BUILD_TESTING=ON); otherwise the build keeps what it had, and a new one builds the
# programs alone, needing no test libraries.
BUILD_TESTING ?=
# What scripts/setup.sh installs: the packages the target needs.
SETUP_FOR ?= run
# Further CMake options, e.g. CMAKE_OPTIONS="-DVX_WARNINGS_AS_ERRORS=ON" (.ci/run's);
# the build folder is configured again when they change.
CMAKE_OPTIONS ?=

.PHONY: all setup configure build run test bench deb clean

all: build

test: BUILD_TESTING = ON
test: SETUP_FOR = run test deb
bench: BUILD_TESTING = ON
bench: SETUP_FOR = run test bench
deb: SETUP_FOR = run deb

setup:
	@scripts/setup.sh $(SETUP_FOR)

# Configures again whenever the build type or the tests' option differs from the cache.
configure: setup
	@scripts/configure.sh $(BUILD_DIR) $(BUILD_TYPE) "$(BUILD_TESTING)" $(CMAKE_OPTIONS)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	cd $(BUILD_DIR)/bin && ./voxmira

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench: build
	cmake --build $(BUILD_DIR) --target benchmarks -j $(JOBS)

# The Debian package, $(BUILD_DIR)/voxmira_<version>_<arch>.deb (see packaging/).
deb: build
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)
