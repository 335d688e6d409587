# Shared by MySQLStart.sh, MySQLStop.sh and MySQLRestart.sh (sourced, after they set $dir to the
# installation folder): where the installation's server keeps its settings and pid file, and how to
# tell that it runs.
settings="$dir/mysql/my.ini"
pidfile="$dir/mysql/mysqld.pid"
unit=/etc/systemd/system/darvak2db.service

# True when Setup installed the service "darvak2db" for this folder and systemd runs.
uses_service() {
    [ -d /run/systemd/system ] && [ -f "$unit" ] && grep -qF -- "$settings" "$unit"
}

# Prints the pid of this installation's running server; fails when none runs.
running_pid() {
    pid=$(cat "$pidfile" 2>/dev/null) || return 1
    [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] || return 1
    tr '\0' '\n' <"/proc/$pid/cmdline" | grep -qxF -- "--defaults-file=$settings" || return 1
    # A process that has ended but not yet been collected counts as ended.
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -c1)
    [ -n "$state" ] && [ "$state" != Z ] || return 1
    echo "$pid"
}
