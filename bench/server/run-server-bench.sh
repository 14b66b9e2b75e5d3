#!/usr/bin/env bash
# Load benchmark of the reference backend (make bench), in one run: nginx serving the bytes of a
# user.getDetail answer as a static file (the ceiling), then user.getDetail and coin.save (every
# call a first completion) at 64 and at 1,000 keep-alive connections, on SQLite, and on PostgreSQL
# with one and with two quorvelle-server processes (taking turns); plus user.getDetail at 64
# connections while 1,000 slow connections are held. The load is server_load: a closed loop for
# throughput, then an open loop at a fixed rate (half the closed-loop throughput at 64
# connections, or at 1,000 where that is lower) for latency, since a closed loop of 1,000
# connections measures only its own queue. nginx and the server are pinned to SERVER_CPUS, a
# second server process to SERVER2_CPUS, the load to LOAD_CPUS, PostgreSQL to DB_CPUS (seven
# cores: it spends about three times the server's CPU on a save, so on four it alone set the pace
# of both layouts; CPUs 0 and 1 are left to the rest of the machine). Prints a Markdown table
# (also left in build/bench/server/server-bench.md) with the targets judged on it, and exits 1 if
# one misses. BENCH_ROWS (a pattern of row keys, say 'save-sqlite|save-pg.') runs only those rows,
# for a quicker look at one part; the targets of the rows left out then miss.
set -euo pipefail
build=${1:?build dir}
here=$build/bench/server
source_dir=@CMAKE_SOURCE_DIR@
server=$build/server/quorvelle-server
clients=$here/server_bench_clients
load=$here/server_load
SERVER_CPUS=${SERVER_CPUS:-2,3}
SERVER2_CPUS=${SERVER2_CPUS:-8,9}
LOAD_CPUS=${LOAD_CPUS:-4,5}
DB_CPUS=${DB_CPUS:-6,7,10,11,12,13,14}
# Each process's requests in flight at PostgreSQL (one connection per worker): with 32 a
# process, two processes drove PostgreSQL past the point where more busy backends make it
# slower, and saved no faster than one.
PG_WORKERS=${BENCH_PG_WORKERS:-16}
SECONDS_PER_RUN=${BENCH_SECONDS:-5}
REPEATS=${BENCH_REPEATS:-3}
PLAYERS=${BENCH_PLAYERS:-20000}

for tool in nginx taskset curl; do
    command -v "$tool" >/dev/null || { echo "run-server-bench: $tool is missing" >&2; exit 1; }
done
pinned=yes
if [ "$(nproc)" -lt 12 ]; then
    pinned=no  # too few cores to keep servers, load and database apart
fi
pin() {
    local cpus=$1
    shift
    if [ "$pinned" = yes ]; then taskset -c "$cpus" "$@"; else "$@"; fi
}
# launch CPUS LOG COMMAND...: starts a server in the background (its own pid in pids).
launch() {
    local cpus=$1 log=$2
    shift 2
    if [ "$pinned" = yes ]; then taskset -c "$cpus" "$@" 2>"$log" & else "$@" 2>"$log" & fi
    pids+=($!)
}

work=$(mktemp -d /tmp/qv-bench-XXXXXX)
chmod 755 "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    "$source_dir/tests/server/postgres-cluster.sh" stop "$work/pg" >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

# Eleven topics of 1,000 levels, so that every coin.save of the run is a first completion.
mkdir -p "$work/puzzles"
for t in $(seq 0 10); do
    {
        printf '<puzzles>'
        for l in $(seq 1 1000); do
            printf '<crossword_puzzle number="%d" difficulty="1" tag="t%d-%d"/>' "$l" "$t" "$l"
        done
        printf '</puzzles>'
    } >"$work/puzzles/$(printf %02d "$t")-topic.xml"
done

wait_healthy() {
    for _ in $(seq 1 500); do
        curl -fs "http://127.0.0.1:$1/health" >/dev/null 2>&1 && return 0
        sleep 0.02
    done
    echo "run-server-bench: the server on port $1 did not start" >&2
    exit 1
}

