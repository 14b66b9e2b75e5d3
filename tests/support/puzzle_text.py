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
