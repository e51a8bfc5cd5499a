#!/usr/bin/env bash
# The checks beyond the plain suite: the format check, the whole suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the tests whose code runs on OS threads under ThreadSanitizer.
#
#     scripts/sanitize.sh            # all three, in that order; stops at the first that fails
#     scripts/sanitize.sh format     # one of them: format, address, thread
#
# The format check uses the plain build folder (build/, or $BRINDLE_BUILD). Each sanitizer has a
# build folder of its own beside it: build-asan and build-tsan
# ($BRINDLE_BUILD-asan and $BRINDLE_BUILD-tsan when that is set). BRINDLE_JOBS sets how many
# compilers and tests run at once (all cores unless set).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
base="${BRINDLE_BUILD:-$root/build}"
jobs="${BRINDLE_JOBS:-$(nproc)}"

# The tests whose code runs on OS threads: report output (the printer's drawing and shaping
# threads), the report procedures over it, the stress tool's stations, and backups (checksums).
thread_tests=(test_report test_reports test_stress test_exchange)

configure() { # folder, sanitizer flags
  cmake -S "$root" -B "$1" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DBRINDLE_TESTS=ON -DBRINDLE_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$2 -fno-omit-frame-pointer" \
    -DCMAKE_EXE_LINKER_FLAGS="$2" >/dev/null
}

suite() { # folder, ctest arguments...
  local folder="$1"
  shift
  (cd "$folder" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs" --timeout 600 "$@")
}

format_check() {
  echo "== format check"
  # The plain build folder has the target; configured as scripts/build.sh does when it is new.
  [ -f "$base/CMakeCache.txt" ] || cmake -S "$root" -B "$base" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$base" --target format-check
}

address() {
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite"
  local folder="$base-asan"
  configure "$folder" "-fsanitize=address,undefined -fno-sanitize-recover=undefined"
  cmake --build "$folder" -j "$jobs"
  ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:abort_on_error=1" \
    UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    suite "$folder"
}

thread() {
  echo "== ThreadSanitizer: ${thread_tests[*]}"
  local folder="$base-tsan"
  configure "$folder" "-fsanitize=thread"
  cmake --build "$folder" -j "$jobs" --target "${thread_tests[@]}"
  local labels
  labels="^($(IFS='|'; echo "${thread_tests[*]}"))\$"
  # Qt's libraries are not instrumented: what they do through the C library (copies, frees) is not
  # looked at (it made a preview test run for minutes, every report suppressed).
  TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1" \
    suite "$folder" -L "$labels"
}

case "${1:-all}" in
  all) format_check; address; thread ;;
  format) format_check ;;
  address) address ;;
  thread) thread ;;
  *) echo "usage: $0 [all|format|address|thread]" >&2; exit 2 ;;
esac
