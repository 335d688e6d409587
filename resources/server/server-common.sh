# Shared by MySQLStart.sh, MySQLStop.sh and MySQLRestart.sh (sourced, after they set $dir to the
# installation folder): where the installation's server keeps its settings, pid file and error log,
# and how to tell that it runs.
settings="$dir/mysql/my.ini"
pidfile="$dir/mysql/mysqld.pid"
errorlog="$dir/mysql/mysqld.err"
unit=/etc/systemd/system/darvak2db.service

# True when the unit file ($1) was written by Setup for this very folder: its line naming the
# installation is compared whole, so /darvak never claims the unit of /x/darvak.
unit_names_this_installation() {
    [ -f "$1" ] && grep -qxF -- "# Installation: $dir/" "$1"
}

# True when Setup installed the service "darvak2db" for this folder and systemd runs.
uses_service() {
    [ -d /run/systemd/system ] && unit_names_this_installation "$unit"
}

# True while process $1 exists and has not ended (one that has ended but was not yet collected by its
# parent shows the state Z). The state follows the last ")" of /proc/PID/stat.
process_alive() {
    state=$(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1)
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}

# Prints the pid of this installation's running server; fails when none runs. A pid file left by a
# server that ended abnormally may name an unrelated process by now: the process must have been
# started with this installation's settings.
running_pid() {
    pid=$(cat "$pidfile" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF -- "--defaults-file=$settings" || return 1
    process_alive "$pid" || return 1
    echo "$pid"
}

# The --user option of a server started by root: Debian's unprivileged account "mysql" when it exists
# and the data folder is its own (Setup hands it over), else root (a data folder an earlier version made).
# Nothing for a per-user installation.
server_user_option() {
    [ "$(id -u)" -eq 0 ] || return 0
    if id -u mysql >/dev/null 2>&1 && [ "$(stat -c %U "$dir/mysql/data" 2>/dev/null)" = mysql ]; then
        echo --user=mysql
    else
        echo --user=root
    fi
}

# The last lines of the server's error log, to show why it did not start or stop.
show_error_log() {
    if [ -s "$errorlog" ]; then
        echo "آخرین سطرهای گزارش خطای پایگاه داده ($errorlog):" >&2
        tail -n 15 "$errorlog" >&2
    fi
}
