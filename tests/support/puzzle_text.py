"""Reading puzzle files the way the game does, for the scripts that write scenarios."""
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def sim_path():
    """quorvelle-sim from the first command-line argument, or the make test build."""
    return sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/test/app/quorvelle-sim")


def tokens(text):
    """Cell or pan tokens: "#" takes the next two characters as one token; a "!" (a given letter)
    only marks the token after it, so it is skipped."""
    out, i = [], 0
    while i < len(text):
        if text[i] == "!":
            i += 1
            continue
        if text[i] == "#":
            out.append(text[i + 1:i + 3])
            i += 3
        else:
            out.append(text[i])
            i += 1
    return out


# A fresh install from the splash to the home screen: the login screen, the guest login, and
# the first day's bonus closed.
TO_HOME = [
    "idle", "wait 3", "idle",
    "expect-active LoginPanel",
    "tap LoginPanel/OnClick:1",
    "idle", "wait 2", "idle",
    "tap OnOkayBtnClick",
    "expect-active HomePanel",
]


def puzzle(file_name, index):
    """Level `index` (0-based) of a shipped topic file: its side, cell tokens, pan tokens and
    solid marker, and which cells are given letters."""
    import xml.etree.ElementTree as ET
    tree = ET.parse(os.path.join(ROOT, "content/puzzles", file_name))
    p = tree.getroot().findall(".//crossword_puzzle")[index]
    grid = p.find("grid")
    text = grid.text
    given, k, i = set(), 0, 0
    while i < len(text):  # which tokens carry the "!" mark
        if text[i] == "!":
            given.add(k)
            i += 1
            continue
        i += 3 if text[i] == "#" else 1
        k += 1
    return {"size": int(grid.get("size")), "cells": tokens(text), "pan": tokens(p.find("letters").text),
            "solid": grid.get("solid"), "given": given}


def cell_name(index, size):
    return f"{index // size + 1}-{index % size + 1}"


def run_sim(parts, seed=7):
    """Runs the script parts (lists of lines) one after the other on one fresh data folder, as
    restarts of one installation, and returns the JSON lines the last one printed."""
    import json
    import subprocess
    import tempfile
    with tempfile.TemporaryDirectory() as data:
        outputs = []
        for lines in parts:
            with tempfile.NamedTemporaryFile("w", suffix=".scenario", delete=False) as f:
                f.write("\n".join(lines) + "\n")
                name = f.name
            try:
                out = subprocess.run([sim_path(), "--seed", str(seed), "--data-dir", data,
                                      "--script", name], capture_output=True, text=True,
                                     timeout=600)
            finally:
                os.unlink(name)
            if out.returncode != 0:
                sys.exit("quorvelle-sim failed:\n" + out.stderr[-3000:])
            outputs = [json.loads(l) for l in out.stdout.splitlines() if l.startswith("{")]
        return outputs


def board_state(dump):
    """From `dump board`: the selected word's cells (those with a glow) in reading order, and the
    value each cell shows."""
    cells = {c["name"]: c for c in dump.get("children", [])}

    def order(name):
        r, c = name.split("-")
        return (int(r), int(c))
    selected = sorted((n for n, c in cells.items()
                       if any(k.get("name") == "glow" for k in c.get("children", []))), key=order)
    shown = {}
    for n, c in cells.items():
        for k in c.get("children", []):
            if k.get("name") == "valueText" and k.get("text"):
                shown[n] = k["text"]
    return selected, shown


def slots_for(word_tokens, order, pan):
    """The pan slots that show `word_tokens` in order, for a pan order (slot p shows token
    order[p]); each slot is used once."""
    free = list(range(len(order)))
    out = []
    for t in word_tokens:
        slot = next(p for p in free if pan[order[p]] == t)
        free.remove(slot)
        out.append(str(slot))
    return out
