#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the server's tests and benchmarks.
#   postgres-cluster.sh start STATE_DIR [bench]   initdb into a new temporary folder, start it
#                                                 on a Unix socket in that folder (no TCP), write
#                                                 STATE_DIR/postgres.env
#   postgres-cluster.sh stop STATE_DIR            stop it and remove the folder
# PostgreSQL refuses to run as root, so as root the cluster runs as the "postgres" user (or
# "nobody"). Only Debian's binaries are used (/usr/lib/postgresql/<version>/bin, from the
# postgresql package). Without them the state file says why, and the tests that need the
# cluster skip with that reason, unless QUORVELLE_REQUIRE_POSTGRES=1 (make test), where it fails.
# "bench" keeps the cluster's writes durable (fsync, synchronous commit), as a deployment would,
# and gives it the WAL files a cluster that has run for a while has to recycle.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state folder}
mode=${3:-test}
env_file=$state/postgres.env
mkdir -p "$state"

as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$owner" -- "$@"
    else
        "$@"
    fi
}

stop_cluster() {
    [ -f "$env_file" ] || return 0
    local dir owner_line
    dir=$(sed -n 's/^PGDIR=//p' "$env_file")
    owner_line=$(sed -n 's/^PGOWNER=//p' "$env_file")
    bin=$(sed -n 's/^PGBIN=//p' "$env_file")
    if [ -n "$dir" ] && [ -d "$dir/data" ]; then
        owner=$owner_line
        as_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
        rm -rf "$dir"
    fi
    rm -f "$env_file"
}

unavailable() {
    if [ "${QUORVELLE_REQUIRE_POSTGRES:-0}" = 1 ]; then
        echo "postgres-cluster: $1" >&2
        exit 1
    fi
    echo "UNAVAILABLE=$1" >"$env_file"
    echo "postgres-cluster: $1; the PostgreSQL tests will be skipped"
    exit 0
}

if [ "$action" = stop ]; then
    stop_cluster
    exit 0
fi
[ "$action" = start ] || { echo "usage: $0 start|stop STATE_DIR" >&2; exit 2; }

stop_cluster  # one left over by an interrupted run
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] && [ -x "$bin/initdb" ] ||
    unavailable "PostgreSQL is not installed (apt-get install postgresql)"

owner=$(id -un)
if [ "$(id -u)" -eq 0 ]; then
    if id postgres >/dev/null 2>&1; then owner=postgres; else owner=nobody; fi
fi
dir=$(mktemp -d /tmp/qv-pg-XXXXXX)
chmod 755 "$dir"
[ "$(id -u)" -eq 0 ] && chown "$owner" "$dir"

if ! as_owner "$bin/initdb" -D "$dir/data" -U quorvelle --auth=trust -E UTF8 --no-locale \
    --no-sync >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    unavailable "initdb failed"
fi
{
    echo "listen_addresses = ''"
    echo "unix_socket_directories = '$dir'"
    echo "max_connections = 500"
    echo "shared_buffers = 128MB"
    echo "log_min_messages = warning"
    if [ "$mode" = bench ]; then
        echo "synchronous_commit = on"
        echo "min_wal_size = 1GB"  # kept for recycling, as deploy/postgresql/quorvelle.conf does
    else
        # A test cluster lives for minutes: nothing of it needs to survive a crash.
        echo "fsync = off"
        echo "synchronous_commit = off"
        echo "full_page_writes = off"
    fi
} >>"$dir/data/postgresql.conf"

if ! as_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start >/dev/null; then
    cat "$dir/server.log" >&2
    rm -rf "$dir"
    unavailable "the test cluster did not start"
fi
as_owner "$bin/psql" -h "$dir" -U quorvelle -d postgres -q -c "CREATE DATABASE quorvelle" >/dev/null
if [ "$mode" = bench ]; then
    # A new cluster has one WAL file. Each next one is created and zero-filled (16 MB and a sync)
    # when the log first reaches it, and every commit waits meanwhile: at a few thousand saves a
    # second, 15-20 ms every four or five seconds. A cluster that has run for a while renames old
    # files at its checkpoints instead; this one makes them now: a switch per file (after a
    # transaction, since a switch without WAL since the last does nothing), then a checkpoint,
    # which keeps them for recycling up to min_wal_size.
    for _ in $(seq 1 64); do echo "SELECT txid_current(); SELECT pg_switch_wal();"; done |
        as_owner "$bin/psql" -h "$dir" -U quorvelle -d postgres -q >/dev/null
    as_owner "$bin/psql" -h "$dir" -U quorvelle -d postgres -q -c "CHECKPOINT" >/dev/null
fi
{
    echo "QUORVELLE_TEST_POSTGRES=postgresql:///quorvelle?host=$dir&user=quorvelle"
    echo "PGDIR=$dir"
    echo "PGOWNER=$owner"
    echo "PGBIN=$bin"
} >"$env_file"
echo "postgres-cluster: PostgreSQL $("$bin/postgres" --version | awk '{print $3}') on $dir"
