#!/usr/bin/env bash
# Load benchmark of the reference backend (make bench), in one run: nginx serving the bytes of a
# user.getDetail answer as a static file (the ceiling), then user.getDetail and coin.save
# (every call a first completion) at 64 and at 1,000 keep-alive connections, on SQLite, and on
# PostgreSQL with one and with two quorvelle-server processes; plus user.getDetail at 64
# connections while 1,000 slow connections are held. Servers (nginx, quorvelle-server) are
# pinned to SERVER_CPUS, wrk to LOAD_CPUS, PostgreSQL to DB_CPUS; each row is the median of
# BENCH_REPEATS runs of BENCH_SECONDS after a warm-up run. Prints a Markdown table (also left in
# build/bench/server/server-bench.md) and exits 1 if any answer was not a success.
set -euo pipefail
build=${1:?build dir}
here=$build/bench/server
source_dir=@CMAKE_SOURCE_DIR@
server=$build/server/quorvelle-server
clients=$here/server_bench_clients
SERVER_CPUS=${SERVER_CPUS:-2,3}
LOAD_CPUS=${LOAD_CPUS:-4,5}
DB_CPUS=${DB_CPUS:-6,7}
SECONDS_PER_RUN=${BENCH_SECONDS:-5}
REPEATS=${BENCH_REPEATS:-3}
PLAYERS=${BENCH_PLAYERS:-20000}

for tool in wrk nginx taskset curl; do
    command -v "$tool" >/dev/null || { echo "run-server-bench: $tool is missing" >&2; exit 1; }
done
pinned=yes
if [ "$(nproc)" -lt 8 ]; then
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
export QV_BENCH_DIR=$here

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

