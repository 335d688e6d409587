#!/bin/sh
# Starts the database server of this installation: through the service "darvak2db" when Setup
# installed it for this folder and systemd runs, else directly with mysql/my.ini.
dir=$(cd "$(dirname "$0")" && pwd -P)
. "$dir/server-common.sh"

if uses_service; then
    if systemctl is-active --quiet darvak2db; then
        echo "پایگاه داده از قبل در حال اجراست."
        exit 0
    fi
    systemctl start darvak2db && echo "پایگاه داده راه اندازی شد."
    exit $?
fi

if running_pid >/dev/null; then
    echo "پایگاه داده از قبل در حال اجراست."
    exit 0
fi
if [ ! -f "$settings" ]; then
    echo "فایل \"mysql/my.ini\" پیدا نشد؛ ابتدا Setup را اجرا کنید." >&2
    exit 1
fi

set -- --defaults-file="$settings"
[ "$(id -u)" -eq 0 ] && set -- "$@" --user=root
rm -f "$pidfile"
setsid "$dir/mysql/bin/mysqld" "$@" </dev/null >/dev/null 2>&1 &

# The server writes its pid file once it is ready for connections.
waited=0
while [ $waited -lt 300 ]; do
    if running_pid >/dev/null; then
        echo "پایگاه داده راه اندازی شد."
        exit 0
    fi
    sleep 0.1
    waited=$((waited + 1))
done
echo "راه اندازی پایگاه داده انجام نشد (گزارش: $dir/mysql/mysqld.err)." >&2
exit 1
