# Two entry points: `make run` (demo program folder, embedded database) and `make test`.
BUILD ?= build
TYPE ?= RelWithDebInfo
PROGRAM = $(BUILD)/program

.PHONY: all deps configure build run test clean program package

all: build

deps:
	@bash tools/install-deps.sh $(abspath $(BUILD))/sst

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

# The program folder: executables beside a copy of dist/; files the user changed are kept. The
# embedded server's character sets and messages come from the system. A new folder has no database
# yet: Tontora's first-run window makes an empty site or the demo site.
program: build
	@mkdir -p $(PROGRAM)/share
	@cp -r -n dist/. $(PROGRAM)/
	@chmod 600 $(PROGRAM)/tietokanta.ini $(PROGRAM)/asetukset.ini
	@cp -r -n /usr/share/mysql/charsets /usr/share/mysql/english $(PROGRAM)/share/

run: program
	cd $(PROGRAM) && ./Tontora

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 900

# The Debian package (build/tontora_*.deb), dependencies read from the linked libraries.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD)
