# Thin wrapper over CMake. `make run` builds and starts the program,
# `make test` builds everything and runs every test, also on a build with
# the address and undefined-behaviour sanitizers, `make bench` the
# benchmarks, `make fuzz` the fuzzers (FUZZ_SECONDS each).

# Made-up demo values of the closing screen's settings; give your own with
# make run BoardDialNumber='[...]...-....' BoardSystemPassword=... BoardNewUserPassword=...
BoardDialNumber ?= [555]555-0100
BoardSystemPassword ?= SYSPASS
BoardNewUserPassword ?= NEWUSERPW
export BoardDialNumber BoardSystemPassword BoardNewUserPassword

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
SANITIZE_BUILD = $(BUILD)-asan
FUZZ_BUILD = $(BUILD)-fuzz
BENCH_BUILD = $(BUILD)-bench
FUZZ_SECONDS ?= 60

# $(call configure,DIR)
configure = cmake -S . -B $(1) $(CMAKE_FLAGS) \
	-DBoardDialNumber="$$BoardDialNumber" \
	-DBoardSystemPassword="$$BoardSystemPassword" \
	-DBoardNewUserPassword="$$BoardNewUserPassword"
CONFIGURE = $(call configure,$(BUILD))

# Every sanitizer report fails the run: reports, of the tests and of the
# program they start, go to files next to the build, which must not exist
# afterwards. The library's own bounds checks are on as well.
SANITIZER_LOG = $(abspath $(SANITIZE_BUILD))/sanitizer-report
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:log_path=$(SANITIZER_LOG) \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:log_path=$(SANITIZER_LOG)

.PHONY: run build test deps bench fuzz clean

build:
	@bash scripts/install-deps.sh build
	$(CONFIGURE) -DWURP_TESTS=OFF -DWURP_BENCH=OFF
	cmake --build $(BUILD) --target wurpgen -j $(JOBS)

run: build
	./$(BUILD)/wurpgen

deps:
	@bash scripts/install-deps.sh test

test: deps
	$(CONFIGURE) -DWURP_TESTS=ON -DWURP_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure --timeout 300 -j $(JOBS)
	$(call configure,$(SANITIZE_BUILD)) -DWURP_TESTS=ON -DWURP_BENCH=OFF \
		-DWURP_SANITIZE=address,undefined -DCMAKE_CXX_FLAGS=-D_GLIBCXX_ASSERTIONS
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	rm -f $(SANITIZER_LOG).*
	status=0; cd $(SANITIZE_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure --timeout 300 -j $(JOBS) || status=$$?; \
	if ls $(SANITIZER_LOG).* >/dev/null 2>&1; then cat $(SANITIZER_LOG).*; echo "sanitizer reports above" >&2; exit 1; fi; \
	exit $$status

bench: deps
	$(call configure,$(BENCH_BUILD)) -DWURP_TESTS=OFF -DWURP_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) --target run-benchmarks -j $(JOBS)

fuzz: deps
	$(call configure,$(FUZZ_BUILD)) -DCMAKE_CXX_COMPILER=clang++ -DWURP_FUZZ=ON \
		-DWURP_TESTS=OFF -DWURP_BENCH=OFF -DWURP_SANITIZE=address,undefined
	cmake --build $(FUZZ_BUILD) --target fuzzers -j $(JOBS)
	bash fuzz/run-fuzzers.sh $(FUZZ_BUILD)/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(FUZZ_BUILD) $(BENCH_BUILD)
