#!/usr/bin/env bash
# Installs what is missing, builds, and starts Melvado (with an optional file).
set -euo pipefail
source "$(dirname "$0")/scripts/setup.sh"
mv_install_packages
mv_build "$MV_BUILD"
exec "$MV_BUILD/src/app/melvado" "$@"
