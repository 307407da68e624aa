# Shared by bench/no_loss.sh and bench/soak.sh (sourced, not run): a program
# folder of its own for the built logger, the counting line relay of
# tests/e2e in front of its ports/COM1, and the logger started offscreen
# until its measurement has begun; at the end, the simulator's figures, the
# data lines logged and the stop. Every process started is added to the
# array `pids`, for the caller's clean-up.

# Waits (0.1 s steps, at most $1 tenths) until the command in the rest holds.
await() {
  local tenths="$1"
  shift
  for _ in $(seq "$tenths"); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# make_program_folder BUILD FOLDER [LINE...]: the program with its pictures and
# sounds, a screen large enough for it, and settings that start a measurement
# at once at 57600 baud with REFRESH=1 (the chart drawn four times a second);
# the lines given follow the main settings.
make_program_folder() {
  local build="$1" folder="$2"
  shift 2
  cp "$build/ravo-logger" "$folder/"
  # The pictures and sounds the build put beside it (not the review pictures
  # the window tests leave there).
  local asset
  for asset in assets/*.png assets/*.wav; do cp "$build/$(basename "$asset")" "$folder/"; done
  printf '%s\r\n' "[RAVO-LOGGER Version 3.16_1]" "COM=1" "BAUDRATE=57600" "INSTALLATION=Main_Engine" \
    "REFRESH=1" "PASSWORD=tpx" "AUTOSTART=1" "SWAPDATE=0" "LOGDIR=$folder/" "$@" >"$folder/Ravo-derevu1.ini"
  echo '{"screens":[{"name":"s","x":0,"y":0,"width":1920,"height":1080,"logicalDpi":96,"dpr":1}]}' \
    >"$folder/screen.json"
}

# start_relay BUILD FOLDER: the relay, linked as FOLDER/ports/COM1; sets
# relay_pid and sender (the device the simulator is to send on). Its closing
# report goes to FOLDER/relay.err.
start_relay() {
  local build="$1" folder="$2"
  "$build/tests/e2e/line-relay" --link "$folder" >"$folder/relay.out" 2>"$folder/relay.err" &
  relay_pid=$!
  pids+=("$relay_pid")
  await 100 test -s "$folder/relay.out" || { echo "$0: the relay did not start" >&2; return 1; }
  sender="$(head -n 1 "$folder/relay.out")"
}

# start_logger FOLDER: the copy in FOLDER, offscreen, its output in
# FOLDER/logger.out and logger.err; sets logger_pid and returns once the
# data-log file holds the start line.
start_logger() {
  local folder="$1"
  (cd "$folder" && exec env QT_QPA_PLATFORM="offscreen:configfile=$folder/screen.json" XDG_RUNTIME_DIR="$folder" \
    ./ravo-logger >"$folder/logger.out" 2>"$folder/logger.err") &
  logger_pid=$!
  pids+=("$logger_pid")
  started() { cat "$folder"/*.nrd 2>/dev/null | grep -qa "Measure Started at Main_Engine !"; }
  await 200 started || { echo "$0: the logger did not start a measurement" >&2; cat "$folder/logger.err" >&2; return 1; }
}

# read_sim_summary FOLDER: sets sent and dropped from the simulator's closing
# line in FOLDER/sim.err.
read_sim_summary() {
  local summary
  summary="$(cat "$1/sim.err")"
  sent="$(sed -n 's/.* \([0-9]*\) telegrams sent.*/\1/p' <<<"$summary")"
  dropped="$(sed -n 's/.*sent, \([0-9]*\) dropped.*/\1/p' <<<"$summary")"
}

# data_lines FOLDER: the data lines (telegrams) of the data-log files there.
data_lines() { cat "$1"/*.nrd | grep -ac '^#.\{20\}:' || true; }

# stop_run: the relay first (its count is final), then the logger by SIGTERM,
# as File > Exit; sets logger_status.
stop_run() {
  kill -TERM "$relay_pid"
  wait "$relay_pid" || true
  kill -TERM "$logger_pid"
  logger_status=0
  wait "$logger_pid" || logger_status=$?
}