# start_server NAME PORT [DATABASE [CPUS]]
start_server() {
    local name=$1 port=$2 database=${3:-} cpus=${4:-$SERVER_CPUS}
    local args=(--listen "127.0.0.1:$port" --data-dir "$work/$name" --puzzles "$work/puzzles")
    [ -n "$database" ] && args+=(--database "$database" --workers "$PG_WORKERS")
    launch "$cpus" "$work/$name.log" "$server" "${args[@]}"
    wait_healthy "$port"
}

stop_servers() {
    for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}

to_ms() {  # "812.00us" / "1.20ms" / "2.00s" -> milliseconds
    awk -v v="$1" 'BEGIN {
        n = v + 0
        if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) n = n; else if (v ~ /s$/) n *= 1000
        printf "%.3f", n }'
}

# load_once OUT KIND CONNECTIONS PORTS [RATE] [TOPIC] [FIRST_PLAYER] [SECONDS]: one run of
# server_load (PORTS comma separated, the connections spread over them; RATE 0 = closed loop);
# writes its line "answers rps p50 p99 p999 max bad errors players_used late_p99" to OUT.
load_once() {
    local out=$1 kind=$2 connections=$3 ports=$4 rate=${5:-0} topic=${6:-1} first=${7:-0}
    local duration=${8:-$SECONDS_PER_RUN}
    local args=("$kind" "$ports" "$connections" "$duration" --players "$work/players.txt"
        --topic "$topic" --first-player "$first")
    [ "$kind" = static ] && args=(static "$ports" "$connections" "$duration")
    [ "$rate" != 0 ] && args+=(--rate "$rate")
    pin "$LOAD_CPUS" "$load" "${args[@]}" >"$out" 2>>"$here/load-raw.log"  # ends by itself
    echo "$kind c=$connections rate=$rate topic=$topic first=$first: $(cat "$out")" >>"$here/load-raw.log"
}

# coin.save runs on players that have not played the run's topic yet: each run takes the next
# fresh ones, and a new topic when the players are used up.
save_topic=1
save_next=0
fresh_players() {  # fresh_players CONNECTIONS: sets save_first for the next run
    if [ $((save_next + $1 * 8)) -gt "$PLAYERS" ]; then
        save_topic=$((save_topic + 1))
        save_next=0
    fi
    save_first=$save_next
}

median() {  # median FIELD LINES...: the median of one field over the runs
    local field=$1
    shift
    printf '%s\n' "$@" | awk -v f="$field" '{print $f}' | sort -g |
        awk -v n="$#" 'NR == int((n + 1) / 2)'
}

wanted() {  # wanted KEY: the row is to run (BENCH_ROWS)
    [[ -z ${BENCH_ROWS:-} || $1 =~ ^(${BENCH_ROWS})$ ]]
}

table=$here/server-bench.md
: >"$here/load-raw.log"
failures=0
declare -A ceiling closed64 throughput latency
# row LABEL KIND CONNECTIONS PORTS KEY: closed-loop runs (throughput), then open-loop runs at
# half the closed-loop throughput of KEY at 64 connections (latency).
row() {
    local label=$1 kind=$2 connections=$3 ports=$4 key=$5
    local closed=() open=() line
    wanted "$key" || return 0
    run() {  # run RATE [SECONDS]
        local topic=1 first=0
        if [ "$kind" = save ]; then
            fresh_players "$connections"
            topic=$save_topic
            first=$save_first
        fi
        load_once "$work/run" "$kind" "$connections" "$ports" "$1" "$topic" "$first" "${2:-}"
        [ "$kind" = save ] && save_next=$(awk '{print $9}' "$work/run")
        line=$(cat "$work/run")
    }
    run 0 1  # warm-up
    for _ in $(seq 1 "$REPEATS"); do
        run 0
        closed+=("$line")
    done
    local rps lo hi cp99
    rps=$(median 2 "${closed[@]}")
    lo=$(printf '%s\n' "${closed[@]}" | awk '{print $2}' | sort -g | head -n 1)
    hi=$(printf '%s\n' "${closed[@]}" | awk '{print $2}' | sort -g | tail -n 1)
    cp99=$(median 4 "${closed[@]}")
    [ "$connections" = 64 ] && closed64[$key]=$rps
    # Half of what the server sustained at 64 connections, or at this row's count where that was
    # less: never more than half of its capacity at either count.
    local capacity=${closed64[$key]:-$rps}
    [ "$rps" -lt "$capacity" ] && capacity=$rps
    local rate=$((capacity / 2))
    for _ in $(seq 1 "$REPEATS"); do
        run "$rate"
        open+=("$line")
    done
    local p50 p99 late bad
    p50=$(median 3 "${open[@]}")
    p99=$(median 4 "${open[@]}")
    late=$(median 10 "${open[@]}")  # the generator's own lateness: what of p99 is not the server's
    bad=$(printf '%s\n' "${closed[@]}" "${open[@]}" | awk '{s += $7 + $8} END {print s + 0}')
    [ "$bad" -gt 0 ] && failures=$((failures + 1))
    local share=""
    if [ "$kind" = static ]; then
        ceiling[$connections]=$rps
    elif [ "$kind" = detail ] && [ "${ceiling[$connections]:-0}" -gt 0 ]; then
        share=$(awk -v a="$rps" -v b="${ceiling[$connections]}" 'BEGIN {printf " (%.2f)", a / b}')
    fi
    printf '| %s | %s | %s%s | %s–%s | %s | %s | %s | %s | %s | %s |\n' "$label" "$connections" \
        "$rps" "$share" "$lo" "$hi" "$cp99" "$rate" "$p50" "$p99" "$late" "$bad" | tee -a "$table"
    throughput[$key@$connections]=$rps
    latency[$key@$connections]=$p99
}

