#!/usr/bin/env python3
"""Writes the tutorial scenarios from the shipped puzzle files:

  tutorial_first_run.scenario       a fresh install plays the whole tutorial, then a normal board
  tutorial_skip.scenario            Skip (or the back key) at every stage; later boards restore
                                    saved progress and show given letters
  tutorial_settings_replay.scenario replays from Settings keep a saved level 1
  tutorial_maths.scenario           the Maths tutorial from Home's Maths button

It asks quorvelle-sim (on the seed the scenario runner uses) which word the board selects at
each point and where the pan shows its letters. Run it again whenever level 1 of
content/puzzles/05-english-easy.xml or 09-maths-easy.xml changes:

    tests/crossword/make_tutorial_scenarios.py build/<dir>/app/quorvelle-sim
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from puzzle_text import (ROOT, TO_HOME, board_state, cell_name, puzzle,  # noqa: E402
                         run_sim, slots_for)

SCENARIOS = os.path.join(ROOT, "tests/scenarios")
GENERATED = "# Written by tests/crossword/make_tutorial_scenarios.py from the shipped puzzle files."

# The library's check: the bar, then the tutorial board and its first panel.
BAR_TO_BOARD = [
    "idle", "wait 0.5",
    "expect-active CheckTutorial",
    "wait 1.5", "idle", "wait 0.5", "idle",
    "expect-active firstPanel",
    "expect-active SkipTutorial",
    "expect-text levelText LEVEL 1",
]
BOARD_OPENS = ["idle", "wait 1", "idle", "wait 1.5"]
PAN_ORDER = "pref pan_word_indexes_v2_0_0_0"

# The stages in order, each with the lines that reach it from the one before.
STAGES = [
    ("first panel", []),
    ("second panel", ["tap firstPanelButton", "expect-active secondPanel"]),
    ("demonstration", ["tap secondPanelButton", "wait 0.5", "expect-active hand"]),
    ("fourth panel", ["wait 12", "expect-active fourthPanel"]),
    ("first tap", ["tap fourthPanelButton", "expect-active mask",
                   "expect-text tapHint Tap the cell the hand points to", "expect-active Blocker1"]),
    ("second tap", ["cell 6-6", "expect-active Blocker2", "expect-inactive Blocker1"]),
    ("closing panel", ["cell 5-7", "wait 0.6", "expect-active thirdPanel"]),
]
TUTORIAL_PARTS = ["firstPanel", "secondPanel", "fourthPanel", "thirdPanel", "mask", "Blocker1",
                  "Blocker2", "hand", "tapHint", "SkipTutorial"]


def lines_to(stage):
    out = []
    for name, steps in STAGES:
        out += steps
        if name == stage:
            return out
    raise KeyError(stage)


def state(prefix, file_name="05-english-easy.xml"):
    """The pan order, the selected word and the shown values after `prefix`."""
    key, board = run_sim([prefix + [PAN_ORDER, "dump board"]])
    order = [int(x) for x in key["value"].split("|")]
    selected, shown = board_state(board)
    return order, selected, shown


def draw_selected(prefix, file_name="05-english-easy.xml"):
    """The lines that draw the word selected after `prefix`, and the cells it fills."""
    level = puzzle(file_name, 0)
    order, selected, _ = state(prefix, file_name)
    size = level["size"]
    tokens = [level["cells"][(int(n.split("-")[0]) - 1) * size + int(n.split("-")[1]) - 1]
              for n in selected]
    return ["draw " + " ".join(slots_for(tokens, order, level["pan"])), "wait 3"], selected


def expect_values(shown):
    return [f"expect-text {n}/valueText {v}" for n, v in sorted(shown.items())]


def write(name, lines):
    with open(os.path.join(SCENARIOS, name), "w") as f:
        f.write("\n".join(lines) + "\n")


def first_run():
    level = puzzle("05-english-easy.xml", 0)
    start = TO_HOME + ["tap HomePanel/OnClick:0"] + BAR_TO_BOARD
    _, first_word, _ = state(start)
    full = start + lines_to("closing panel") + [
        "expect-text thirdPanel/text continue filling \\n the next words",
        "tap thirdPanelButton",
    ] + [f"expect-inactive {p}" for p in TUTORIAL_PARTS]
    draw, word = draw_selected(full)
    _, _, shown = state(full + draw)
    size = level["size"]
    demo_checks = [f"expect-text {n}/valueText {level['cells'][(int(n.split('-')[0]) - 1) * size + int(n.split('-')[1]) - 1]}"
                   for n in first_word]
    write("tutorial_first_run.scenario", [
        "# A fresh install plays the whole tutorial: the library's first visit shows the bar, then",
        "# level 1 of English Easy with the tutorial's panels; the hand draws the selected word on",
        "# the pan and the board fills it in; the player taps the two cells the hand shows; the",
        "# closing panel's button leaves a normal board, on which the next word is drawn and saved",
        "# and the back key asks to leave.",
        GENERATED,
    ] + start + lines_to("fourth panel") + demo_checks + [
        "# nothing is saved while the tutorial runs",
        "pref gamestaten",
    ] + lines_to("closing panel")[len(lines_to("fourth panel")):] + [
        "expect-text thirdPanel/text continue filling \\n the next words",
        "tap thirdPanelButton",
    ] + [f"expect-inactive {p}" for p in TUTORIAL_PARTS] + [
        "# a normal board",
    ] + draw + expect_values(shown) + [
        "pref gamestaten",
        "back",
        "expect-active ExitConfirmation",
        "tap OnExitNoBtnClick",
        "expect-inactive ExitConfirmation",
    ])


def skip_everywhere():
    given_level = puzzle("05-english-easy.xml", 2)
    given = sorted(given_level["given"])
    given_checks = [f"expect-text {cell_name(k, given_level['size'])}/valueText "
                    f"{given_level['cells'][k]}" for k in given]
    lines = [
        "# Skip at every stage of a first-run tutorial (the skip button, or the back key at two of",
        "# them): the tutorial's parts go, the board plays on as a normal one and saves the word",
        "# drawn next; reopened, the level restores it, and level 3 shows its given letters.",
        GENERATED,
    ] + TO_HOME
    prefix = list(TO_HOME)
    for k, (stage, _) in enumerate(STAGES):
        how = "back" if stage in ("fourth panel", "second tap") else "tap SkipTutorial"
        opening = (["tap HomePanel/OnClick:0"] if k == 0 else
                   ["del-pref TutorialPlayer", "scene library"]) + BAR_TO_BOARD
        skipped = prefix + opening + lines_to(stage) + [how, "wait 2.2"]
        draw, _ = draw_selected(skipped)
        _, _, shown = state(skipped + draw)
        reopen = ["set-pref sim.level int 0", "scene SimPlay"] + BOARD_OPENS
        level3 = ["set-pref sim.level int 2", "scene SimPlay"] + BOARD_OPENS
        part = [f"# skipped at the {stage}" + (" (back key)" if how == "back" else "")] + opening + \
            lines_to(stage) + [how, "wait 2.2"] + \
            [f"expect-inactive {p}" for p in TUTORIAL_PARTS] + draw + expect_values(shown) + \
            ["# the level again: restored"] + reopen + expect_values(shown) + \
            ["# a level with given letters shows them"] + level3 + given_checks
        lines += part
        prefix += part[1:]
    write("tutorial_skip.scenario", lines)


def settings_replay():
    start = ["set-pref TutorialPlayer string true"] + TO_HOME + [
        "set-pref sim.level int 0", "scene SimPlay"] + BOARD_OPENS
    first, _ = draw_selected(start)
    second, _ = draw_selected(start + first)
    saved = start + first + second
    _, _, shown = state(saved)
    to_tutorial = ["scene 1", "idle", "wait 1", "idle", "expect-active HomePanel",
                   "tap HomePanel/OnClick:2", "expect-active SettingsScreen", "tap OpenTutorial",
                   "idle"] + BAR_TO_BOARD
    reopen = ["set-pref sim.level int 0", "scene SimPlay"] + BOARD_OPENS
    write("tutorial_settings_replay.scenario", [
        "# A returning player with level 1 of English Easy half solved replays the tutorial from",
        "# Settings: the tutorial board starts blank and saves nothing; its closing panel says",
        "# \"tutorial completed\" and goes back to Home with Settings open; the saved level 1 is",
        "# still there. A second replay, skipped during the demonstration, keeps it too.",
        GENERATED,
    ] + saved + ["pref gamestaten"] + to_tutorial + lines_to("closing panel") + [
        "expect-text thirdPanel/text tutorial \\n completed",
        "tap thirdPanelButton",
        "idle", "wait 1", "idle",
        "expect-active HomePanel",
        "expect-active SettingsScreen",
        "pref SettingsTutorial",
        "tap OnClickClose",
        "# the saved level 1 is kept",
    ] + reopen + expect_values(shown) + [
        "# replayed again and skipped while the hand draws",
    ] + to_tutorial + lines_to("demonstration") + [
        "tap SkipTutorial",
        "idle", "wait 1", "idle",
        "expect-active HomePanel",
        "expect-active SettingsScreen",
        "tap OnClickClose",
    ] + reopen + expect_values(shown))


def maths():
    file_name = "09-maths-easy.xml"
    level = puzzle(file_name, 0)
    start = TO_HOME + ["tap HomePanel/OnClick:1"] + BAR_TO_BOARD + [
        "expect-text topicText : Maths Easy",
        "expect-active firstPanel/mathsText",
        "expect-inactive firstPanel/text",
    ]
    _, first_word, _ = state(start)
    size = level["size"]
    tokens = [level["cells"][(int(n.split("-")[0]) - 1) * size + int(n.split("-")[1]) - 1]
              for n in first_word]
    full = start + lines_to("closing panel") + ["tap thirdPanelButton", "wait 1.5"]
    # The selected answers' open cells typed on the digit keys, each number whole (typing starts
    # at the first open cell and steps over filled ones), until a two-digit number was typed.
    typing, checks, two_digits = [], [], False
    for _ in range(6):
        _, selected, shown = state(full + typing)
        open_cells = [n for n in selected if n not in shown]
        if two_digits or not open_cells:
            break
        for n in open_cells:
            t = level["cells"][(int(n.split("-")[0]) - 1) * size + int(n.split("-")[1]) - 1]
            typing += [f"key {d}" for d in t] + (["key OK"] if len(t) == 1 else [])
            checks.append(f"expect-text {n}/valueText {t}")
            two_digits = two_digits or len(t) == 2
        typing.append("wait 1")
    assert two_digits, "no answer with a two-digit number near the start of the level"

    write("tutorial_maths.scenario", [
        "# The Maths tutorial: a new player's first Maths topic gets it on level 1 of Maths Easy;",
        f"# the hand draws the {len(tokens)} numbers of the first answer; after the tutorial the",
        "# next answer is typed on the digit keys, each number committed whole.",
        GENERATED,
    ] + start + lines_to("fourth panel") + [
        f"expect-text {n}/valueText {t}" for n, t in zip(first_word, tokens)
    ] + lines_to("closing panel")[len(lines_to("fourth panel")):] + [
        "tap thirdPanelButton",
        "expect-inactive SkipTutorial",
    ] + ["wait 1.5"] + typing + checks)
    assert len(tokens) == 5, tokens


def screenshots():
    """The screenshot script of every stage (SHOTS stands for the folder), word and Maths."""
    shots = {
        "first panel": "tutorial-first-panel",
        "second panel": "tutorial-second-panel",
        "fourth panel": "tutorial-fourth-panel",
        "first tap": "tutorial-first-tap",
        "second tap": "tutorial-second-tap",
        "closing panel": "tutorial-closing-panel",
    }
    lines = ["# The tutorial's stages as the offscreen renderer draws them (see",
             "# docs/screenshots/make-tutorial-quiz-screenshots.sh).", GENERATED] + TO_HOME + [
        "tap HomePanel/OnClick:0", "idle", "wait 0.8", "screenshot SHOTS/tutorial-loading.png",
        "wait 1.2", "idle", "wait 0.5", "idle"]
    for stage, steps in STAGES:
        lines += steps
        if stage == "demonstration":
            lines += ["wait 1", "screenshot SHOTS/tutorial-demonstration.png"]
        if stage in shots:
            lines += ["wait 0.8" if stage in ("first tap", "second tap") else "wait 0.1",
                      f"screenshot SHOTS/{shots[stage]}.png"]
    lines += ["tap thirdPanelButton", "wait 1", "screenshot SHOTS/tutorial-ended.png",
              "# the Maths variant", "del-pref TutorialPlayer", "tap OnClickPause",
              "tap HomeButtonClick", "tap OnExitYesBtnClick", "idle", "wait 1", "idle",
              "tap HomePanel/OnClick:1"] + BAR_TO_BOARD + [
        "screenshot SHOTS/tutorial-maths-first-panel.png"] + lines_to("demonstration") + [
        "wait 2.5", "screenshot SHOTS/tutorial-maths-demonstration.png"]
    with open(os.path.join(ROOT, "tests/crossword/tutorial_screenshots.scenario"), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    screenshots()
    first_run()
    skip_everywhere()
    settings_replay()
    maths()


if __name__ == "__main__":
    main()
