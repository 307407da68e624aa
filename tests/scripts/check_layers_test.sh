#!/usr/bin/env bash
# scripts/check-layers on small trees laid out like src/: a tree whose
# includes all go down passes; each include that goes sideways or up, and a
# folder on no layer, fails the check and is named with its file and line.
# Usage: check_layers_test.sh <path of check-layers>
set -uo pipefail

check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree whose every include goes down, or stays in its folder.
clean_tree() {
  local t=$1
  mkdir -p "$t"/{common,settings,link,instruments,monitor,modbus,viewer,dialogs,window,app}
  printf '#pragma once\n' > "$t/common/text.h"
  printf '#include "settings/settings.h"\n\n#include "common/text.h"\n' > "$t/settings/settings.cpp"
  printf '#include "link/serial.h"\n#include "common/text.h"\n' > "$t/link/serial.cpp"
  printf '#include "monitor/live.h"\n#include "instruments/chart.h"\n#include "link/serial.h"\n' > "$t/monitor/live.cpp"
  printf '  #  include "monitor/live.h"\n#include <QWidget>\n#include "local.h"\n' > "$t/viewer/viewer.cpp"
  printf '// #include "window/frm_main.h" is no include\n#include "../settings/settings.h"\n' > "$t/dialogs/dialog.cpp"
  printf '#include "viewer/viewer.h"\n#include "dialogs/dialog.h"\n#include "modbus/export.h"\n' > "$t/window/frm_main.cpp"
  printf '#include "window/frm_main.h"\n#include "common/text.h"\n' > "$t/app/main.cpp"
}

# expect <case> <exit code> [text the output must hold ...]
expect() {
  local name=$1 code=$2
  shift 2
  local tree=$work/$name
  local out actual
  out=$("$check" "$tree" 2>&1)
  actual=$?
  if (( actual != code )); then
    echo "FAIL $name: exit $actual, expected $code"
    echo "$out"
    failures=$((failures + 1))
    return
  fi
  for text in "$@"; do
    if ! grep -qF -- "$text" <<<"$out"; then
      echo "FAIL $name: output lacks: $text"
      echo "$out"
      failures=$((failures + 1))
    fi
  done
}

clean_tree "$work/clean"
expect clean 0

clean_tree "$work/sideways"
printf '#include "common/text.h"\n#include "dialogs/settings_save.h"\n' > "$work/sideways/viewer/file_viewer.cpp"
expect sideways 1 "$work/sideways/viewer/file_viewer.cpp:2: viewer includes dialogs, beside it: sideways"

clean_tree "$work/sideways_low"
printf '#include "instruments/chart.h"\n' > "$work/sideways_low/link/decoder.h"
expect sideways_low 1 "$work/sideways_low/link/decoder.h:1: link includes instruments, beside it: sideways"

clean_tree "$work/up"
printf '#pragma once\n\n#include "window/frm_main.h"\n' > "$work/up/monitor/alarm.h"
expect up 1 "$work/up/monitor/alarm.h:3: monitor includes window, above it: up"

clean_tree "$work/up_relative"
printf '#include "../viewer/file_viewer.h"\n' > "$work/up_relative/common/helper.cpp"
expect up_relative 1 "$work/up_relative/common/helper.cpp:1: common includes viewer, above it: up"

clean_tree "$work/up_from_subfolder"
mkdir -p "$work/up_from_subfolder/settings/detail"
printf '#include "app/main.h"\n' > "$work/up_from_subfolder/settings/detail/file.cpp"
expect up_from_subfolder 1 "$work/up_from_subfolder/settings/detail/file.cpp:1: settings includes app, above it: up"

clean_tree "$work/unplaced"
mkdir -p "$work/unplaced/reports"
printf '#include "common/text.h"\n' > "$work/unplaced/reports/report.cpp"
expect unplaced 1 "$work/unplaced/reports/: on no layer"

clean_tree "$work/several"
printf '#include "modbus/export.h"\n' > "$work/several/viewer/a.cpp"
printf '#include "window/frm_main.h"\n' > "$work/several/dialogs/b.cpp"
expect several 1 "viewer/a.cpp:1: viewer includes modbus" "dialogs/b.cpp:1: dialogs includes window"

if (( failures > 0 )); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "check-layers: every case as expected"
