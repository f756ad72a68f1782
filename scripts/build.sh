#!/usr/bin/env bash
# Installs what is missing, configures and builds; then starts the program ("run")
# or runs every test ("test").
set -euo pipefail
cd "$(dirname "$0")/.."

# fonts-liberation: the forms' font (Liberation Sans Narrow, see applet/ApplicationFont.h).
packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools libqcustomplot-dev libgl-dev fonts-liberation)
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

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)"

case "${1:-run}" in
    run)  exec "$build/app/Lumatrix" ;;
    test) QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" --output-on-failure -j "$(nproc)" ;;
    *)    echo "usage: $0 [run|test]" >&2; exit 2 ;;
esac