# The targets, each judged on the rows above; the run fails if one misses.
missed=0
verdict() {  # verdict HOLDS TEXT
    local word=holds
    [ "$1" = 1 ] || { word=MISSES; missed=$((missed + 1)); }
    echo "- $2: $word" | tee -a "$table"
}
judge() {
    {
        echo
        echo "Targets:"
    } | tee -a "$table"
    local c key ok
    for c in 64 1000; do
        ok=$(awk -v a="${throughput[detail-sqlite@$c]:-0}" -v b="${ceiling[$c]:-0}" \
            'BEGIN {print (b > 0 && a >= 0.5 * b) ? 1 : 0}')
        verdict "$ok" "user.getDetail on SQLite at $c connections at least half of nginx (${throughput[detail-sqlite@$c]:-?} against ${ceiling[$c]:-?})"
    done
    for key in $(printf '%s\n' "${!latency[@]}" | sort); do
        case $key in detail* | save*) ;; *) continue ;; esac
        ok=$(awk -v v="${latency[$key]}" 'BEGIN {print (v < 5) ? 1 : 0}')
        verdict "$ok" "p99 under 5 ms: ${key%@*} at ${key#*@} connections (${latency[$key]} ms)"
    done
    for key in detail save; do
        for c in 64 1000; do
            ok=$(awk -v a="${throughput[$key-pg2@$c]:-0}" -v b="${throughput[$key-pg1@$c]:-0}" \
                'BEGIN {print (a > b) ? 1 : 0}')
            verdict "$ok" "PostgreSQL, two processes faster than one: $key at $c connections (${throughput[$key-pg2@$c]:-?} against ${throughput[$key-pg1@$c]:-?})"
        done
    done
    verdict "$([ "$failures" -eq 0 ] && echo 1 || echo 0)" "every answer a success ($failures rows with non-2xx answers or errors)"
}

{
    echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start."
    if [ "$pinned" = yes ]; then
        echo "nginx and the (first) server pinned to CPUs $SERVER_CPUS, a second server process to $SERVER2_CPUS, the load to $LOAD_CPUS, PostgreSQL to $DB_CPUS (taskset)."
    else
        echo "Too few cores to pin: nothing pinned."
    fi
    echo "Each row: a warm-up second, then $REPEATS closed-loop runs of ${SECONDS_PER_RUN} s (median and range of requests/s, median p99), then $REPEATS open-loop runs of ${SECONDS_PER_RUN} s at the stated rate (median p50 and p99, and the median of the load generator's own 99th percentile of lateness in sending the requests that left on schedule)."
    echo
    echo "| request | connections | closed loop: requests/s (share of nginx) | range | p99 ms | open loop: requests/s | p50 ms | p99 ms | sent late, p99 ms | non-2xx, errors |"
    echo "|---|---|---|---|---|---|---|---|---|---|"
} | tee "$table"

