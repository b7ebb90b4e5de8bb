#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-translations-l10n
  qt6-qpa-plugins libx11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libical-dev tzdata
  libcurl4-openssl-dev libxml2-dev curl radicale apache2-utils xandikos
  libsystemd-dev dbus dunst
  fonts-ipafont-gothic fonts-ipafont-mincho
  xvfb x11-utils imagemagick
  desktop-file-utils shared-mime-info
  clang libclang-rt-14-dev clang-format git
  util-linux systemd
  poppler-utils
  scdoc groff-base man-db bsdextrautils bash-completion appstream
  debhelper dpkg-dev lintian xdg-utils zsh
  openssl
  dbus at-spi2-core python3-pyatspi gir1.2-atspi-2.0
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}" >&2
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
