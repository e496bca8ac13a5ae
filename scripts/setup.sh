#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the app need. Safe to run again.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang clang-format libclang-rt-14-dev
  # libraries
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpcre2-dev libicu-dev libqrencode-dev
  qt6-base-dev qt6-base-dev-tools libqt6dbus6 qt6-webengine-dev libxcb1-dev libxcb-keysyms1-dev
  qt6-svg-dev fonts-material-design-icons-iconfont
  # the Wayland shell plugin: Qt's Wayland client, Qt's private headers, the protocol scanner
  qt6-wayland-dev qt6-base-private-dev libwayland-dev libwayland-bin
  # the gallery's pinned interface font
  fonts-dejavu-core
  # tools the app runs and the tests exercise
  lsof procps xdg-utils zbar-tools dbus dbus-x11 xvfb xauth python3 zsh
  # interpreters and build-and-run tools whose servers the restart tests start and check
  ruby golang-go
  # real servers some tests restart and scan: PHP's command line (node comes with the machine)
  php-cli
  # the tray tests: a window manager and window lookups on their own X server
  openbox xdotool
  # the Wayland tests: a headless compositor and Qt's Wayland platform
  weston qt6-wayland
  # the layer-shell tests: a compositor with layer surfaces, screen pixels and a virtual keyboard
  sway grim wtype
  # the fake D-Bus services of the tests (notifications, global shortcuts, the portal)
  python3-dbus python3-gi
  # gdbus, for calling the running app's bus methods in the tests
  libglib2.0-bin
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
