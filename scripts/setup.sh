#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run, test and fuzz the tool. Safe to run again.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libsdl2-dev libsdl2-image-dev libexif-dev libjpeg-dev zlib1g-dev libhidapi-dev libudev-dev
    libcurl4-openssl-dev libpugixml-dev libssl-dev libportal-dev
    libcairo2-dev libfreetype-dev fonts-open-sans
    # What the tool starts or reads at run time on a desktop (the package depends on the same): the browser
    # opener, a file dialog for desktops without a portal, and the X core fonts of the system's message box,
    # its fallback when the window is gone.
    xdg-utils zenity xfonts-base
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    # Tests only: parsing what orvix-ctl prints with --json.
    nlohmann-json3-dev
    # The window tests: a virtual display without a window manager, driven with xdotool.
    xvfb xdotool x11-utils desktop-file-utils appstream dbus-daemon
    clang llvm libclang-rt-dev
)

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
