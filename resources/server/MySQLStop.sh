#!/bin/sh
# Stops the database server of this installation: through the service "darvak2db" when Setup
# installed it for this folder and systemd runs, else by the pid file in mysql/.
dir=$(cd "$(dirname "$0")" && pwd -P)
. "$dir/server-common.sh"

if uses_service; then
    if ! systemctl is-active --quiet darvak2db; then
        echo "پایگاه داده در حال اجرا نیست."
        exit 0
    fi
    systemctl stop darvak2db && echo "پایگاه داده خاموش شد."
    exit $?
fi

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
