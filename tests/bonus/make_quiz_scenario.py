#!/usr/bin/env python3
"""Writes tests/scenarios/bonus_quiz.scenario from the shipped content: levels 1 to 5 of English
Easy are typed on the board's keyboard, which offers the bonus quiz; it is played with right,
wrong and late answers from the first question set of content/BonusGame.json, and its credit is
tried offline first, then paid with Retry. A replay of level 5 offers nothing; levels 6 to 10
lead to the second quiz, which plays the second set. Run it again whenever the puzzle files or
the question resource change:

    tests/bonus/make_quiz_scenario.py build/<dir>/app/quorvelle-sim
"""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from puzzle_text import ROOT, cell_name, puzzle, run_sim  # noqa: E402

TOPIC_FILE = "05-english-easy.xml"
BOARD_OPENS = ["idle", "wait 1", "idle", "wait 1.5"]
RIGHT, WRONG = 10, 5


def type_level(index):
    """Every open cell that is not a given letter, tapped and typed in reading order."""
    level = puzzle(TOPIC_FILE, index)
    lines = []
    for k, token in enumerate(level["cells"]):
        if token != level["solid"] and k not in level["given"]:
            lines += [f"cell {cell_name(k, level['size'])}", f"key {token}"]
    return lines + ["wait 3", "idle"]


def button(question, right):
    """The answer button of the right option, or of a wrong one."""
    for k, option in enumerate(question["options"]):
        if option["iscorrect"] == right:
            return f"tap BonusGameBtnController:{k}"
    raise ValueError("a question without a right and a wrong option")


def main():
    with open(os.path.join(ROOT, "content/BonusGame.json")) as f:
        sets = json.load(f)["set"]
    first, second = sets[0]["questionList"], sets[1]["questionList"]
    assert len(first) >= 4, "the first set needs four questions for this scenario"

    start = ["set-pref sim.level int 0", "scene SimPlay"] + BOARD_OPENS
    # Every second completion is followed by an advert; here the development ad network has
    # none to give, so the level's popup stays in front.
    NO_ADVERTS = ["# Adverts after every second level: the ad network has none to give here.",
                  "ad-network house none fill 0"]
    balance = int(run_sim([start + ["dump scoreText"]])[0]["text"])

    lines = [
        "# The bonus quiz: levels 1 to 5 of English Easy typed on the keyboard; the first",
        "# completion of level 5 offers the quiz on the next-level button. Its first set is played",
        "# with right, wrong and late answers; the credit fails offline and keeps the results,",
        "# Retry pays the score through the server once, and level 6 opens with the balance. A",
        "# replay of level 5 offers nothing; levels 6 to 10 lead to the second quiz, which plays",
        "# the second set; the back key ends it.",
        "# Written by tests/bonus/make_quiz_scenario.py from the shipped puzzle files and quiz.",
    ] + NO_ADVERTS + start + [f"expect-text scoreText {balance}"]
    for index in range(5):
        lines += [f"# level {index + 1}"] + type_level(index) + [
            "expect-active LevelClearPopUp", "expect-text resultText YOU WON"]
        if index < 4:
            lines += ["tap OnClickLibrary"] + BOARD_OPENS
    balance += 5 * 250

    score, right, wrong = 0, 0, 0
    lines += [
        "# the quiz is offered instead of level 6",
        "tap OnClickLibrary",
        "expect-active playPanel",
        "expect-inactive LevelClearPopUp",
        "tap StartGame",
    ]
    for q, question in enumerate(first):
        lines += [f"expect-text questionNumber QUESTION {q + 1}",
                  f"expect-text questionText {question['questiontext']}"]
        if q == 1:
            lines += ["# a wrong answer", button(question, False), "wait 0.7"]
            score, wrong = score - WRONG, wrong + 1
        elif q == 2:
            lines += ["# too late", f"wait {question['completiontime'] + 0.5}"]
            score, wrong = score - WRONG, wrong + 1
        else:
            lines += [button(question, True), "wait 1.2"]
            score, right = score + RIGHT, right + 1
    lines += [
        "expect-active exitPanel",
        f"expect-text finalScore {score}",
        f"expect-text correctAttempt {right}",
        f"expect-text correctScore +{RIGHT * right}",
        f"expect-text wrongAttempt {wrong}",
        f"expect-text wrongScore -{WRONG * wrong}",
        "# offline the credit fails and the score stays",
        "network off",
        "tap AddCoins",
        "idle",
        "expect-active creditFailed",
        f"expect-text finalScore {score}",
        "network on",
        "tap Retry",
    ] + BOARD_OPENS + [
        "expect-text levelText LEVEL 6",
        f"expect-text scoreText {balance + score}",
        "# a replayed level 5 pays nothing and offers nothing",
        "set-pref sim.level int 4",
        "scene SimPlay",
    ] + BOARD_OPENS + type_level(4) + [
        "expect-text resultText continue playing next levels",
        "tap OnClickLibrary",
    ] + BOARD_OPENS + [
        "expect-inactive playPanel",
        "expect-text levelText LEVEL 6",
        f"expect-text scoreText {balance + score}",
    ]
    for index in range(5, 10):
        lines += [f"# level {index + 1}"] + type_level(index) + [
            "expect-text resultText YOU WON", "tap OnClickLibrary"]
        if index < 9:
            lines += BOARD_OPENS
    lines += [
        "# the second quiz plays the next set; the back key ends it at once",
        "expect-active playPanel",
        "tap StartGame",
        f"expect-text questionText {second[0]['questiontext']}",
        "back",
        "expect-active exitPanel",
        "expect-text finalScore 0",
        "expect-text AddCoins CONTINUE",
        "tap AddCoins",
    ] + BOARD_OPENS + ["expect-text levelText LEVEL 11"]
    with open(os.path.join(ROOT, "tests/scenarios/bonus_quiz.scenario"), "w") as f:
        f.write("\n".join(lines) + "\n")

    # The screenshots: offer, question, feedback on a wrong answer, results, failed credit.
    shots = ["# The bonus quiz as the offscreen renderer draws it (see",
             "# docs/screenshots/make-tutorial-quiz-screenshots.sh).",
             "# Written by tests/bonus/make_quiz_scenario.py from the shipped puzzle files and quiz.",
             ] + NO_ADVERTS + start
    for index in range(5):
        shots += type_level(index) + (["tap OnClickLibrary"] + BOARD_OPENS if index < 4 else [])
    shots += [
        "tap OnClickLibrary", "wait 0.3", "screenshot SHOTS/quiz-offer.png",
        "tap StartGame", "wait 3", "screenshot SHOTS/quiz-question.png",
        button(first[0], False), "screenshot SHOTS/quiz-feedback.png", "wait 0.7",
        button(first[1], True), "wait 1.2",
    ]
    for question in first[2:]:
        shots += [button(question, True), "wait 1.2"]
    shots += ["wait 0.3", "screenshot SHOTS/quiz-results.png", "network off", "tap AddCoins",
              "idle", "screenshot SHOTS/quiz-credit-failed.png"]
    with open(os.path.join(ROOT, "tests/bonus/quiz_screenshots.scenario"), "w") as f:
        f.write("\n".join(shots) + "\n")


if __name__ == "__main__":
    main()
