#!/usr/bin/env bash
# The soak run: the logger offscreen (window shown, REFRESH=1, so the display
# tick draws the chart four times a second) for a long time at full line rate.
# The Evaluator simulator sends as fast as 57600 baud allows, with relays,
# alarms and faults coming and going every 20 s, through tests/e2e's
# line-relay (a counting cable) into the logger's ports/COM1; the logger
# forwards every block to a libmodbus server (tools/modbus-server, which
# prints each write). At the end bench/soak/soak_check.cpp checks:
#
# - every telegram sent is a data line of the data-log file, per record code;
# - every status change those telegrams carry is in the event file, in order;
# - the server's last block of each data type holds the last values;
# - the logger's resident memory, sampled every 10 s (VmRSS, and the part of
#   it in the chart's slabs, the mappings it asks huge pages for), grew from
#   minute 2 to the end by no more than the chart's own points and slabs of
#   that time, the event box's new lines and an allowance of 32 KiB and
#   6 KiB a minute, which a leak of 20 KiB a minute exceeds from a 5-minute
#   run on (bench/soak/memory_growth.h says how). A shorter run cannot tell
#   such a leak from the logger's own ups and downs, so it is not accepted.
#
# The alarms come every 20 s, not faster: every event adds a line to the
# window's event box, whose memory grows with its text until it holds its
# 60,000 characters; with alarms every 2 s that growth would hide a leak of
# 20 KiB a minute.
#
# Prints the figures and PASS or FAIL (exit status 1). Not run by CI.
# Usage: bench/soak.sh [minutes, default 10, at least 5] [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-10}"
build="$(realpath "${2:-build}")"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 5 ]; then
  echo "usage: bench/soak.sh [minutes, at least 5: a shorter run cannot tell a leak of 20 KiB a minute" \
    "from the logger's own ups and downs] [build folder]" >&2
  exit 2
fi
cmake --build "$build" --target ravo-logger evaluator-sim line-relay modbus-server soak-check >/dev/null

folder="$(mktemp -d /tmp/ravo-soak-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  if [ -n "${RAVO_SOAK_KEEP:-}" ]; then echo "soak: kept $folder"; else rm -rf "$folder"; fi
}
trap cleanup EXIT

source bench/logger_run.sh

"$build/tools/modbus-server/modbus-server" --port 0 >"$folder/server.out" 2>"$folder/server.err" &
pids+=("$!")
listening() { grep -q '^listening on' "$folder/server.out"; }
await 100 listening || { echo "soak: the Modbus server did not start" >&2; exit 1; }
port="$(sed -n 's/^listening on .*:\([0-9]*\)$/\1/p' "$folder/server.out")"

# A program folder of its own, with the Modbus TCP section in the same file:
# automatic connection, every data type, the fastest send tick.
make_program_folder "$build" "$folder" "[Ravo-Derevu1]" "IPAdr=127.0.0.1" "IPport=$port" "REGBase=1000" \
  "IPAutoC=1" "IPenaTRS=1" "IPpolar=1" "IPsysstat=1" "IPparameter=1" "IPRefresh=2"
start_relay "$build" "$folder"
start_logger "$folder"

# Seconds since the measurement began (monotonic, as the display tick's
# timer counts them), the logger's resident memory and the part of it in the
# chart's slabs (the mappings advised for huge pages, "hg"), in KiB.
uptime_s() { cut -d ' ' -f 1 /proc/uptime; }
memory_sample() {
  local now rss chart
  now="$(uptime_s)"
  rss="$(sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$logger_pid/status")"
  chart="$(awk '/^Rss:/ { rss = $2 } /^VmFlags:.* hg( |$)/ { sum += rss; n++ } END { print n ? sum : -1 }' \
    "/proc/$logger_pid/smaps")"
  awk -v a="$now" -v b="$sim_start" -v rss="$rss" -v chart="$chart" 'BEGIN { printf "%.1f %d %d\n", a - b, rss, chart }'
}

seconds=$((minutes * 60))
echo "soak: sending for $minutes min at 57600 baud into the logger (pid $logger_pid), Modbus server on port $port"
"$build/tools/evaluator-sim/evaluator-sim" --device "$sender" --baud 57600 --duration "$seconds" --alarms \
  --alarm-period 20 2>"$folder/sim.err" &
sim_pid=$!
pids+=("$sim_pid")
# The chart's first row: the measurement began just before.
sim_start="$(uptime_s)"

# Memory every 10 s, and once more at the end.
memory="$folder/memory.log"
echo "seconds rss_kib chart_kib" >"$memory"
while kill -0 "$sim_pid" 2>/dev/null; do
  sleep 10
  kill -0 "$logger_pid" 2>/dev/null || { echo "soak: the logger ended during the run" >&2; cat "$folder/logger.err" >&2; exit 1; }
  memory_sample >>"$memory"
  read -r elapsed rss chart < <(tail -n 1 "$memory")
  elapsed="${elapsed%.*}"
  [ $((elapsed % 60)) -lt 10 ] && echo "soak: $elapsed s, VmRSS $rss KiB, in the chart's slabs $chart KiB"
done
wait "$sim_pid" || true
read_sim_summary "$folder"

# The logger catches up, its tick reports the last changes and the server
# gets a whole send cycle (four blocks) after the last telegram.
caught_up() { [ "$(data_lines "$folder")" -ge "$sent" ]; }
await 300 caught_up || true
writes() { grep -c '^write ' "$folder/server.out" || true; }
writes_then="$(writes)"
cycled() { [ "$(writes)" -ge $((writes_then + 8)) ]; }
await 300 cycled || true

memory_sample >>"$memory"
stop_run

echo
check_status=0
"$build/bench/soak-check" --folder "$folder" --relay "$folder/relay.err" --server "$folder/server.out" \
  --memory "$memory" || check_status=$?

events="$(grep -vac 'Measure St' "$folder/events_Ravo.txt" || true)"
echo
echo "simulator: $sent sent, $dropped dropped in $minutes min"
echo "events in the event file (start line apart): $events"
echo "logger exit status: $logger_status"

status=PASS
if [ "$check_status" != 0 ] || [ "$dropped" != 0 ] || [ "$logger_status" != 0 ]; then
  status=FAIL
fi
echo "$status"
[ "$status" = PASS ]
