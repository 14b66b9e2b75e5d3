#!/usr/bin/env bash
# Runs every benchmark binary of the build; a binary may also print its own load-test table.
set -euo pipefail
build=${1:?build dir}
status=0
while IFS= read -r bin; do
    [ -n "$bin" ] || continue
    echo "== $(basename "$bin")"
    "$bin" --benchmark_counters_tabular=true || status=1
done < "$build/bench/bench-list.txt"
# The server's load test drives server_load against nginx and quorvelle-server (its own table,
# with the targets judged; a target missed fails the run).
if [ -x "$build/bench/server/run-server-bench.sh" ]; then
    echo "== server load (server_load)"
    "$build/bench/server/run-server-bench.sh" "$build" || status=1
fi
exit $status
