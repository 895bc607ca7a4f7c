# Set-up, build, play and test on Debian. `make run` and `make test` install
# what is missing (as root) or print the exact install line.

BUILD ?= build
JOBS ?= $(shell nproc)
DEBS := g++ cmake ninja-build libncurses-dev libgtest-dev libbenchmark-dev tmux python3 python3-dbfread python3-dbf dbview libsdl2-dev clang-16 libclang-rt-16-dev
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DQUORIX_WERROR=ON
endif

.PHONY: run test build deps sanitize bench bench-startup fuzz format clean

deps:
	@missing=""; \
	for p in $(DEBS); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ]; then \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Quorix needs these Debian packages. Install them with:"; \
	    echo "  sudo apt-get install$$missing"; \
	    exit 1; \
	  fi; \
	fi

build: deps
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# The game plays in play/, where QRX1.MEM and ERROR.LOG are written; the
# bundled table is copied there when it is new.
run: build
	@mkdir -p play
	@if [ ! -f play/QRX1.DAT ] || [ $(BUILD)/QRX1.DAT -nt play/QRX1.DAT ]; then cp $(BUILD)/QRX1.DAT play/QRX1.DAT; fi
	@cd play && ../$(BUILD)/quorix $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz

# The libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer:
# the seed corpus in tests/fuzz/corpus replayed, then each target fuzzed for
# FUZZ_SECONDS. A crasher is left in build-fuzz/ and fails the run: keep it in
# the corpus once it is fixed.
FUZZ_SECONDS ?= 20
FUZZ_TARGETS := keys mem dat
fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug -DQUORIX_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  build-fuzz/fuzz_$$t -runs=0 tests/fuzz/corpus/$$t 2>build-fuzz/replay-$$t.log \
	    || { cat build-fuzz/replay-$$t.log; exit 1; }; \
	  mkdir -p build-fuzz/corpus-$$t; \
	  build-fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=build-fuzz/ \
	    build-fuzz/corpus-$$t tests/fuzz/corpus/$$t 2>build-fuzz/fuzz-$$t.log \
	    || { tail -40 build-fuzz/fuzz-$$t.log; exit 1; }; \
	  echo "fuzz_$$t: $$(grep -o 'Done [0-9]* runs' build-fuzz/fuzz-$$t.log), no crash"; \
	done

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIX_SANITIZE=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build build-sanitize -j $(JOBS) --target quorix_tests
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS) -L unit

# Every benchmark, each printing its table: the question draw and the
# settings file (Google Benchmark), start-up and memory at the title (in tmux,
# and in a bare pty against a C program writing the same bytes), and
# what the game costs while it waits (CPU, wake-ups, terminal bytes, memory)
# and what sound costs.
bench: build
	@cmake --build $(BUILD) --target quorix_bench
	@$(BUILD)/quorix_bench $(BUILD)/QRX1.DAT
	@python3 bench/startup.py $(BENCH_ARGS) $(BUILD)/quorix
	@python3 bench/pty_startup.py $(BUILD)/quorix
	@python3 bench/idle_cost.py $(BUILD)
	@cmake --build $(BUILD) --target quorix_speaker_cost
	@python3 bench/audio_cost.py $(BUILD)

# Start-up time to the title in tmux against a bare printf, and memory at the
# title. More binaries to compare (an older build, say) go in BENCH_ARGS,
# with --runs N.
bench-startup: build
	@python3 bench/startup.py $(BENCH_ARGS) $(BUILD)/quorix

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz
