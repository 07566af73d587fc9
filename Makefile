# Thin wrapper over CMake. `make run` builds and starts the program,
# `make test` builds everything and runs every test, `make bench` the benchmarks.

# Made-up demo values of the closing screen's settings; give your own with
# make run BoardDialNumber='[...]...-....' BoardSystemPassword=... BoardNewUserPassword=...
BoardDialNumber ?= [555]555-0100
BoardSystemPassword ?= SYSPASS
BoardNewUserPassword ?= NEWUSERPW
export BoardDialNumber BoardSystemPassword BoardNewUserPassword

BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

CONFIGURE = cmake -S . -B $(BUILD) $(CMAKE_FLAGS) \
	-DBoardDialNumber="$$BoardDialNumber" \
	-DBoardSystemPassword="$$BoardSystemPassword" \
	-DBoardNewUserPassword="$$BoardNewUserPassword"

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
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	$(CONFIGURE) -DWURP_TESTS=ON -DWURP_BENCH=ON -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) --target run-benchmarks

clean:
	rm -rf $(BUILD)
