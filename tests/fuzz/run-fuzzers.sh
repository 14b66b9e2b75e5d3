#!/usr/bin/env bash
# Runs each fuzz target for FUZZ_SECONDS (default 5) from its seed corpus; a crash fails the run.
set -euo pipefail
build=${1:?build dir}
seconds=${FUZZ_SECONDS:-5}
# A fixed seed makes the short run in make test repeatable: a slower machine runs a prefix of the
# same inputs. Set FUZZ_SEED=0 for a fresh random run when hunting.
seed=${FUZZ_SEED:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
while IFS='|' read -r bin corpus; do
    [ -n "$bin" ] || continue
    name=$(basename "$bin")
    mkdir -p "$work/$name"
    seeds=()
    [ -n "$corpus" ] && [ -d "$corpus" ] && seeds=("$corpus")
    echo "== fuzz $name for ${seconds}s"
    "$bin" -seed="$seed" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$work/$name/" "$work/$name" "${seeds[@]}" 2>&1 | tail -n 12
done < "$build/tests/fuzz/fuzz-list.txt"
