# Two entry points: `make run` (demo program folder, embedded database) and `make test`.
BUILD ?= build
TYPE ?= RelWithDebInfo
PROGRAM = $(BUILD)/program

.PHONY: all deps configure build run test clean program

all: build

deps:
	@bash tools/install-deps.sh

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD)

# The program folder: executables beside a copy of dist/; files the user changed are kept.
program: build
	@mkdir -p $(PROGRAM)
	@cp -r -n dist/. $(PROGRAM)/

run: program
	cd $(PROGRAM) && ./Tontora

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j2 --timeout 900

clean:
	rm -rf $(BUILD)
