#!/usr/bin/env python3
"""Writes tests/scenarios/crossword_level.scenario and crossword_resume.scenario from the shipped
English Easy file: it plays level 1 in quorvelle-sim word by word, reading which word the board
selects next and drawing that word through the slots where the pan shows its letters. Run it
again whenever content/puzzles/05-english-easy.xml changes:

    tests/crossword/make_level_scenario.py build/<dir>/app/quorvelle-sim
"""
import os
import sys
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from puzzle_text import ROOT, run_sim, tokens  # noqa: E402

START = ["scene SimPlay", "idle", "wait 1", "idle"]


def level_one():
    tree = ET.parse(os.path.join(ROOT, "content/puzzles/05-english-easy.xml"))
    p = tree.getroot().find(".//crossword_puzzle")
    grid = p.find("grid")
    return int(grid.get("size")), tokens(grid.text), tokens(p.find("letters").text)


def run(lines, before=None):
    """Runs `lines` on a fresh installation; with `before`, on one that ran `before` first."""
    return run_sim(([before] if before else []) + [lines])


def play(prefix, before=None, type_first=False):
    """The script lines that solve level 1 after `prefix`, word by word (the first word typed on
    the keyboard when `type_first`)."""
    size, solution, pan = level_one()
    script = []
    while True:
        key, board, clue = run(prefix + script + ["pref pan_word_indexes_v2_0_0_0",
                                                  "dump board", "dump clueDisplay"], before)
        order = [int(x) for x in key["value"].split("|")]
        slot_of = {}
        for slot, token in enumerate(order):
            slot_of.setdefault(pan[token], []).append(slot)
        cells = {c["name"]: c for c in board.get("children", [])}
        filled = all(any(k.get("name") == "valueText" and k.get("text") for k in
                         cells[n].get("children", []))
                     for n in cells if solution[index(n, size)] != "*")
        if filled:
            return script
        word = [n for n in cells if any(k.get("name") == "glow" for k in
                                        cells[n].get("children", []))]
        word.sort(key=lambda n: index(n, size))
        script.append("expect-text clueDisplay " + clue.get("text", ""))
        if type_first and not script[:-1]:
            empty = [n for n in word if not any(k.get("name") == "valueText" and k.get("text")
                                                for k in cells[n].get("children", []))]
            script += ["key " + solution[index(n, size)] for n in empty] + ["wait 2"]
            continue
        free = {t: list(s) for t, s in slot_of.items()}
        slots = [str(free[solution[index(n, size)]].pop(0)) for n in word]
        script += ["draw " + " ".join(slots), "wait 3"]


def index(name, size):
    r, c = (int(x) for x in name.split("-"))
    return (r - 1) * size + (c - 1)


def main():
    size, solution, pan = level_one()
    key = run(START + ["pref pan_word_indexes_v2_0_0_0"])[0]
    order = [int(x) for x in key["value"].split("|")]
    legend = " ".join(pan[t] for t in order)
    solve = play(START)
    first = next(n for n in (f"{r}-{c}" for r in range(1, size + 1) for c in range(1, size + 1))
                 if solution[index(n, size)] != "*")

    level = [
        "# One level from sign-in to the reward: English Easy level 1 solved word by word on the",
        "# letter pan, against the embedded server; a replay of the level pays nothing.",
        "# Written by tests/crossword/make_level_scenario.py from the shipped puzzle file.",
        "# The pan keeps the first order of a fresh install:",
        "#   slot  0 1 2 3 4 5 6 7 8 9",
        "#   token " + legend,
        "# The replay is the second completion, which an advert follows: here the development ad",
        "# network has none to give, so the level's popup stays in front.",
        "ad-network house none fill 0",
    ] + START + [
        "expect-text levelText LEVEL 1",
        "expect-text topicText : English Easy",
        "expect-text modeText NORMAL",
        "expect-text scoreText 1000",
        "expect-inactive LevelClearPopUp",
        "# a drawing of the wrong length changes nothing",
        "draw 0 1",
        "wait 1",
        f"expect-text {first}/valueText",
    ] + solve + [
        "idle",
        "expect-active LevelClearPopUp",
        "expect-text LevelClearPopUp/levelText Level 1",
        "expect-text resultText YOU WON",
        "expect-text coinText 250",
        "expect-active LevelClearPopUp/coinIcon",
        "expect-text typeText Normal : English Easy",
        "expect-text scoreText 1250",
        "# replay: the same level again, no reward",
        "tap LevelClearPopUp/OnClickRestart",
    ] + START[1:] + ["expect-text levelText LEVEL 1", "expect-text scoreText 1250"] + solve + [
        "idle",
        "expect-active LevelClearPopUp",
        "expect-text resultText continue playing next levels",
        "expect-inactive LevelClearPopUp/coinIcon",
        "expect-text scoreText 1250",
        "# on to level 2",
        "tap OnClickLibrary",
    ] + START[1:] + ["expect-text levelText LEVEL 2", "expect-text scoreText 1250"]
    with open(os.path.join(ROOT, "tests/scenarios/crossword_level.scenario"), "w") as f:
        f.write("\n".join(level) + "\n")

    # Saved progress across a restart: two words, a restart, the rest.
    two = solve[:6]
    board = run(START + two + ["dump board"])[0]
    solved = [c["name"] for c in board.get("children", [])
              if any(k.get("name") == "valueText" and k.get("text") for k in c.get("children", []))]
    rest = play(START + ["wait 1.5"], START + two, type_first=True)
    resume = [
        "# Saved progress across a restart: two words solved, the app closed, the level opened",
        "# again: the solved cells come back, the next word is typed on the keyboard and the rest",
        "# drawn on the pan.",
        "# Written by tests/crossword/make_level_scenario.py from the shipped puzzle file.",
    ] + START + two + ["#@restart"] + START + [
        f"expect-text {n}/valueText {solution[index(n, size)]}" for n in solved
    ] + ["# a second after opening, the board selects where play left off", "wait 1.5"] + rest + [
        "idle", "expect-text resultText YOU WON", "expect-text scoreText 1250"]
    with open(os.path.join(ROOT, "tests/scenarios/crossword_resume.scenario"), "w") as f:
        f.write("\n".join(resume) + "\n")


if __name__ == "__main__":
    main()
