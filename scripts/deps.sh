#!/usr/bin/env bash
# Installs the Debian packages the project needs. Sourced by run.sh and test.sh.
VCONV_PACKAGES=(
  g++ cmake make pkg-config
  qt6-base-dev
  libavformat-dev libavcodec-dev libavfilter-dev libswscale-dev libswresample-dev libavutil-dev
  libsdl2-dev
  fonts-wqy-microhei
  ffmpeg time
  gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-plugins-ugly gstreamer1.0-libav mkvtoolnix python3
  xvfb xauth x11-apps
  qt6-translations-l10n qt6-l10n-tools qt6-tools-dev
  desktop-file-utils appstream
  dbus
  parallel lintian
)

vconv_missing_packages() {
  local missing=()
  for p in "${VCONV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  echo "${missing[@]}"
}

vconv_install_deps() {
  local missing
  missing=$(vconv_missing_packages)
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: $missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
  else
    echo "These Debian packages are missing. Install them with:"
    echo "  sudo apt-get install -y $missing"
    exit 1
  fi
}

vconv_jobs() { nproc 2>/dev/null || echo 2; }
