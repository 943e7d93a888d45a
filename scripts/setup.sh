#!/usr/bin/env bash
# Shared set-up for run.sh, test.sh and CI: install the Debian packages the
# build needs (only those missing), configure with CMake and Ninja, build.
# Sourced, not run: it defines functions.

MV_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MV_BUILD="${MV_BUILD:-$MV_ROOT/build}"

MV_PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libgl-dev
  libasound2-dev zlib1g-dev libjpeg-dev
  googletest libgtest-dev libgmock-dev
  clang libclang-rt-14-dev lld
  python3 python3-fonttools fonts-dejavu-core
  lilypond-fonts fonts-liberation2 librsvg2-bin emf2svg
  cups printer-driver-cups-pdf poppler-utils desktop-file-utils
  xvfb xauth dbus-daemon
  # The GUI test of how a window manager maps the message box starts one.
  openbox
)

mv_missing_packages() {
  local p missing=()
  for p in "${MV_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  echo "${missing[@]}"
}

mv_install_packages() {
  local missing
  missing="$(mv_missing_packages)"
  [ -z "$missing" ] && return 0
  echo "Installing: $missing"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing >/dev/null
}

# mv_build <build dir> [cmake args...]
# The arguments reach an existing build folder too: CMake keeps the values
# it is given in the folder's cache.
mv_build() {
  local dir="$1"; shift
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$MV_ROOT" -B "$dir" -G Ninja "$@" >/dev/null || return
  elif [ "$#" -gt 0 ]; then
    cmake -S "$MV_ROOT" -B "$dir" "$@" >/dev/null || return
  fi
  # Progress lines are dropped; warnings and errors stay visible.
  cmake --build "$dir" -- -k 0 2>&1 | { grep -v '^\[' || true; }
  return "${PIPESTATUS[0]}"
}

# The package list for the hand build of docs/building.md, one line.
mv_package_list() { echo "${MV_PACKAGES[*]}"; }

mv_jobs() { nproc 2>/dev/null || echo 2; }
