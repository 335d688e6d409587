#!/bin/sh
# Stops and starts again the database server of this installation.
dir=$(cd "$(dirname "$0")" && pwd -P)
"$dir/MySQLStop.sh" && exec "$dir/MySQLStart.sh"
