#!/usr/bin/env bash
# The run command: installs the missing packages, builds, lays out or updates the installation folder,
# provisions it with Setup the first time, starts its database server when it is not running and
# starts the records program. Run again, it goes straight to the records program on the same data.
#
# The installation folder is $DARVAK_PREFIX, by default ~/.local/share/darvak.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
prefix=${DARVAK_PREFIX:-${XDG_DATA_HOME:-$HOME/.local/share}/darvak}
build_dir=${DARVAK_BUILD_DIR:-$root/build}

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "No graphical display: run this from a desktop session (DISPLAY or WAYLAND_DISPLAY)." >&2
    exit 1
fi

bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" "$build_dir"
# Lays out the programs, the scripts and the templates; keeps dbconfig.ini, mysql/my.ini and the data.
bash "$root/scripts/make-installation.sh" "$prefix" "$build_dir"

if [ ! -f "$prefix/dbconfig.ini" ]; then
    echo "First run: Setup provisions the database server of $prefix ..."
    "$prefix/Setup" || true
    if [ ! -f "$prefix/dbconfig.ini" ]; then
        echo "Setup did not finish; the records program cannot start yet." >&2
        exit 1
    fi
fi

"$prefix/MySQLStart.sh"
exec "$prefix/Darvak"
