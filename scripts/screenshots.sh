#!/usr/bin/env bash
# Saves pictures of the options window and the report designer into BUILD_DIR/screenshots/ and lists any
# text that does not fit its control. Runs without a display (offscreen), or under Xvfb when asked.
#
#   scripts/screenshots.sh [BUILD_DIR] [TEMPLATE.fr3] [--xvfb]
# The designer shows TEMPLATE.fr3, else the installation's colour template when the build has one, else
# a new template.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$root/build
template=
use_xvfb=false
for argument in "$@"; do
    case $argument in
    --xvfb) use_xvfb=true ;;
    *.fr3) template=$argument ;;
    *) build_dir=$argument ;;
    esac
done
if [ -z "$template" ] && [ -f "$root/resources/templates/report.fr3" ]; then
    template=$root/resources/templates/report.fr3
fi

# Configured each time: a folder configured before the picture program existed learns of it.
cmake -S "$root" -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir" -j 2 --target darvak_screenshots >/dev/null

out=$build_dir/screenshots
mkdir -p "$out"
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
if $use_xvfb; then
    xvfb-run -a "$build_dir/screenshots/darvak_screenshots" "$out" ${template:+"$template"}
else
    QT_QPA_PLATFORM=offscreen "$build_dir/screenshots/darvak_screenshots" "$out" ${template:+"$template"}
fi
