#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts a throwaway MariaDB server, runs every
# test against it and stops it again on every way out.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
cd "$root"

# The tests also read the PDF files they make (pdftotext, pdfinfo, pdftoppm).
bash scripts/install-deps.sh poppler-utils || exit 1
build_dir=${DARVAK_BUILD_DIR:-$root/build}
bash scripts/build.sh "$build_dir" || exit 1

source scripts/test-server.sh
cleanup() { stop_test_server >/dev/null 2>&1; }
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_test_server || exit 1

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d /tmp/dvk-run.XXXXXX)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'cleanup; rm -rf "$XDG_RUNTIME_DIR"' EXIT

ctest --test-dir "$build_dir" --output-on-failure "$@"
