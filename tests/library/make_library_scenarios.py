#!/usr/bin/env python3
"""Writes the library scenarios that play a level (tests/scenarios/library_progress.scenario,
library_last_level.scenario and library_resume.scenario) from the shipped puzzle files. A level
is solved on the board's keyboard: each cell of the solution is tapped and its letter typed, in
reading order. The resume scenario draws one word on the letter pan instead (saved progress
keeps drawn words), so the script first asks quorvelle-sim for the pan order of a fresh install.
Run it again whenever the puzzle files change:

    tests/library/make_library_scenarios.py build/<dir>/app/quorvelle-sim
"""
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from puzzle_text import ROOT, sim_path, tokens  # noqa: E402
from puzzle_text import TO_HOME as FRESH_TO_HOME  # noqa: E402

SIM = sim_path()
SCENARIOS = os.path.join(ROOT, "tests/scenarios")

# A fresh install from the splash to the home screen of a player who has seen the tutorial (it
# has scenarios of its own).
TO_HOME = ["set-pref TutorialPlayer string true"] + FRESH_TO_HOME
# From the home screen's play button to the topics.
TO_LIBRARY = ["tap HomePanel/OnClick:0", "idle", "wait 1", "idle", "expect-active magazinesPanel"]
# A board opening: the scene, its answers, and the first selection a second later.
BOARD_OPENS = ["idle", "wait 1", "idle", "wait 1.5"]


def puzzles(file_name):
    tree = ET.parse(os.path.join(ROOT, "content/puzzles", file_name))
    return tree.getroot().findall(".//crossword_puzzle")


def cells(puzzle):
    """(name, token) of every open cell, in reading order."""
    grid = puzzle.find("grid")
    size, solid = int(grid.get("size")), grid.get("solid")
    out = []
    for k, token in enumerate(tokens(grid.text)):
        if token != solid:
            out.append((f"{k // size + 1}-{k % size + 1}", token))
    return out


def type_level(puzzle):
    lines = []
    for name, token in cells(puzzle):
        lines += [f"cell {name}", f"key {token}"]
    return lines + ["wait 3", "idle"]


def title(puzzle):
    return puzzle.find("title").text


def write(name, lines):
    with open(os.path.join(SCENARIOS, name), "w") as f:
        f.write("\n".join(lines) + "\n")


def progress():
    easy = puzzles("05-english-easy.xml")
    medical = puzzles("01-medical.xml")
    write("library_progress.scenario", [
        "# The unlock rule through play: level 1 of English Easy opened from the library and",
        "# solved on the keyboard, the next level, back to Home by the board's exit question; then",
        "# level 1 shows completed and offers the mode choice, level 2 is open and starts at once,",
        "# level 3 stays locked. A topic opened after that path shows only its own levels.",
        "# Written by tests/library/make_library_scenarios.py from the shipped puzzle files.",
    ] + TO_HOME + TO_LIBRARY + [
        "tap OnLoadMagazineContent:5",
        "idle",
        "expect-text progressText 0 of 32 levels completed",
        "tap 1",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 1",
        "expect-text topicText : English Easy",
        "expect-text modeText NORMAL",
    ] + type_level(easy[0]) + [
        "expect-active LevelClearPopUp",
        "expect-text resultText YOU WON",
        "# the next level",
        "tap OnClickLibrary",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 2",
        "# home by the exit question, which keeps the loader's list of this topic",
        "tap OnClickPause",
        "tap HomeButtonClick",
        "tap OnExitYesBtnClick",
        "idle", "wait 1", "idle",
        "expect-active HomePanel",
    ] + TO_LIBRARY + [
        "tap OnLoadMagazineContent:5",
        "idle",
        "expect-text progressText 1 of 32 levels completed",
        "expect-active 1/normalModeImage",
        "expect-inactive 1/commonBg",
        "expect-text 1/numberDisplay 1",
        "expect-active 2/commonBg",
        "expect-inactive 2/levelLocked",
        "expect-text 2/numberDisplay 2",
        "expect-active 3/levelLocked",
        "expect-inactive 3/numberDisplay",
        "# a completed level offers the mode choice; its close button and the back key close it",
        "tap 1",
        "expect-active selectionPanel",
        "tap ExitSelectionPanel",
        "expect-inactive selectionPanel",
        "tap 1",
        "back",
        "expect-inactive selectionPanel",
        "expect-active puzzlesPanel",
        "tap 1",
        "tap SelectModeOfPlay:1",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 1",
        "expect-text modeText MEMORY",
        "tap OnClickPause",
        "tap HomeButtonClick",
        "tap OnExitYesBtnClick",
        "idle", "wait 1", "idle",
    ] + TO_LIBRARY + [
        "# the next level starts in normal mode without a choice",
        "tap OnLoadMagazineContent:5",
        "idle",
        "tap 2",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 2",
        "expect-text modeText NORMAL",
        "tap OnClickPause",
        "tap HomeButtonClick",
        "tap OnExitYesBtnClick",
        "idle", "wait 1", "idle",
    ] + TO_LIBRARY + [
        "# another topic: its own 32 levels, not English Easy's behind them",
        "tap OnLoadMagazineContent:1",
        "idle",
        "expect-text currentName Medical",
        f"expect-text 1/nameDisplay {title(medical[0])}",
        f"expect-text 32/nameDisplay {title(medical[31])}",
        "expect-text progressText 0 of 32 levels completed",
        "expect-inactive 2/numberDisplay",
        "tap 1",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 1",
        "expect-text topicText : Medical",
    ])


