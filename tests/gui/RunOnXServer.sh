#!/bin/sh
# Runs one GUI test program on a private X server (xvfb-run -a picks a free
# display and an authority file) with the xcb platform and a private session
# bus of its own (dbus-run-session), as a new user on a desktop: HOME and the
# XDG folders point into a fresh temporary folder that goes at the end.
# CTest starts every GUI test through this script.  Without xvfb-run, xauth
# or dbus-run-session the test fails at once and says why.

# Listing the tests needs no display.
for arg in "$@"; do
  case "$arg" in --gtest_list_tests) exec "$@" ;; esac
done

for tool in xvfb-run xauth Xvfb dbus-run-session; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "GUI test cannot find its X server or session bus: '$tool' is not installed (the packages xvfb, xauth and dbus-daemon; scripts/setup.sh installs them)." >&2
    exit 1
  fi
done

user_dir="$(mktemp -d "${TMPDIR:-/tmp}/melvado-gui.XXXXXX")" || exit 1
trap 'rm -rf "$user_dir"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -p "$user_dir/.config" "$user_dir/.local/share" "$user_dir/.local/state" "$user_dir/.cache" "$user_dir/runtime"
chmod 700 "$user_dir/runtime"

export HOME="$user_dir"
export XDG_CONFIG_HOME="$user_dir/.config"
export XDG_DATA_HOME="$user_dir/.local/share"
export XDG_STATE_HOME="$user_dir/.local/state"
export XDG_CACHE_HOME="$user_dir/.cache"
export XDG_RUNTIME_DIR="$user_dir/runtime"
export QT_QPA_PLATFORM=xcb
unset DISPLAY WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS

dbus-run-session -- xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" "$@"
