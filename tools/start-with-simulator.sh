#!/usr/bin/env bash
# Starts exchange-sim on 127.0.0.1:5003 over a copy of the sample library, then TarobaMgr; stops the simulator after.
set -euo pipefail
BIN="$1"; shift
TarobaMgr="$BIN/TarobaMgr"
SIM_ROOT="${TAROBA_SIM_ROOT:-$HOME/.local/share/taroba/exchange-sim}"
SIM_PID=""
if [ -x "$BIN/exchange-sim" ] && "$BIN/exchange-sim" --help >/dev/null 2>&1; then
  mkdir -p "$SIM_ROOT"
  "$BIN/exchange-sim" --listen 127.0.0.1:5003 --root "$SIM_ROOT" --seed "$BIN/data/samples" &
  SIM_PID=$!
  trap 'kill "$SIM_PID" 2>/dev/null || true' EXIT
  echo "exchange-sim listening on 127.0.0.1:5003 (user admin), root $SIM_ROOT"
fi
"$TarobaMgr" "$@"
