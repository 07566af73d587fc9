#!/usr/bin/env bash
# Runs every fuzzer in DIR for SECONDS, all at once, each on a copy of its
# seed corpus in a temporary directory so that the repository stays clean.
# Inputs that break a fuzzer are kept in DIR/artifacts. Exits 1 if any broke.
set -euo pipefail
dir=$(cd "${1:?usage: run-fuzzers.sh DIR SECONDS}" && pwd)
seconds=${2:-60}
corpora=$(cd "$(dirname "$0")/corpus" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dir/artifacts"

names=()
for fuzzer in "$dir"/*_fuzzer; do
  [[ -x "$fuzzer" ]] || continue
  name=$(basename "$fuzzer")
  names+=("$name")
  mkdir -p "$work/$name"
  if [[ -d "$corpora/$name" ]]; then cp -R "$corpora/$name/." "$work/$name/"; fi
  "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/$name-" "$work/$name" >"$work/$name.log" 2>&1 &
  echo $! >"$work/$name.pid"
done
[[ ${#names[@]} -gt 0 ]] || { echo "no fuzzers in $dir" >&2; exit 1; }

failed=0
for name in "${names[@]}"; do
  if wait "$(cat "$work/$name.pid")"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    inputs=$(find "$work/$name" -type f | wc -l)
    printf '%-32s ok: %s executions in %s s, corpus %s inputs\n' "$name" "${runs:-?}" "$seconds" "$inputs"
  else
    failed=1
    printf '%-32s FAILED; its log:\n' "$name"
    tail -n 60 "$work/$name.log"
  fi
done
exit "$failed"
