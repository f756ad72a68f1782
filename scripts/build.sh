#!/usr/bin/env bash
# Installs what is missing, configures and builds; then starts the program ("run":
# the program alone is built) or builds and runs every test ("test"). "sanitize"
# builds with clang's AddressSanitizer and UndefinedBehaviorSanitizer in a build
# directory of its own and runs every test with leak detection on; it takes far
# longer than "test" and is run by hand.
#
# The compiler is clang++, which builds this program in about a third of the
# time g++ takes. CXX chooses another for a new build directory, e.g.
#   CXX=g++ BUILD_DIR=build-gcc scripts/build.sh test
# A build directory keeps the compiler it was made with.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-run}
# fonts-liberation: the forms' font (Liberation Sans Narrow, see applet/ApplicationFont.h);
# python3: the form scripts' test re-runs them.
packages=(cmake make ninja-build qt6-base-dev qt6-base-dev-tools libqcustomplot-dev libgl-dev fonts-liberation
          python3)
[ "$mode" = sanitize ] && packages+=(libclang-rt-14-dev)
compiler=${CXX:-clang++}
[ "$mode" = sanitize ] && compiler=clang++
case "$(basename "$compiler")" in
    *clang++*) packages+=(clang) ;;
    *g++*) packages+=(g++) ;;
esac
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Ninja and the compiler for a fresh build directory; one that exists keeps
# its generator and compiler.
fresh=()
configure() {
    local dir=$1
    shift
    [ -f "$dir/CMakeCache.txt" ] || fresh=(-G Ninja -DCMAKE_CXX_COMPILER="$compiler")
    cmake -S . -B "$dir" "${fresh[@]}" "$@"
}

if [ "$mode" = sanitize ]; then
    build=${BUILD_DIR:-build-sanitize}
    flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
    # The system's default linker: gold warns on every link of the
    # sanitizers' runtime.
    configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        -DLUMATRIX_HAS_GOLD=OFF \
        -DLUMATRIX_TEST_TIMEOUT=2400
else
    build=${BUILD_DIR:-build}
    configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
if [ "$mode" = run ]; then
    cmake --build "$build" -j "$(nproc)" --target Lumatrix
else
    cmake --build "$build" -j "$(nproc)"
fi

case "$mode" in
    run)  exec "$build/app/Lumatrix" ;;
    test) QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)" ;;
    sanitize)
        # Leaks that live inside system libraries are listed, with their reason,
        # in the suppression file; everything else fails the test that leaked.
        export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
        export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
        QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)" ;;
    *)    echo "usage: $0 [run|test|sanitize]" >&2; exit 2 ;;
esac