# start_server NAME PORT [DATABASE]
start_server() {
    local name=$1 port=$2 database=${3:-}
    local args=(--listen "127.0.0.1:$port" --data-dir "$work/$name" --puzzles "$work/puzzles")
    [ -n "$database" ] && args+=(--database "$database")
    launch "$SERVER_CPUS" "$work/$name.log" "$server" "${args[@]}"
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

# wrk_once OUT CONNECTIONS SCRIPT PORT [TOPIC]: one measured run, one wrk per port given in
# PORTS (space separated; connections split between them); writes "rps p50 p99 bad" to OUT.
wrk_once() {
    local out=$1 connections=$2 script=$3 ports=$4 topic=${5:-1} duration=${6:-$SECONDS_PER_RUN}
    local n=0 count running=()
    count=$(wc -w <<<"$ports")
    local each=$((connections / count))
    local threads=$((2 / count))
    for port in $ports; do
        QV_TOPIC=$topic QV_SHARES=2 QV_SHARE_OFFSET=$n QV_PLAYERS=$work/players.lua \
            pin "$LOAD_CPUS" wrk -t"$threads" -c"$each" -d"${duration}s" --timeout 10s --latency \
            -s "$here/$script" "http://127.0.0.1:$port/" >"$out.$n" 2>&1 &  # ends by itself
        running+=($!)
        n=$((n + 1))
    done
    wait "${running[@]}"
    local rps=0 p50=0 p99=0 bad=0
    for i in $(seq 0 $((count - 1))); do
        local f=$out.$i r a b e s
        r=$(awk '/^Requests\/sec/ {print $2}' "$f")
        a=$(to_ms "$(awk '$1 == "50%" {print $2}' "$f")")
        b=$(to_ms "$(awk '$1 == "99%" {print $2}' "$f")")
        e=$(awk '/Non-2xx/ {s += $NF} /bad answers/ {s += $NF} END {print s + 0}' "$f")
        s=$(awk '/Socket errors/ {gsub(",", ""); print $4 + $6 + $8 + $10}' "$f")
        rps=$(awk -v x="$rps" -v y="${r:-0}" 'BEGIN {printf "%.0f", x + y}')
        p50=$(awk -v x="$p50" -v y="$a" 'BEGIN {print (y > x ? y : x)}')
        p99=$(awk -v x="$p99" -v y="$b" 'BEGIN {print (y > x ? y : x)}')
        bad=$((bad + e + ${s:-0}))
    done
    echo "$rps $p50 $p99 $bad" >"$out"
    cat "$out".* >>"$here/wrk-raw.log"  # every run's own report, for a closer look
}

table=$here/server-bench.md
: >"$here/wrk-raw.log"
failures=0
ceiling_64=0
ceiling_1000=0
row() {  # row LABEL CONNECTIONS SCRIPT PORTS TOPIC_BASE
    local label=$1 connections=$2 script=$3 ports=$4 topic=${5:-1}
    # coin.save plays a fresh topic in every run (the warm-up too), so each call is a first
    # completion.
    [ "$script" = save.lua ] && topic=$((topic + 1))
    wrk_once "$work/warm" "$connections" "$script" "$ports" "$topic" 1
    local results=()
    for r in $(seq 1 "$REPEATS"); do
        [ "$script" = save.lua ] && topic=$((topic + 1))
        wrk_once "$work/run$r" "$connections" "$script" "$ports" "$topic"
        results+=("$(cat "$work/run$r")")
    done
    local med rps p50 p99 bad lo hi
    med=$(printf '%s\n' "${results[@]}" | sort -n -k1 | awk -v n="$REPEATS" 'NR == int((n + 1) / 2)')
    read -r rps p50 p99 _ <<<"$med"
    lo=$(printf '%s\n' "${results[@]}" | sort -n -k1 | head -n 1 | awk '{print $1}')
    hi=$(printf '%s\n' "${results[@]}" | sort -n -k1 | tail -n 1 | awk '{print $1}')
    bad=$(printf '%s\n' "${results[@]}" | awk '{s += $4} END {print s + 0}')
    [ "$bad" -gt 0 ] && failures=$((failures + 1))
    local share=""
    if [ "$script" = static.lua ]; then
        if [ "$connections" = 64 ]; then ceiling_64=$rps; else ceiling_1000=$rps; fi
    elif [ "$script" = detail.lua ]; then
        local ceiling=$ceiling_64
        [ "$connections" = 1000 ] && ceiling=${ceiling_1000:-0}
        [ "$ceiling" -gt 0 ] && share=$(awk -v a="$rps" -v b="$ceiling" 'BEGIN {printf " (%.2f)", a / b}')
    fi
    printf '| %s | %s | %s%s | %s–%s | %s | %s | %s |\n' "$label" "$connections" "$rps" "$share" \
        "$lo" "$hi" "$p50" "$p99" "$bad" | tee -a "$table"
}

{
    echo "Measured $(date -u +%Y-%m-%d) on $(nproc) cores ($(awk -F': ' '/model name/ {print $2; exit}' /proc/cpuinfo)), load average $(cut -d' ' -f1-3 /proc/loadavg) at the start."
    if [ "$pinned" = yes ]; then
        echo "Servers pinned to CPUs $SERVER_CPUS, wrk to $LOAD_CPUS, PostgreSQL to $DB_CPUS (taskset); median of $REPEATS runs of ${SECONDS_PER_RUN} s after a warm-up run; the range is requests/s over the runs."
    else
        echo "Too few cores to pin: nothing pinned; median of $REPEATS runs of ${SECONDS_PER_RUN} s."
    fi
    echo
    echo "| request | connections | requests/s (share of nginx) | range | p50 ms | p99 ms | non-2xx, errors |"
    echo "|---|---|---|---|---|---|---|"
} | tee "$table"

# SQLite: one process, the embedded store.
start_server sqlite 18401
"$clients" players 18401 "$PLAYERS" "$work/players.lua"
read -r id token < <(sed -n '2s/{\([0-9]*\),"\([0-9a-f]*\)"},/\1 \2/p' "$work/players.lua")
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
row "nginx, static file of the same bytes (ceiling)" 64 static.lua 18400
row "nginx, static file of the same bytes (ceiling)" 1000 static.lua 18400
stop_servers
start_server sqlite 18401  # again, on the same data: the players are still signed in

row "user.getDetail, SQLite" 64 detail.lua 18401
row "user.getDetail, SQLite" 1000 detail.lua 18401
row "coin.save, SQLite" 64 save.lua 18401 0
row "coin.save, SQLite" 1000 save.lua 18401 5
if [ "$pinned" = yes ]; then
    taskset -c "$LOAD_CPUS" "$clients" slow 18401 1000 $((SECONDS_PER_RUN * (REPEATS + 1) + 10)) &
else
    "$clients" slow 18401 1000 $((SECONDS_PER_RUN * (REPEATS + 1) + 10)) &
fi
slow=$!
sleep 2
row "user.getDetail, SQLite, 1,000 slow connections held" 64 detail.lua 18401
kill "$slow" 2>/dev/null || true
wait "$slow" 2>/dev/null || true
stop_servers

# PostgreSQL, durable commits, on cores of its own.
pin "$DB_CPUS" "$source_dir/tests/server/postgres-cluster.sh" start "$work/pg" bench >/dev/null
database=$(sed -n 's/^QUORVELLE_TEST_POSTGRES=//p' "$work/pg/postgres.env")
[ -n "$database" ] || { echo "run-server-bench: PostgreSQL did not start" >&2; exit 1; }
for processes in 1 2; do
    schema=bench$processes
    pgbin=$(sed -n 's/^PGBIN=//p' "$work/pg/postgres.env")
    pgdir=$(sed -n 's/^PGDIR=//p' "$work/pg/postgres.env")
    "$pgbin/psql" -h "$pgdir" -U quorvelle -d quorvelle -q -c "CREATE SCHEMA $schema" >/dev/null
    url="$database&options=-csearch_path%3D$schema"
    ports=""
    for p in $(seq 1 "$processes"); do
        start_server "pg$processes-$p" $((18410 + p)) "$url"
        ports="$ports $((18410 + p))"
    done
    ports=${ports# }
    "$clients" players "${ports%% *}" "$PLAYERS" "$work/players.lua"
    label="PostgreSQL, $processes process"
    [ "$processes" = 2 ] && label="${label}es"
    row "user.getDetail, $label" 64 detail.lua "$ports"
    row "user.getDetail, $label" 1000 detail.lua "$ports"
    row "coin.save, $label" 64 save.lua "$ports" 0
    row "coin.save, $label" 1000 save.lua "$ports" 5
    stop_servers
done

echo
echo "Table written to $table"
[ "$failures" -eq 0 ]
