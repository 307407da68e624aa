#!/usr/bin/env bash
# The soak run: the logger offscreen (window shown, REFRESH=1, so the display
# tick draws the chart four times a second) for a long time at full line rate.
# The Evaluator simulator sends as fast as 57600 baud allows, with relays,
# alarms and faults coming and going every 2 s, through tests/e2e's
# line-relay (a counting cable) into the logger's ports/COM1; the logger
# forwards every block to a libmodbus server (tools/modbus-server, which
# prints each write). At the end:
#
# - every telegram sent is a data line of the data-log file, per record code;
# - every status change those telegrams carry is in the event file, in order
#   (bench/soak/soak_check.cpp says how that is worked out);
# - the server's last block of each data type holds the last values;
# - the logger's resident memory (VmRSS) grew, from the end of the first
#   minute to the end, by less than the chart's own points of that time
#   (4 rows a second, each 96 values of 4 bytes and its X of 8 bytes), plus
#   the 2 MiB slabs the chart takes its memory in: every 4096 rows each
#   channel opens a chunk of 4096 points, and a slab the system backs with a
#   huge page is resident at once.
#
# Prints the figures and PASS or FAIL (exit status 1). Not run by CI.
# Usage: bench/soak.sh [minutes, default 10] [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."

minutes="${1:-10}"
build="$(realpath "${2:-build}")"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 2 ]; then
  echo "usage: bench/soak.sh [minutes, at least 2] [build folder]" >&2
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

rss_kib() { sed -n 's/^VmRSS:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$logger_pid/status"; }
# Monotonic seconds, as the display tick's timer counts them.
uptime_s() { cut -d ' ' -f 1 /proc/uptime; }

seconds=$((minutes * 60))
echo "soak: sending for $minutes min at 57600 baud into the logger (pid $logger_pid), Modbus server on port $port"
"$build/tools/evaluator-sim/evaluator-sim" --device "$sender" --baud 57600 --duration "$seconds" --alarms \
  --alarm-period 2 2>"$folder/sim.err" &
sim_pid=$!
pids+=("$sim_pid")
sim_start="$(uptime_s)"
# The chart's first row: the measurement began just before.
chart_start="$sim_start"

# Resident memory every 10 s, for the record; the one at 60 s is the baseline.
rss_1="" t_1=""
echo "seconds rss_kib" >"$folder/rss.log"
while kill -0 "$sim_pid" 2>/dev/null; do
  sleep 10
  kill -0 "$logger_pid" 2>/dev/null || { echo "soak: the logger ended during the run" >&2; cat "$folder/logger.err" >&2; exit 1; }
  now="$(uptime_s)"
  rss="$(rss_kib)"
  elapsed="$(awk -v a="$now" -v b="$sim_start" 'BEGIN { printf "%d", a - b }')"
  echo "$elapsed $rss" >>"$folder/rss.log"
  if [ -z "$rss_1" ] && [ "$elapsed" -ge 60 ]; then rss_1="$rss"; t_1="$now"; fi
  [ $((elapsed % 60)) -lt 10 ] && echo "soak: $elapsed s, VmRSS $rss KiB"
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

rss_end="$(rss_kib)"
t_end="$(uptime_s)"
stop_run

echo
check_status=0
"$build/bench/soak-check" --folder "$folder" --relay "$folder/relay.err" --server "$folder/server.out" ||
  check_status=$?

# Memory: growth after the first minute against the chart's own points of that time.
rows="$(awk -v a="$t_end" -v b="$t_1" 'BEGIN { printf "%d", (a - b) * 4 }')"
chart_points=$((rows * 96))
chart_kib=$(((chart_points * 4 + rows * 8) / 1024))
# Slabs the chart holds for its rows so far: each 4096 rows take 96 chunks of
# 16 KiB and 32 KiB of X, out of 2 MiB slabs of 128 blocks of 16 KiB.
slabs() { awk -v t="$1" -v s="$chart_start" 'BEGIN { c = int((t - s) * 4 / 4096) + 1; n = c * 98 / 128; printf "%d", (n == int(n)) ? n : int(n) + 1 }'; }
slab_kib=$((($(slabs "$t_end") - $(slabs "$t_1")) * 2048))
allowed_kib=$((chart_kib + slab_kib))
growth=$((rss_end - rss_1))
events="$(grep -vac 'Measure St' "$folder/events_Ravo.txt" || true)"
echo
echo "simulator: $sent sent, $dropped dropped in $minutes min"
echo "events in the event file (start line apart): $events"
echo "VmRSS at 1 min: $rss_1 KiB, at the end: $rss_end KiB, growth: $growth KiB"
echo "chart rows after 1 min: $rows (x 96 channels = $chart_points points, $chart_kib KiB), new slabs: $slab_kib KiB"
echo "logger exit status: $logger_status"

status=PASS
if [ "$check_status" != 0 ] || [ "$dropped" != 0 ] || [ "$logger_status" != 0 ] || [ "$growth" -ge "$allowed_kib" ]; then
  status=FAIL
fi
echo "$status"
[ "$status" = PASS ]
