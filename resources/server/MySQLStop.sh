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
# The server removes its pid file a little before its process ends: wait for the process itself, so
# that a start right after this never meets the old server.
waited=0
while process_alive "$pid"; do
    if [ $waited -ge 1200 ]; then
        echo "پایگاه داده پس از ۱۲۰ ثانیه هنوز خاموش نشده است (شناسه فرایند $pid)." >&2
        show_error_log
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
echo "پایگاه داده خاموش شد."
