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
# Only the programs, once (the tests are ./test.sh's business); make-installation.sh does not build again.
bash "$root/scripts/build.sh" "$build_dir" --programs
export DARVAK_BUILT_DIR=$build_dir
# Lays out the programs, the scripts and the templates; keeps dbconfig.ini, mysql/my.ini and the data.
bash "$root/scripts/make-installation.sh" "$prefix" "$build_dir" >/dev/null

if [ ! -f "$prefix/dbconfig.ini" ]; then
    echo "First run: Setup provisions the database server of $prefix ..."
    "$prefix/Setup" || true
    if [ ! -f "$prefix/dbconfig.ini" ]; then
        cat >&2 <<EOF
Setup did not finish, so the records program cannot start yet.
What to do next:
  - Setup's last message names the problem; mend it (for example a port taken by another program,
    or a full disk) and run ./run.sh again: Setup then runs again.
  - If Setup says the folder already holds a database whose password it does not know, the data of
    an earlier installation is there. To start over with an empty database, stop its server
    ($prefix/MySQLStop.sh), move $prefix/mysql/data aside (keep it: it holds the records), and run
    ./run.sh again. To keep that data, run $prefix/ZelvanMyAdminForm instead: it offers to recover
    access to the database with a new password. To work with another installation folder, set
    DARVAK_PREFIX.
EOF
        exit 1
    fi
fi

"$prefix/MySQLStart.sh"
exec "$prefix/Darvak"