def last_level():
    easy = puzzles("05-english-easy.xml")
    write("library_last_level.scenario", [
        "# The last level of a topic: the next-level button shows the end-of-topic panel and,",
        "# for a first completion, the congratulation above it, whose button opens the library.",
        "# The sim opens level 32 of English Easy directly and the level is solved on the",
        "# keyboard; the server refuses the reward of a level it has not unlocked, so the device",
        "# judges the completion itself: a first one. (The end-of-topic panel's own button, Home,",
        "# is tested in tests/library/EndOfTopicTest.cpp.)",
        "# Written by tests/library/make_library_scenarios.py from the shipped puzzle files.",
        "set-pref sim.level int 31",
        "scene SimPlay",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 32",
    ] + type_level(easy[31]) + [
        "expect-active LevelClearPopUp",
        "tap OnClickLibrary",
        "expect-inactive LevelClearPopUp",
        "expect-active AllLevelClear",
        "expect-text AllLevelClear/header YOU HAVE COMPLETED ALL LEVELS OF English Easy",
        "expect-active AllLevelCompleteManager",
        "expect-text message1 You have completed all levels in English Easy",
        "idle",
        "tap LaodTopicsScene",
        "idle", "wait 1", "idle",
        "expect-active magazinesPanel",
    ])


def pan_order():
    """Slot p of the pan shows token entry p of this list on a fresh install."""
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "order.scenario")
        with open(script, "w") as f:
            f.write("\n".join(["scene SimPlay"] + BOARD_OPENS[:3] +
                              ["pref pan_word_indexes_v2_0_0_0"]) + "\n")
        out = subprocess.run([SIM, "--seed", "7", "--data-dir", os.path.join(data, "d"),
                              "--script", script], capture_output=True, text=True, timeout=120)
        if out.returncode != 0:
            sys.exit("quorvelle-sim failed:\n" + out.stderr[-2000:])
        line = next(l for l in out.stdout.splitlines() if l.startswith("{"))
        return [int(x) for x in json.loads(line)["value"].split("|")]


