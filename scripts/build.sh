#!/usr/bin/env bash
# Configures and builds the project into build/ (or the folder given as the first argument).
#
#   scripts/build.sh [BUILD_DIR]              everything (programs, tests, bench), with the full output
#   scripts/build.sh [BUILD_DIR] --programs   only the programs (Darvak, Setup, and ZelvanMyAdminForm
#                                             where it exists), quietly, with one line of progress; the
#                                             whole output goes to BUILD_DIR/programs-build.log and its
#                                             end is shown when the build fails
#
# A command that has just built the folder exports DARVAK_BUILT_DIR with it; a later call for the same
# folder (for example from make-installation.sh) then does nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root/build
programs_only=false
for argument in "$@"; do
    case $argument in
    --programs) programs_only=true ;;
    *) build_dir=$argument ;;
    esac
done

if [ "${DARVAK_BUILT_DIR:-}" = "$build_dir" ]; then
    exit 0
fi

# Configured once; afterwards the build itself runs cmake again when a CMakeLists.txt changed.
if [ ! -f "$build_dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi

if ! $programs_only; then
    cmake --build "$build_dir" -j "$(nproc)"
    exit 0
fi

targets=(Darvak Setup)
if grep -q '/ZelvanMyAdminForm\.dir$' "$build_dir/CMakeFiles/TargetDirectories.txt" 2>/dev/null; then
    targets+=(ZelvanMyAdminForm)
fi

# One line that the progress figures overwrite. The build reports a percentage per target, starting
# again for the next one; the line shows the share of the whole set.
progress_line() {
    local count=$1 line part=0 last=0 shown=-1 overall
    while IFS= read -r line; do
        [[ $line =~ ^\[\ *([0-9]+)%\] ]] || continue
        local percent=${BASH_REMATCH[1]}
        if [ "$percent" -lt "$last" ] && [ "$part" -lt $((count - 1)) ]; then
            part=$((part + 1))
        fi
        last=$percent
        overall=$(((part * 100 + percent) / count))
        if [ "$overall" -gt "$shown" ]; then
            shown=$overall
            printf '\r\033[KBuilding the programs: %3s%%' "$shown"
        fi
    done
}

log=$build_dir/programs-build.log
set +e
cmake --build "$build_dir" -j "$(nproc)" --target "${targets[@]}" 2>&1 | tee "$log" | progress_line "${#targets[@]}"
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
    printf '\r\033[KBuilding the programs failed; the end of %s:\n' "$log" >&2
    tail -n 30 "$log" >&2
    exit "$status"
fi
printf '\r\033[KBuilt the programs: %s.\n' "${targets[*]}"
