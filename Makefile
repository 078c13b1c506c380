# Quick start: `make play` and `make test`. Both install what is missing, then build.
JOBS ?= $(shell nproc)
TEST_DIR := build/test
PLAY_DIR := build/release
BENCH_DIR := build/bench
FUZZ_DIR := build/fuzz
TSAN_DIR := build/tsan
FUZZ_RUNS ?= 20000

.PHONY: deps play test bench sim build-test build-play fuzz tsan clean format

deps:
	@bash scripts/deps.sh

# The test and fuzz builds keep line tables only (-g1): sanitizer reports and backtraces still
# name file and line, the test build compiles in a sixth less processor time and takes 5.8 GB
# instead of 8.2. For a debugger's view of variables, configure a folder of your own with -g.
$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGUMDROP_SANITIZE=ON \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1

$(PLAY_DIR)/build.ninja:
	cmake -S . -B $(PLAY_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUMDROP_TESTS=OFF

$(BENCH_DIR)/build.ninja:
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUMDROP_TESTS=OFF -DGUMDROP_BENCH=ON

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test fuzz tsan
	@bash scripts/check-statics.sh
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)

# Games on several threads at once under ThreadSanitizer: the engine, the game and that one test
# program; any report fails the run. -O1 with line tables only: a third less compiling than -O2
# with full debug information, and the reports still name file and line.
$(TSAN_DIR)/build.ninja:
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGUMDROP_TSAN=ON \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" -DGUMDROP_DESKTOP=OFF

tsan: deps $(TSAN_DIR)/build.ninja
	cmake --build $(TSAN_DIR) -j $(JOBS) --target test_game_sidebyside
	cd $(TSAN_DIR) && GUMDROP_DATA=$(CURDIR)/data TSAN_OPTIONS="halt_on_error=1 exitcode=66" \
	  ./tests/test_game_sidebyside

# libFuzzer targets (clang), each run for a short fixed number of inputs.
$(FUZZ_DIR)/build.ninja:
	CXX=clang++ cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DGUMDROP_TESTS=OFF \
	  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DGUMDROP_DESKTOP=OFF -DGUMDROP_FUZZ=ON

fuzz: deps $(FUZZ_DIR)/build.ninja
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_RUNS)

build-play: deps $(PLAY_DIR)/build.ninja
	cmake --build $(PLAY_DIR) -j $(JOBS)

play: build-play
	@bash scripts/play.sh $(PLAY_DIR)

bench: deps $(BENCH_DIR)/build.ninja
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@bash scripts/bench.sh $(BENCH_DIR)

# The balancing simulator: every shipped level, 200 runs each by the move finder, the table on
# the terminal and the outputs in build/sim (runs.jsonl, summary.json, pass-rate.png). Other runs:
# make sim SIM_ARGS="--agent all --runs 100" (see docs/balancing.md).
SIM_ARGS ?= --levels all --runs 200 --agent finder --jobs $(JOBS) --out build/sim
sim: build-play
	@bash scripts/sim.sh $(PLAY_DIR) $(SIM_ARGS)

format:
	@git ls-files '*.h' '*.cpp' | xargs -r clang-format -i

clean:
	rm -rf build
