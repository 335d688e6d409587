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
user_option=$(server_user_option)
[ -n "$user_option" ] && set -- "$@" "$user_option"
rm -f "$pidfile"
# A session of its own, so that the server outlives the terminal. What it writes before its error log
# is open (an unreadable settings file, for example) goes into the same log; but where the server runs
# under the unprivileged account, which may replace that file, root never writes to it.
early_log=$errorlog
[ "$user_option" = --user=mysql ] && early_log=/dev/null
setsid "$dir/mysql/bin/mysqld" "$@" </dev/null >>"$early_log" 2>&1 &
server=$!

# The server writes its pid file once it is ready for connections; a server that cannot start (the
# port taken by another program, a damaged data folder) ends within a second or so.
waited=0
while [ $waited -lt 600 ]; do
    if running_pid >/dev/null; then
        echo "پایگاه داده راه اندازی شد."
        exit 0
    fi
    if ! process_alive "$server"; then
        echo "راه اندازی پایگاه داده انجام نشد: برنامه پایگاه داده بلافاصله پایان یافت." >&2
        show_error_log
        exit 1
    fi
    sleep 0.1
    waited=$((waited + 1))
done
echo "راه اندازی پایگاه داده انجام نشد: پایگاه داده پس از ۶۰ ثانیه آماده نشد." >&2
show_error_log
exit 1
