#!/usr/bin/env python3
"""Renders the challenge screens (540 x 960) in both themes into this folder: the wager panel,
the random-opponent search, the inbox, the invitations on the friends panel, the banner, and both
result screens.

    docs/screenshots/make-challenge-screenshots.py QUORVELLE_SIM QUORVELLE_SERVER

Asha and Bilal play one challenge against a server of their own (tests/challenges/harness.py):
Asha challenges Bilal, Bilal beats her time, and each sees the result."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "challenges"))
from harness import Client, Server  # noqa: E402


def shots(sim, server, theme):
    def shot(player, name):
        player.do("screenshot " + os.path.join(HERE, "challenge-%s-%s.png" % (name, theme)))

    def client(name, seed):
        c = Client(sim, server, name, seed=seed)
        if theme == "theme2":  # the second theme, bought earlier, is read at the start
            c.do("set-pref SecondThemeOpened int 1", "set-pref ChoosenTheme string Theme2")
        return c

    bilal, asha = client("bilal", 11), client("asha", 7)
    try:
        bilal.sign_in("Bilal")
        asha.sign_in("Asha")
        friends = ["tap OnClick:7", "wait 1.1", "idle", "wait 1.1", "idle"]
        # The search finds Bilal (he has played a level).
        asha.do(*friends, "tap OnNextButtonClick", "tap OnClick:100", "tap OnNextBtnClick",
                "idle", "wait 0.5", "idle", "tap OnLoadMagazineContent:5", "idle", "wait 0.5",
                "idle")
        shot(asha, "search")
        asha.do("tap ChooseRandomPlayer/Cancel", "tap ExitPopUp", "tap OnBackButtonClick",
                "idle", "wait 0.5", "idle")
        # The wager panel, 500 chosen, then the challenge itself.
        asha.do(*friends, "tap FriendListItemHandler:%s/OnChallengeBtnClick" % bilal.user_id(),
                "tap OnClick:500", "wait 0.3")
        shot(asha, "wager")
        asha.do("tap OnNextBtnClick", "idle", "wait 0.5", "idle", "tap OnLoadMagazineContent:5",
                "idle", "wait 0.5", "idle")
        asha.solve_board()
        time = int(asha.state()["ChallengeTime"])
        asha.do("idle", "tap challengeCompletedPopup/OnBtnClick", "idle", "wait 0.5", "idle")
        # Bilal's inbox, then the banner, from which he accepts.
        bilal.do("tap OnClick:4", "idle", "wait 0.3", "idle")
        shot(bilal, "inbox")
        # The invitation on his friends panel too.
        bilal.do("back", *friends, "idle", "wait 0.3")
        shot(bilal, "invitations")
        bilal.do("tap OnBackBtnCLick", "screen InGameNotification", "await backGroundImage 5", "wait 0.5",
                 "idle")
        shot(bilal, "banner")
        bilal.do("tap Accept", "idle", "wait 0.5", "idle")
        server.advance(time)
        bilal.solve_board(pace=1)
        bilal.do("idle", "tap ReceiverChallengePopup/OnBtnClick", "idle", "wait 0.5", "idle")
        shot(bilal, "result-game")
        # Asha reads hers from her banner.
        asha.do("screen InGameNotification", "await backGroundImage 5", "tap backGroundImage",
                "idle", "wait 0.5", "idle")
        shot(asha, "result")
    finally:
        asha.quit()
        bilal.quit()


def main():
    sim, server_binary = sys.argv[1:3]
    for theme in ("theme1", "theme2"):
        with Server(server_binary) as server:
            # Bilal has played a level, so a random search can find him.
            bilal = Client(sim, server, "bilal-first", seed=3)
            bilal.sign_in("Bilal")
            server.ok("coin.save", bilal, topic_id=6, level_id=1, mode_id=0, coin=250)
            bilal.quit()
            shots(sim, server, theme)
    print("screenshots written to " + HERE)


if __name__ == "__main__":
    main()
