# Sourced by the test command: starts and stops a throwaway MariaDB server in a short temporary folder.
# start_test_server exports DARVAK_TEST_DB_HOST, _PORT, _USER, _PASSWORD and _SOCKET.

TEST_SERVER_DIR=""
TEST_SERVER_PID=""

start_test_server() {
    TEST_SERVER_DIR=$(mktemp -d /tmp/dvk.XXXXXX)
    local data=$TEST_SERVER_DIR/data sock=$TEST_SERVER_DIR/s log=$TEST_SERVER_DIR/err.log
    local as_user=()
    [ "$(id -u)" -eq 0 ] && as_user=(--user=root)

    mariadb-install-db --no-defaults "${as_user[@]}" --datadir="$data" \
        --auth-root-authentication-method=normal --skip-test-db --force \
        --innodb-log-file-size=16M >"$TEST_SERVER_DIR/install.log" 2>&1 || {
        cat "$TEST_SERVER_DIR/install.log" >&2
        return 1
    }

    local attempt port
    for attempt in $(seq 1 20); do
        port=$(( 20000 + RANDOM % 20000 ))
        : >"$log"
        mariadbd --no-defaults "${as_user[@]}" --datadir="$data" --bind-address=127.0.0.1 --port="$port" \
            --socket="$sock" --pid-file="$TEST_SERVER_DIR/pid" --log-error="$log" \
            --character-set-server=utf8mb4 --collation-server=utf8mb4_unicode_ci \
            --innodb-buffer-pool-size=64M --innodb-log-file-size=16M >/dev/null 2>&1 &
        TEST_SERVER_PID=$!
        local waited
        for waited in $(seq 1 100); do
            if mariadb --no-defaults --socket="$sock" -uroot -e 'SELECT 1' >/dev/null 2>&1; then
                break 2
            fi
            if ! kill -0 "$TEST_SERVER_PID" 2>/dev/null; then
                break
            fi
            sleep 0.1
        done
        wait "$TEST_SERVER_PID" 2>/dev/null
        TEST_SERVER_PID=""
        grep -q 'Address already in use' "$log" || { cat "$log" >&2; return 1; }
    done
    [ -n "$TEST_SERVER_PID" ] || { echo "test server: no free port found" >&2; return 1; }

    # Every root account gets a fresh password; the tests receive it in the environment.
    local password
    password=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9')
    mariadb --no-defaults --socket="$sock" -uroot --default-character-set=utf8mb4 -e "
        SET @pw = '$password';
        ALTER USER 'root'@'localhost' IDENTIFIED BY '$password';
        ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$password';
        ALTER USER 'root'@'::1' IDENTIFIED BY '$password';
        DROP USER IF EXISTS 'root'@'$(hostname)';
        FLUSH PRIVILEGES;" || return 1

    export DARVAK_TEST_DB_HOST=127.0.0.1 DARVAK_TEST_DB_PORT=$port DARVAK_TEST_DB_USER=root
    export DARVAK_TEST_DB_PASSWORD=$password DARVAK_TEST_DB_SOCKET=$sock
}

stop_test_server() {
    if [ -n "$TEST_SERVER_PID" ] && kill -0 "$TEST_SERVER_PID" 2>/dev/null; then
        kill -TERM "$TEST_SERVER_PID" 2>/dev/null
        local waited
        for waited in $(seq 1 300); do
            kill -0 "$TEST_SERVER_PID" 2>/dev/null || break
            sleep 0.1
        done
        kill -KILL "$TEST_SERVER_PID" 2>/dev/null
        wait "$TEST_SERVER_PID" 2>/dev/null
    fi
    TEST_SERVER_PID=""
    if [ -n "$TEST_SERVER_DIR" ]; then
        rm -rf "$TEST_SERVER_DIR"
        TEST_SERVER_DIR=""
    fi
}
