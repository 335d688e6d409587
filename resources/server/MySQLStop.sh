#!/bin/sh
# Stops the database server of this installation: through the service "darvak2db" when Setup
# installed it for this folder and systemd runs, else by the pid file in mysql/.
dir=$(cd "$(dirname "$0")" && pwd -P)
settings="$dir/mysql/my.ini"
pidfile="$dir/mysql/mysqld.pid"
unit=/etc/systemd/system/darvak2db.service

if [ -d /run/systemd/system ] && [ -f "$unit" ] && grep -qF -- "$settings" "$unit"; then
    if ! systemctl is-active --quiet darvak2db; then
        echo "پایگاه داده در حال اجرا نیست."
        exit 0
    fi
    systemctl stop darvak2db && echo "پایگاه داده خاموش شد."
    exit $?
fi

running_pid() {
    pid=$(cat "$pidfile" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF -- "--defaults-file=$settings" || return 1
    # A process that has ended but not yet been collected counts as ended.
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
    [ -n "$state" ] && [ "$state" != Z ] || return 1
    echo "$pid"
}

pid=$(running_pid) || {
    echo "پایگاه داده در حال اجرا نیست."
    exit 0
}
kill -TERM "$pid"
waited=0
while [ $waited -lt 1200 ]; do
    if ! running_pid >/dev/null; then
        echo "پایگاه داده خاموش شد."
        exit 0
    fi
    sleep 0.1
    waited=$((waited + 1))
done
echo "پایگاه داده در زمان مقرر خاموش نشد." >&2
exit 1
