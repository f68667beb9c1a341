#!/usr/bin/env bash
# Records the traces (with dumps) of a fixed set of `horde sim` runs into a folder, so that two
# builds can be compared byte for byte: bench/record_traces.sh BINARY OUT_DIR, then diff -r.
# The scenes cover the wave mode, the 200-zombie horde of the determinism test and the others.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bin="${1:?usage: record_traces.sh BINARY OUT_DIR}"
out="${2:?usage: record_traces.sh BINARY OUT_DIR}"
mkdir -p "$out"
cd "$ROOT"
run() {  # run NAME ARGS...
  local name="$1"; shift
  "$bin" sim "$@" --trace "$out/$name.jsonl" 2>"$out/$name.err"
}
data=tests/zombies/data
run horde200 --scene "$data/horde_200.json" --seconds 25 --input "$data/horde_200_input.json" --dump-at 3,8,12,16,24.9
run wave_mode --scene 2 --seconds 40 --dump-at 10,21,30
run startup --scene 0 --seconds 8 --dump-at 6
run shooting_range --scene 3 --seconds 10 --dump-at 9
run simple_character --scene 4 --seconds 10 --dump-at 9
run side_range --scene 5 --seconds 10 --dump-at 9
run vehicles --scene 6 --seconds 15 --dump-at 5,14
run upgraded_mode --scene 7 --seconds 30 --dump-at 10,29
run legacy_mode --scene 8 --seconds 30 --dump-at 10,29
run level_mode --scene 9 --seconds 30 --dump-at 10,29
run skirmish --scene 10 --seconds 30 --dump-at 10,29
