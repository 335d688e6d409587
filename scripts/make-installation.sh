#!/usr/bin/env bash
# Lays out an installation folder from a build, or brings an existing one up to date: the programs, the
# table script and the templates of Setup, the server scripts MySQLStart.sh, MySQLStop.sh and
# MySQLRestart.sh, and mysql/bin/ with links to the system's MariaDB programs. dbconfig.ini,
# mysql/my.ini and the data folder mysql/data/ of an existing installation are kept.
# Usage: scripts/make-installation.sh PREFIX [BUILD_DIR]   (BUILD_DIR defaults to build/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 PREFIX [BUILD_DIR]" >&2; exit 2; }
build_dir=${2:-$root/build}
# A line break or another control character in the folder's path would reach the server's settings and
# the service unit that Setup writes: Setup refuses such a folder, so it is never laid out.
case "$1" in
*[[:cntrl:]]*)
    echo "مسیر پوشه نصب نویسه کنترلی (مانند سطر جدید) دارد؛ پوشه دیگری انتخاب کنید." >&2
    exit 2
    ;;
esac

bash "$root/scripts/build.sh" "$build_dir"
mkdir -p "$1"
prefix=$(cd "$1" && pwd -P)
cmake --install "$build_dir" --prefix "$prefix"

for tool in mysqld mysql mysql_install_db mysqldump; do
    if [ ! -x "$prefix/mysql/bin/$tool" ]; then
        echo "warning: $prefix/mysql/bin/$tool is missing (install the MariaDB server and client packages)" >&2
    fi
done
if [ "$(id -u)" -eq 0 ] && ! id -u mysql >/dev/null 2>&1; then
    echo "warning: the system has no account \"mysql\" (scripts/install-deps.sh makes it): the server would run as root" >&2
fi
echo "Installation: $prefix"
[ -f "$prefix/dbconfig.ini" ] || echo "Next: run $prefix/Setup to provision the database server."