# SQLite: one process, the embedded store.
start_server sqlite 18401
"$clients" players 18401 "$PLAYERS" "$work/players.txt"
read -r id token <"$work/players.txt"
curl -s "http://127.0.0.1:18401/QUORVELLE/API/V2/rest.php?applicationKey=00000&user_id=$id&access_token=$token&methodName=user.getDetail" >"$work/static.json"

stop_servers  # nginx gets the two cores to itself

# nginx: the same bytes as a static file, the same two cores, an access log as ours has.
mkdir -p "$work/nginx"
cat >"$work/nginx/nginx.conf" <<EOF
worker_processes 2;
worker_rlimit_nofile 65536;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
$( [ "$(id -u)" -eq 0 ] && echo "user nobody nogroup;" )
events { worker_connections 8192; }
http {
    access_log $work/nginx/access.log combined buffer=64k flush=1s;
    keepalive_requests 1000000;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    server {
        listen 127.0.0.1:18400 backlog=4096;
        location / { root $work; default_type application/json; try_files /static.json =404; }
    }
}
EOF
launch "$SERVER_CPUS" "$work/nginx/stderr.log" nginx -c "$work/nginx/nginx.conf" -p "$work/nginx"
for _ in $(seq 1 200); do curl -fs http://127.0.0.1:18400/ >/dev/null && break; sleep 0.02; done
row "nginx, static file of the same bytes (ceiling)" static 64 18400 nginx
row "nginx, static file of the same bytes (ceiling)" static 1000 18400 nginx
stop_servers
start_server sqlite 18401  # again, on the same data: the players are still signed in

row "user.getDetail, SQLite" detail 64 18401 detail-sqlite
row "user.getDetail, SQLite" detail 1000 18401 detail-sqlite
if [ "$pinned" = yes ]; then
    taskset -c "$LOAD_CPUS" "$clients" slow 18401 1000 $((SECONDS_PER_RUN * (2 * REPEATS + 1) + 10)) &
else
    "$clients" slow 18401 1000 $((SECONDS_PER_RUN * (2 * REPEATS + 1) + 10)) &
fi
slow=$!
sleep 2
row "user.getDetail, SQLite, 1,000 slow connections held" detail 64 18401 detail-slow
kill "$slow" 2>/dev/null || true
wait "$slow" 2>/dev/null || true
# After the reads: a player with completions has a longer record (the slow row reads the same
# records as the rows above).
row "coin.save, SQLite" save 64 18401 save-sqlite
row "coin.save, SQLite" save 1000 18401 save-sqlite
stop_servers

# PostgreSQL, durable commits, on cores of its own.
wanted detail-pg1 || wanted save-pg1 || wanted detail-pg2 || wanted save-pg2 || { judge; exit 1; }
pin "$DB_CPUS" "$source_dir/tests/server/postgres-cluster.sh" start "$work/pg" bench >/dev/null
database=$(sed -n 's/^QUORVELLE_TEST_POSTGRES=//p' "$work/pg/postgres.env")
[ -n "$database" ] || { echo "run-server-bench: PostgreSQL did not start" >&2; exit 1; }
# One schema and both processes for every PostgreSQL row, the rows of one and of two processes
# taking turns: each coin.save run grows the database, which then works on it in the background
# (checkpoints, autovacuum), so measuring all of one layout and then all of the other handed the
# second a busier database.
pgbin=$(sed -n 's/^PGBIN=//p' "$work/pg/postgres.env")
pgdir=$(sed -n 's/^PGDIR=//p' "$work/pg/postgres.env")
"$pgbin/psql" -h "$pgdir" -U quorvelle -d quorvelle -q -c "CREATE SCHEMA bench" >/dev/null
url="$database&options=-csearch_path%3Dbench"
start_server pg-1 18411 "$url" "$SERVER_CPUS"
start_server pg-2 18412 "$url" "$SERVER2_CPUS"  # each process on cores of its own
"$clients" players 18411 "$PLAYERS" "$work/players.txt"
save_topic=1
save_next=0
for kind in detail save; do
    name=user.getDetail
    [ "$kind" = save ] && name=coin.save
    for connections in 64 1000; do
        row "$name, PostgreSQL, 1 process" "$kind" "$connections" 18411 "$kind-pg1"
        row "$name, PostgreSQL, 2 processes" "$kind" "$connections" 18411,18412 "$kind-pg2"
    done
done
stop_servers

judge
echo
echo "Table written to $table"
[ "$missed" -eq 0 ]
