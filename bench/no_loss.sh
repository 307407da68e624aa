#!/usr/bin/env bash
# The no-loss check: the Evaluator simulator sends as fast as a 57600-baud line
# allows, for 60 s, into the running logger (offscreen, REFRESH=1, so the chart
# and the instruments repaint while telegrams arrive); then SIGTERM ends the
# logger. Every telegram sent must be a data line in the data-log file.
#
# The simulator writes into tests/e2e's line-relay, a counting cable whose other
# end is the logger's ports/COM1; the logger has opened its port before the
# first telegram is sent, so none is lost before the port opens (the logger
# flushes what was queued earlier, as a serial port starts empty).
#
# Prints sent, relayed and logged telegrams per record code and PASS or FAIL
# (exit status 1). Not run by CI.
# Usage: bench/no_loss.sh [seconds, default 60] [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
build="$(realpath "${2:-build}")"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: bench/no_loss.sh [seconds] [build folder]" >&2
  exit 2
fi
cmake --build "$build" --target ravo-logger evaluator-sim line-relay >/dev/null

folder="$(mktemp -d /tmp/ravo-no-loss-XXXXXX)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$folder"
}
trap cleanup EXIT
source bench/logger_run.sh

# A program folder of its own: the logger reads its settings and ports/ there.
make_program_folder "$build" "$folder"
start_relay "$build" "$folder"
start_logger "$folder"
log="$folder/$(date +%Y%m%d)Vu_Main_Engine.nrd"

echo "no_loss: sending for ${seconds} s at 57600 baud"
"$build/tools/evaluator-sim/evaluator-sim" --device "$sender" --baud 57600 --duration "$seconds" --alarms \
  2>"$folder/sim.err"
read_sim_summary "$folder"

caught_up() { [ "$(data_lines "$folder")" -ge "$sent" ]; }
await 150 caught_up || true
stop_run

# Per record code: what went down the line (the relay's count) and what was logged.
declare -A relayed logged
while read -r _ code count; do relayed["${code%:}"]="$count"; done < <(grep '^code ' "$folder/relay.err")
while read -r count code; do logged["$code"]="$count"; done < <(cat "$folder"/*.nrd | grep -a '^#.\{20\}:' | cut -c23-24 | sort | uniq -c)
relayed_total="$(sed -n 's/line-relay: \([0-9]*\) telegrams.*/\1/p' "$folder/relay.err")"
logged_total="$(data_lines "$folder")"
# The simulator sends the sensors in turn; a break in the turn is a lost telegram.
order_breaks="$(cat "$folder"/*.nrd | grep -a '^#.\{20\}:0' | cut -c23-24 |
  awk '{ v = index("0123456789ABCDEF", toupper(substr($1, 2, 1))) - 1; if (NR > 1 && v != (last + 1) % 16) breaks++; last = v } END { print breaks + 0 }')"

status=PASS
printf '%-6s %10s %10s\n' code relayed logged
for code in $(printf '%s\n' "${!relayed[@]}" "${!logged[@]}" | sort -u); do
  r="${relayed[$code]:-0}"
  l="${logged[$code]:-0}"
  printf '%-6s %10s %10s\n' "$code" "$r" "$l"
  [ "$r" = "$l" ] || status=FAIL
done
echo "simulator: $sent sent, $dropped dropped in ${seconds} s ($((sent / seconds)) telegrams/s)"
echo "relayed: $relayed_total, logged: $logged_total, breaks in the sensor turn: $order_breaks, logger exit: $logger_status"
if [ "$dropped" != 0 ] || [ "$sent" != "$relayed_total" ] || [ "$sent" != "$logged_total" ] ||
  [ "$order_breaks" != 0 ] || [ "$logger_status" != 0 ] || ! tail -n 1 "$log" | grep -q "Measure Stopped"; then
  status=FAIL
fi
echo "$status"
[ "$status" = PASS ]
