"""Players who meet: one quorvelle-server process and quorvelle-sim clients driven command by
command through a pipe, for tests where two (or more) real clients play against one server.

    with Server(server_binary) as server:
        asha = Client(sim_binary, server, "asha")
        asha.sign_in("Asha")
        asha.do("tap OnClick:7")
        print(server.detail(asha)["totalCoin"])

Each client is a fresh installation (its own data folder, removed at the end); restart() quits it
and starts it again on the same folder, as a player who closes the game and comes back. A command
that fails ends the client with a one-line reason; Client raises ClientError with it and the last
lines the client wrote (six; QV_ERR_LINES=N in the environment for more). The server runs on a
free loopback port with a temporary data folder and a development clock (--dev-clock) that
Server.advance() moves forward.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from puzzle_text import ROOT, tokens  # noqa: E402

APP_KEY = "00000"
API_PATH = "/QUORVELLE/API/V2/rest.php"


class ClientError(Exception):
    pass


class Server:
    """A quorvelle-server of its own, on 127.0.0.1, port chosen by the system."""

    def __init__(self, binary, extra_args=()):
        self.work = tempfile.mkdtemp(prefix="qv-meet-")
        self.clock_file = os.path.join(self.work, "clock")
        self.offset = 0
        self._write_clock()
        args = [binary, "--listen", "127.0.0.1:0", "--data-dir", os.path.join(self.work, "data"),
                "--puzzles", os.path.join(ROOT, "content", "puzzles"),
                "--dev-clock", self.clock_file, *extra_args]
        # A server whose development services are switched on by a flag gets it.
        usage = subprocess.run([binary, "--help"], capture_output=True, text=True)
        if "--dev-services" in usage.stdout + usage.stderr:
            args.append("--dev-services")
        self.log_path = os.path.join(self.work, "server.log")
        self.log = open(self.log_path, "w+")
        self.process = subprocess.Popen(args, stdout=self.log, stderr=subprocess.STDOUT, text=True)
        self.url = self._wait_for_address()

    def _wait_for_address(self):
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("quorvelle-server ended: " + self.log_text())
            found = re.search(r"listening on (http://127\.0\.0\.1:\d+)", self.log_text())
            if found:
                return found.group(1)
            time.sleep(0.02)
        raise RuntimeError("quorvelle-server did not start: " + self.log_text())

    def log_text(self):
        with open(self.log_path) as f:
            return f.read()

    def _write_clock(self):
        with open(self.clock_file + ".new", "w") as f:
            f.write(str(self.offset))
        os.replace(self.clock_file + ".new", self.clock_file)

    def advance(self, seconds):
        """Moves the server's clock `seconds` forward."""
        self.offset += int(seconds)
        self._write_clock()

    def call(self, method, player=None, **params):
        """One API call; returns the whole answer (responseCode, responseMsg, responseInfo)."""
        query = {"applicationKey": APP_KEY}
        if player is not None:
            query.update(user_id=player.user_id(), access_token=player.access_token())
        query.update({k: str(v) for k, v in params.items()})
        query["methodName"] = method
        url = self.url + API_PATH + "?" + urllib.parse.urlencode(query)
        with urllib.request.urlopen(url, timeout=10) as answer:
            return json.loads(answer.read())

    def ok(self, method, player=None, **params):
        answer = self.call(method, player, **params)
        if answer["responseCode"] != 1:
            raise AssertionError("%s answered %s" % (method, answer))
        return answer["responseMsg"]

    def detail(self, player):
        """The player's record as the server holds it now."""
        return self.ok("user.getDetail", player)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

    def close(self):
        self.stop()
        shutil.rmtree(self.work, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Client:
    """One quorvelle-sim against `server`, driven through its standard input."""

    _SYNC = "pref qv.harness.sync"

    def __init__(self, binary, server, name, seed=7):
        self.name = name
        self.server = server
        self.binary = binary
        self.seed = seed
        self.data = tempfile.mkdtemp(prefix="qv-%s-" % name)
        self.err_path = os.path.join(self.data, "stderr.log")
        self.history = []
        self._start()

    def _start(self):
        self.err = open(self.err_path, "a+")
        self.process = subprocess.Popen(
            [self.binary, "--server", self.server.url, "--data-dir",
             os.path.join(self.data, "game"), "--seed", str(self.seed)],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, text=True, bufsize=1)

    # --- commands

    def do(self, *commands):
        """Runs each command in turn; returns the lines they printed."""
        printed = []
        for command in commands:
            printed += self._run(command)
        return printed

    def json(self, command):
        """Runs a command that prints one JSON line and returns it decoded."""
        lines = [l for l in self._run(command) if l.startswith("{")]
        if not lines:
            raise ClientError("%s: %s printed nothing" % (self.name, command))
        return json.loads(lines[-1])

    def _run(self, command):
        self.history.append(command)
        try:
            self.process.stdin.write(command + "\n" + self._SYNC + "\n")
            self.process.stdin.flush()
        except BrokenPipeError:
            self._failed(command)
        printed = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                self._failed(command)
            line = line.rstrip("\n")
            if line.startswith('{"key":"qv.harness.sync"'):
                return printed
            printed.append(line)

    def _failed(self, command):
        self.process.wait(timeout=10)
        self.err.flush()
        with open(self.err_path) as f:
            lines = [l for l in f.read().splitlines() if not l.startswith("REST")]
        recent = "; ".join(self.history[-6:])
        shown = int(os.environ.get("QV_ERR_LINES", "6"))
        raise ClientError("%s failed at %r (after: %s):\n  %s" %
                          (self.name, command, recent, "\n  ".join(lines[-shown:])))

    # --- what a test often needs

    def pref(self, key):
        return self.json("pref " + key)["value"]

    def state(self):
        return self.json("state")

    def text(self, node):
        return self.json("dump " + node).get("text", "")

    def active(self, node):
        """Whether `node` is active, without failing the client."""
        tree = self.json("dump")
        return _contains(tree["tree"], node) or _contains(tree["persistent"], node)

    def user_id(self):
        return self.pref("userId")

    def access_token(self):
        return self.pref("accessToken")

    def sign_in(self, identity):
        """From the splash through the social login as `identity` to the home screen, with the
        daily bonus taken and the challenge prompt closed."""
        self.do("wait 2.5", "tap LoginPanel/OnClick:0", "idle", "tap SignInAs:" + identity,
                "idle", "wait 0.5", "idle", "expect-active HomePanel")
        self.dismiss_home_popups()

    def dismiss_home_popups(self):
        if self.active("WatchAdsSuccessful"):
            self.do("tap OnOkayBtnClick", "idle")
        if self.active("challengePopUp"):
            self.do("tap ExitChallengePopUp")

    def solve_board(self, words_before_stop=None, pace=3):
        """Draws the selected word's answer on the letter pan until the board is complete, or
        until `words_before_stop` words are left. Each word takes `pace` seconds of game time."""
        size, solution, pan = self.puzzle()
        while True:
            order = [int(x) for x in self.pref("pan_word_indexes_v2_0_0_0").split("|")]
            board = self.json("dump board")
            cells = {c["name"]: c for c in board.get("children", [])}
            empty = [n for n in cells if solution[_index(n, size)] != "*" and not _value(cells[n])]
            if not empty:
                return
            word = sorted((n for n in cells if _selected(cells[n])),
                          key=lambda n: _index(n, size))
            if words_before_stop is not None and self._words_left(cells, solution, size) <= \
                    words_before_stop:
                return
            slot_of = {}
            for slot, token in enumerate(order):
                slot_of.setdefault(pan[token], []).append(slot)
            slots = [str(slot_of[solution[_index(n, size)]].pop(0)) for n in word]
            self.do("draw " + " ".join(slots), "wait %g" % pace)

    def _words_left(self, cells, solution, size):
        """Across and down runs of two or more cells that still have an empty cell."""
        left = 0
        for across in (True, False):
            for line in range(size):
                run = []
                for k in range(size + 1):
                    r, c = (line, k) if across else (k, line)
                    if k < size and solution[r * size + c] != "*":
                        run.append("%d-%d" % (r + 1, c + 1))
                        continue
                    if len(run) > 1 and any(not _value(cells[n]) for n in run):
                        left += 1
                    run = []
        return left

    def puzzle(self):
        """The board's puzzle (grid size, solution tokens, pan tokens) from the topic's file."""
        import xml.etree.ElementTree as ET
        state = self.state()
        topic = state["currentTopicIndex"]
        files = sorted(f for f in os.listdir(os.path.join(ROOT, "content", "puzzles"))
                       if f.startswith("%02d-" % topic))
        tree = ET.parse(os.path.join(ROOT, "content", "puzzles", files[0]))
        level = tree.getroot().findall(".//crossword_puzzle")[state["challengePuzzleNumber"]]
        grid = level.find("grid")
        return int(grid.get("size")), tokens(grid.text), tokens(level.find("letters").text)

    def restart(self, between=None):
        """Quits the game and starts it again on the same data folder; `between` runs while it
        is closed."""
        self._stop()
        if between is not None:
            between()
        self._start()

    def quit(self):
        self._stop()
        shutil.rmtree(self.data, ignore_errors=True)

    def _stop(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.close()
            except BrokenPipeError:
                pass
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.err.close()


def _contains(tree, name):
    if tree.get("name") == name:
        return True
    return any(_contains(child, name) for child in tree.get("children", []))


def _index(cell, size):
    row, column = cell.split("-")
    return (int(row) - 1) * size + int(column) - 1


def _value(cell):
    return any(k.get("name") == "valueText" and k.get("text") for k in cell.get("children", []))


def _selected(cell):
    return any(k.get("name") == "glow" for k in cell.get("children", []))
