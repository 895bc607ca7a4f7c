# Set-up, build, play, test and install on Debian. `make run`, `make test`
# and `make package` install the Debian packages they miss (as root) or print
# the exact install line.

BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# What building and playing need (SDL2's headers only: the library is loaded
# when the first tune is due), then what the tests, the fuzzing and the
# benchmarks add (the ncurses headers: a test compares the terminfo reader
# with curses), what making the Debian package adds, and what checking the
# source package in clean chroots adds.
RUN_DEBS := g++ cmake ninja-build libsdl2-dev console-setup-linux
TEST_DEBS := libncurses-dev clang-format libgtest-dev libbenchmark-dev tmux python3 python3-dbfread python3-dbf dbview clang-16 libclang-rt-16-dev xvfb xdotool x11-apps openbox appstream desktop-file-utils mandoc
PACKAGE_DEBS := dpkg-dev file
DEB_CHECK_DEBS := dpkg-dev mmdebstrap lintian autopkgtest uidmap
# The web page (make web, make serve-web), then the browser tests, which make
# test runs when these are there.
WEB_DEBS := emscripten python3
BROWSER_DEBS := chromium
DEBS := $(RUN_DEBS) $(TEST_DEBS)
VERSION := $(shell sed -n 's/^project.quorix VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
CMAKE_FLAGS ?=
ifeq ($(CI),true)
CMAKE_FLAGS += -DQUORIX_WERROR=ON
endif

.PHONY: run test build build-game deps deps-run deps-package deps-web deps-browser web serve-web bench-web install uninstall package dist deb-check sanitize bench bench-startup fuzz format clean

# $(call install-debs,PACKAGES)
define install-debs
	@missing=""; \
	for p in $(1); do \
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
endef

deps:
	$(call install-debs,$(DEBS))

deps-run:
	$(call install-debs,$(RUN_DEBS))

deps-package:
	$(call install-debs,$(RUN_DEBS) $(PACKAGE_DEBS))

deps-web:
	$(call install-debs,$(RUN_DEBS) $(WEB_DEBS))

deps-browser:
	$(call install-debs,$(WEB_DEBS) $(BROWSER_DEBS))

# Everything: the game, the tools, the tests and the benchmarks.
build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DQUORIX_TESTS=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Only the game and its question table.
build-game: deps-run
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quorix question_table question_packs

# The game in a web page, laid out in build-web/ as a server serves it
# (index.html, page.js, quorix.js and .wasm, packs/NAME/QRX1.DAT): the tables
# and the glyphs from the native build, the game compiled by emscripten in
# build-emscripten/. make serve-web serves it on 127.0.0.1:$(WEB_PORT).
WEB_BUILD ?= build-web
WEB_PORT ?= 8000
web: deps-web
	@cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target question_table question_packs web_glyph_table
	@cmake -DSOURCE=. -DNATIVE=$(BUILD) -DOBJECTS=build-emscripten -DSITE=$(WEB_BUILD) \
	  -DWERROR=$(if $(filter true,$(CI)),ON,OFF) -P cmake/web_build.cmake
	@echo "The page is in $(WEB_BUILD)/; make serve-web serves it at http://127.0.0.1:$(WEB_PORT)/"

serve-web: web
	@echo "Serving $(WEB_BUILD)/ at http://127.0.0.1:$(WEB_PORT)/ (Ctrl-C stops)"
	@cd $(WEB_BUILD) && python3 -m http.server --bind 127.0.0.1 $(WEB_PORT)

# What the page costs in headless Chromium: the download, navigation to the
# title, CPU and wake-ups while the game waits, the tab's memory.
bench-web: web deps-browser
	@python3 bench/web_cost.py $(WEB_BUILD)

# The game plays in play/, where QRX1.MEM and ERROR.LOG are written; the
# bundled table is copied there when it is new, by rename, so that a game
# still playing from the old copy is not written under. Another pack plays
# in play/NAME/ (make run ARGS="--pack challenge").
run: build-game
	@mkdir -p play
	@if [ ! -f play/QRX1.DAT ] || [ $(BUILD)/QRX1.DAT -nt play/QRX1.DAT ]; then \
	  cp $(BUILD)/QRX1.DAT play/.QRX1.DAT.make && mv -f play/.QRX1.DAT.make play/QRX1.DAT; fi
	@cd play && ../$(BUILD)/quorix $(ARGS)

# Under PREFIX (and DESTDIR, for a staged install). The list of what was put
# there, DESTDIR included, is kept in $(BUILD)/installed.txt for uninstall.
install: build-game
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip
	@sed 's|^|$(DESTDIR)|' $(BUILD)/install_manifest.txt > $(BUILD)/installed.txt

# Removes exactly the files the last install from this build put there, and
# the game's own folders when they are left empty.
uninstall:
	@if [ ! -f $(BUILD)/installed.txt ]; then echo "Nothing was installed from $(BUILD)."; exit 1; fi
	@while IFS= read -r f || [ -n "$$f" ]; do rm -f "$$f"; done < $(BUILD)/installed.txt
	@for d in $$(awk '{ n = split($$0, part, "/"); p = ""; \
	                   for (i = 2; i < n; i++) { p = p "/" part[i]; if (index(p "/", "/quorix/")) print length(p), p } }' \
	               $(BUILD)/installed.txt | sort -u | sort -rn | cut -d' ' -f2-); do rmdir "$$d" 2>/dev/null || true; done
	@rm -f $(BUILD)/installed.txt
	@echo "Removed the files listed by the install."

# A quick local Debian package, build-package/package/quorix_<version>_<arch>.deb:
# a build of its own with Debian's hardening flags, from the same install
# rules as the source package in debian/. Every time stamp in it is the last
# commit's (the changelog's in a release archive), so two builds of one
# commit are the same bytes.
PACKAGE_BUILD ?= build-package
PACKAGE_EPOCH = $${SOURCE_DATE_EPOCH:-$$(if [ "$$(git rev-parse --show-toplevel 2>/dev/null)" = "$$(pwd -P)" ]; \
  then git log -1 --format=%ct; else dpkg-parsechangelog -STimestamp; fi)}
package: deps-package
	@export SOURCE_DATE_EPOCH="$(PACKAGE_EPOCH)" DEB_BUILD_MAINT_OPTIONS=hardening=+all; \
	  CXXFLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
	  LDFLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
	  cmake -S . -B $(PACKAGE_BUILD) -G Ninja -DQUORIX_TESTS=OFF $(CMAKE_FLAGS) >/dev/null && \
	  cmake --build $(PACKAGE_BUILD) -j $(JOBS) --target quorix question_table question_packs qrxbuild qrxcheck && \
	  cd $(PACKAGE_BUILD) && cpack -G DEB >/dev/null
	@ls $(PACKAGE_BUILD)/package/*.deb

# The release archive, $(BUILD)/quorix-<version>.tar.gz, of the commit
# DIST_TREE (git archive: the same commit makes the same bytes).
DIST_TREE ?= HEAD
dist:
	@mkdir -p $(BUILD)
	@git archive --format=tar.gz --prefix=quorix-$(VERSION)/ -o $(BUILD)/quorix-$(VERSION).tar.gz $(DIST_TREE)
	@echo $(BUILD)/quorix-$(VERSION).tar.gz

# The source package from that archive and the same commit's debian/,
# built by dpkg-buildpackage in clean bookworm chroots with and without the
# nocheck profile (the two must give the same .deb files), lintian, and
# autopkgtest on another clean chroot: tests/package/deb_check.sh. As root;
# the chroots are cached in $(BUILD)/deb-check/cache. Uncommitted changes
# are checked with DIST_TREE=$$(git stash create).
deb-check: dist
	$(call install-debs,$(DEB_CHECK_DEBS))
	@mkdir -p $(BUILD)/deb-check
	@git archive --format=tar --prefix=debian/ -o $(BUILD)/deb-check/debian.tar $(DIST_TREE):debian
	@tests/package/deb_check.sh $(BUILD)/quorix-$(VERSION).tar.gz $(BUILD)/deb-check/debian.tar \
	  $(BUILD)/deb-check

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz

# The libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer:
# the seed corpus in tests/fuzz/corpus replayed, then each target fuzzed for
# FUZZ_SECONDS, with tests/fuzz/TARGET.dict where there is one; an input that
# runs a minute counts as a hang. A crasher is left in build-fuzz/ and fails
# the run: keep it in the corpus once it is fixed. FUZZ_SECONDS=0 replays the
# corpus and fuzzes nothing (libFuzzer itself reads 0 as no limit).
FUZZ_SECONDS ?= 20
FUZZ_TARGETS := keys mem dat frame game terminfo
fuzz: deps
	@cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-16 -DCMAKE_BUILD_TYPE=Debug -DQUORIX_FUZZ=ON >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	@for t in $(FUZZ_TARGETS); do \
	  build-fuzz/fuzz_$$t -runs=0 tests/fuzz/corpus/$$t 2>build-fuzz/replay-$$t.log \
	    || { cat build-fuzz/replay-$$t.log; exit 1; }; \
	  if [ "$(FUZZ_SECONDS)" -le 0 ]; then echo "fuzz_$$t: corpus replayed, not fuzzed"; continue; fi; \
	  mkdir -p build-fuzz/corpus-$$t; \
	  dict=""; [ -f tests/fuzz/$$t.dict ] && dict="-dict=tests/fuzz/$$t.dict"; \
	  build-fuzz/fuzz_$$t -max_total_time=$(FUZZ_SECONDS) -timeout=60 -artifact_prefix=build-fuzz/ $$dict \
	    build-fuzz/corpus-$$t tests/fuzz/corpus/$$t 2>build-fuzz/fuzz-$$t.log \
	    || { tail -40 build-fuzz/fuzz-$$t.log; exit 1; }; \
	  echo "fuzz_$$t: $$(grep -o 'Done [0-9]* runs' build-fuzz/fuzz-$$t.log), no crash"; \
	done

# The unit tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize: deps
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUORIX_SANITIZE=ON -DQUORIX_TESTS=ON $(CMAKE_FLAGS) >/dev/null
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
	rm -rf $(BUILD) build-sanitize build-fuzz $(PACKAGE_BUILD) $(WEB_BUILD) build-emscripten
