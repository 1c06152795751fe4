#!/usr/bin/env bash
# Installs what is missing, builds orvanta-server and starts it on 127.0.0.1 (port 8427) with an
# SQLite file in a data folder, until Ctrl-C. Usage:
#   bash tools/server.sh                              # sqlite:$DATA/service.sqlite3
#   bash tools/server.sh --db postgresql://user@host/db
#   bash tools/server.sh --data-dir DIR --listen 127.0.0.1:9000 [other orvanta-server options]
# The data folder defaults to $XDG_DATA_HOME/orvanta-server (~/.local/share/orvanta-server).
set -euo pipefail
cd "$(dirname "$0")/.."
DATA="${XDG_DATA_HOME:-$HOME/.local/share}/orvanta-server"
DB=""
LISTEN="127.0.0.1:8427"
REST=()
while [ $# -gt 0 ]; do
  case "$1" in
    --data-dir) DATA="$2"; shift 2 ;;
    --db) DB="$2"; shift 2 ;;
    --listen) LISTEN="$2"; shift 2 ;;
    *) REST+=("$1"); shift ;;
  esac
done
bash tools/deps.sh
cmake --preset release > /dev/null
cmake --build --preset release -j"$(($(nproc) < 6 ? $(nproc) : 6))" --target orvanta-server
mkdir -p "$DATA"
chmod 700 "$DATA"
[ -n "$DB" ] || DB="sqlite:$DATA/service.sqlite3"
echo "orvanta-server on $LISTEN, data in $DATA (Ctrl-C stops it)"
exec build/release/server/orvanta-server --listen "$LISTEN" --db "$DB" --work-dir "$DATA" "${REST[@]}"
