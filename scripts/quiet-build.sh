#!/usr/bin/env bash
# Builds the given targets (all when none) in the build directory, showing
# only what the build does: in a terminal its progress on one line that each
# step overwrites, elsewhere one plain line a step; nothing at all when
# nothing changed. Compiler and linker messages come through whole.
# Usage: quiet-build.sh BUILD-DIRECTORY JOBS [TARGET]...
set -uo pipefail
build=$1
jobs=$2
shift 2
targets=()
for target in "$@"; do targets+=(--target "$target"); done
width=0
if [ -t 1 ]; then width=$(tput cols 2>/dev/null || echo 80); fi

cmake --build "$build" -j "$jobs" "${targets[@]}" 2>&1 | awk -v width="$width" '
  function end_progress() {
    if (open) printf "\r\033[K"
    open = 0
  }
  # The generators chatter: directories, targets already built, dependency
  # scans, the re-run of CMake after a new source file.
  /^g?make(\[[0-9]+\])?: (Entering|Leaving) directory/ { next }
  /^\[ *[0-9]+%\] Built target / { next }
  /^(Consolidate compiler generated dependencies|Scanning dependencies) of target/ { next }
  /^ninja: no work to do/ { next }
  /^-- / { next }
  # A step of the build: "[ 42%] Building CXX object ..." or Ninja'"'"'s "[3/9] ...".
  /^\[ *[0-9]+%\] / || /^\[[0-9]+\/[0-9]+\] / {
    if (width > 1) {
      printf "\r\033[K%s", substr($0, 1, width - 1)
      open = 1
      fflush()
    } else {
      print
    }
    next
  }
  {
    if (open) printf "\n"
    open = 0
    print
    fflush()
  }
  END { end_progress() }
'
