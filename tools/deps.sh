#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
# Everything an end-to-end test would skip without is here (x11-utils: xmessage and xprop; sox
# and liballegro4-dev's dat: the data-file checks; libasound2: ALSA's file plugin, which records
# the game's sound), so that ZARVEDEL_NO_SKIPS=1 ./test.sh passes on a machine this set up.
set -euo pipefail
PACKAGES=(cmake g++ make pkg-config liballegro4-dev libx11-dev zlib1g-dev libgtest-dev libbenchmark-dev
          xvfb xdotool x11-utils x11-xserver-utils imagemagick python3 cppcheck
          clang libclang-rt-14-dev sox
          dpkg-dev fakeroot file lintian desktop-file-utils appstream man-db groff-base
          libpng-dev debhelper devscripts xauth git clang-format procps ccache libasound2 openbox)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q "${missing[@]}"
fi
