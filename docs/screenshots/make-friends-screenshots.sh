#!/usr/bin/env bash
# Renders the friend list, a friend's profile and the player's own profile (540 x 960), in both
# themes, into this folder: make-friends-screenshots.sh <quorvelle-sim> <quorvelle-server>.
# A reference server of its own is given players first (accounts, levels, pictures and settled
# challenges, through the game's API), so the screens show what a player with history sees.
set -euo pipefail
sim=${1:?quorvelle-sim path}
server=${2:?quorvelle-server path}
out=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
port=$((20000 + RANDOM % 20000))
# A development clock lets the challenges below be played out at once (the server doubts a time
# longer than the time since its accept).
"$server" --listen "127.0.0.1:$port" --data-dir "$work/server" --dev-services --dev-clock "$work/clock" \
    >"$work/server.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true; rm -rf "$work"' EXIT
base="http://127.0.0.1:$port"

python3 - "$base" "$work/clock" <<'PY'
import json, sys, time, urllib.parse, urllib.request, uuid

base, clock = sys.argv[1], sys.argv[2]
passed = 0
api = base + "/QUORVELLE/API/V2/rest.php"
for _ in range(100):  # the server starts
    try:
        urllib.request.urlopen(api, timeout=1)
        break
    except OSError:
        time.sleep(0.1)

def get(url):
    with urllib.request.urlopen(url, timeout=10) as r:
        return r.read()

def call(method, player=None, **params):
    query = {"applicationKey": "00000", "methodName": method}
    if player:
        query.update(user_id=player["user_id"], access_token=player["access_token"])
    query.update({k: str(v) for k, v in params.items()})
    answer = json.loads(get(api + "?" + urllib.parse.urlencode(query)))
    assert answer["responseCode"] == 1, (method, answer)
    return answer["responseMsg"]

def sign_in(name):
    social = json.loads(get(base + "/social/signin?name=" + urllib.parse.quote(name)))
    player = call("user.login", type=2, name=name, facebook_access_token=social["access_token"])
    # The identity's network picture becomes the game's picture, as the game's login does.
    png = get(base + "/social/graph/" + social["id"] + "/picture?width=256&height=256&format=png")
    boundary = uuid.uuid4().hex
    fields = [("applicationKey", "00000"), ("user_id", str(player["user_id"])),
              ("access_token", player["access_token"]), ("user_name", name),
              ("facebook_access_token", social["access_token"])]
    body = b"".join(b"--%s\r\nContent-Disposition: form-data; name=\"%s\"\r\n\r\n%s\r\n"
                    % (boundary.encode(), k.encode(), v.encode()) for k, v in fields)
    body += (b"--%s\r\nContent-Disposition: form-data; name=\"profile_picture\"; "
             b"filename=\"picture.png\"\r\nContent-Type: image/png\r\n\r\n" % boundary.encode())
    body += png + b"\r\n--%s\r\nContent-Disposition: form-data; name=\"methodName\"\r\n\r\n" \
        b"user.update\r\n--%s--\r\n" % (boundary.encode(), boundary.encode())
    request = urllib.request.Request(api, data=body, headers={
        "Content-Type": "multipart/form-data; boundary=" + boundary})
    urllib.request.urlopen(request, timeout=10).read()
    return player

def levels(player, topic, count):
    for level in range(1, count + 1):
        call("coin.save", player, topic_id=topic, level_id=level, mode_id=0, coin=250)

bilal, chloe, asha = sign_in("Bilal"), sign_in("Chloe"), sign_in("Asha")
levels(bilal, 6, 7); levels(bilal, 2, 3); levels(bilal, 10, 2)
levels(chloe, 6, 2)
levels(asha, 6, 4); levels(asha, 8, 1)
# Bilal challenges Asha four times: she wins one, loses two, and one ends equal.
for game_time in (20, -1, 0, -1):
    sent = call("challenge.send", bilal, friend_user_id=asha["user_id"], coin=100,
                challenge_time=240, topic_id=5, puzzle_id=0, type=1)
    call("challenge.respond", asha, challenge_id=sent["challenge_id"], type=1)
    passed += 240  # Asha plays
    with open(clock, "w") as f:
        f.write(str(passed))
    call("challenge.update", asha, challenge_id=sent["challenge_id"], game_time=game_time)
PY

run() {  # run <script>: one run of the game on this installation, its failure shown
    "$sim" --server "$base" --data-dir "$work/client" --seed 7 >/dev/null 2>"$work/sim.log" <<<"$1"
    status=$?
    if [ $status -ne 0 ]; then grep -v '^REST' "$work/sim.log" | tail -3 >&2; exit $status; fi
}

set +e  # each run reports its own failure
# Asha signs in (the social login survives the restarts below).
run "wait 2.5
tap LoginPanel/OnClick:0
idle
tap SignInAs:Asha
idle
wait 0.5
idle"

shots() {  # shots <theme>: the home screen after a start, then the three screens
    run "wait 2.5
idle
wait 2
idle
wait 6
tap OnClick:7
wait 1.1
idle
wait 1.1
idle
screenshot $out/friends-$1.png
tap FriendListItemHandler:1/OnFriendProfileClick
idle
wait 0.3
idle
screenshot $out/profile-friend-$1.png
back
tap OnBackBtnCLick
tap OnClick:6
idle
wait 0.3
idle
screenshot $out/profile-own-$1.png"
}
shots theme1
# The second theme, bought earlier: chosen in the stored settings, read at the next start.
run "set-pref SecondThemeOpened int 1
set-pref ChoosenTheme string Theme2"
shots theme2
echo "screenshots written to $out"