def resume():
    first = puzzles("09-maths-easy.xml")[0]
    size = int(first.find("grid").get("size"))
    solution = dict(cells(first))
    # The first across word of at least two cells: its cells, and the slots showing its tokens.
    word = []
    for r in range(1, size + 1):
        run = []
        for c in range(1, size + 2):
            if f"{r}-{c}" in solution:
                run.append(f"{r}-{c}")
                continue
            if len(run) >= 2:
                word = run
                break
            run = []
        if word:
            break
    pan = tokens(first.find("letters").text)
    order = pan_order()
    slot_of = {pan[token]: slot for slot, token in enumerate(order)}
    slots = " ".join(str(slot_of[solution[n]]) for n in word)
    write("library_resume.scenario", [
        "# A Maths level left after one word, resumed after a restart: the resume panel hands it",
        "# to the library, which opens it a second later as a Maths board (digits on the",
        "# keyboard) with the word back in its cells.",
        "# Written by tests/library/make_library_scenarios.py from the shipped puzzle files.",
    ] + TO_HOME + [
        "tap HomePanel/OnClick:1", "idle", "wait 1", "idle",
        "tap OnLoadMagazineContent:9",
        "idle",
        "tap 1",
    ] + BOARD_OPENS + [
        "expect-text topicText : Maths Easy",
        "expect-active keyboardDigits",
        f"cell {word[0]}",
        f"draw {slots}",
        "wait 3",
        f"expect-text {word[-1]}/valueText {solution[word[-1]]}",
        "#@restart",
        "idle", "wait 3", "idle",
        "tap LoginPanel/OnClick:1",
        "idle", "wait 2", "idle",
        "expect-active OnClickContinue",
        "tap OnClickContinue",
        "expect-text ButtonClick:0/buttonsText Maths Easy : 1",
        "tap ButtonClick:0",
        "idle",
        "# the library waits a second, covered, before it opens the saved level",
        "expect-active magazinesPanel",
        "expect-text CheckPreviousLevel/message Opening your saved level...",
        "wait 0.5",
        "expect-active CheckPreviousLevel",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 1",
        "expect-text topicText : Maths Easy",
        "expect-active keyboardDigits",
    ] + [f"expect-text {n}/valueText {solution[n]}" for n in word])


def screenshots():
    """The library's screens for docs/screenshots; tests/library/make-screenshots.sh plays it
    with SHOTS replaced by its output folder."""
    easy = puzzles("05-english-easy.xml")
    lines = [
        "# The library's screens as the offscreen renderer draws them (see make-screenshots.sh).",
        "# Written by tests/library/make_library_scenarios.py from the shipped puzzle files.",
        "# The second level's completion is followed by an advert; the development ad network",
        "# has none to give here, so the level's popup stays in front.",
        "ad-network house none fill 0",
    ] + TO_HOME + TO_LIBRARY + [
        "wait 0.5",
        "screenshot SHOTS/library-topics.png",
        "tap ShowDescription:7",
        "screenshot SHOTS/library-topic-description.png",
        "wait 0.3",
        "tap OnLoadMagazineContent:5",
        "idle",
        "screenshot SHOTS/library-levels-new-player.png",
        "tap 1",
    ] + BOARD_OPENS + type_level(easy[0]) + [
        "tap OnClickLibrary",
    ] + BOARD_OPENS + type_level(easy[1]) + [
        "tap LevelClearPopUp/LoadMemoryLevel",
    ] + BOARD_OPENS + type_level(easy[1]) + [
        "tap OnclickHome",
        "idle", "wait 1", "idle",
    ] + TO_LIBRARY + [
        "tap OnLoadMagazineContent:5",
        "idle",
        "screenshot SHOTS/library-levels.png",
        "tap 1",
        "screenshot SHOTS/library-mode-choice.png",
        "tap ExitSelectionPanel",
        "tap OnLoadLibraryMagazinesList",
        "screenshot SHOTS/library-topics-progress.png",
        "tap OnBackButtonClick",
        "idle", "wait 1", "idle",
        "tap HomePanel/OnClick:1",
        "idle", "wait 1", "idle",
        "wait 0.5",
        "screenshot SHOTS/library-maths-topics.png",
    ]
    with open(os.path.join(ROOT, "tests/library/screenshots.scenario"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    progress()
    last_level()
    resume()
    screenshots()
