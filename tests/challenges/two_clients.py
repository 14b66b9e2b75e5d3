#!/usr/bin/env python3
"""Head-to-head challenges between two real clients: one quorvelle-server and two quorvelle-sim
processes against it, signed in as Asha and Bilal, friends in the development social network.
Each case is one ctest case:

    two_clients.py QUORVELLE_SIM QUORVELLE_SERVER CASE

Balances and challenge counters are read from the server. Asha and Bilal each start with 1000
coins and take the day's bonus of 250 on their first home screen. Each player hears of the
other's moves from the server's push channel: the banner drops in with no action of the player's
own.
"""
import sys
import time

from harness import Client, Server

START = 1250  # 1000 coins of a new account and the daily bonus


class Players:
    def __init__(self, sim, server):
        self.server = server
        self.asha = Client(sim, server, "asha", seed=7)
        self.bilal = Client(sim, server, "bilal", seed=11)
        # Bilal first, so that Asha's friend list finds his account.
        self.bilal.sign_in("Bilal")
        self.asha.sign_in("Asha")

    def close(self):
        self.asha.quit()
        self.bilal.quit()

    def coins(self, player):
        return self.server.detail(player)["totalCoin"]

    def counters(self, player):
        d = self.server.detail(player)
        return (d["total_challenge_played"], d["total_challenge_won"], d["total_challenge_lost"],
                d["total_challenge_draw"])


def expect(what, got, want):
    if got != want:
        raise AssertionError("%s: expected %r, found %r" % (what, want, got))


def open_friends(player):
    player.do("tap OnClick:7", "wait 1.1", "idle", "wait 1.1", "idle",
              "expect-active FriendListPanel", "expect-inactive LoadingPanel")


def send_challenge(p, wager, topic=5, pace=3, bilal_id=None):
    """Asha challenges Bilal (user `bilal_id`, read from his game when not given) from her friend
    list for `wager` on `topic` and finishes the board. Returns the challenge's id and her time."""
    asha, bilal = p.asha, p.bilal
    before = p.coins(asha)
    open_friends(asha)
    asha.do("tap FriendListItemHandler:%s/OnChallengeBtnClick" % (bilal_id or bilal.user_id()),
            "expect-active WagerPanel",
            "expect-text _challengeFriendText you will be challenging \\nBilal",
            "tap OnClick:%d" % wager, "tap OnNextBtnClick", "idle", "wait 0.5", "idle",
            "expect-text magazinesPanel/subtitle Pick the topic of your challenge",
            "tap OnLoadMagazineContent:%d" % topic, "idle", "wait 0.5", "idle",
            "expect-active GridManager", "expect-active ExitChallenge",
            "expect-inactive OnHintBtnClick")
    asha.solve_board(pace=pace)
    asha.do("idle", "expect-active challengeCompletedPopup",
            "expect-text challengeCompletedPopup/timerCaption Your time",
            "expect-text challengeCompletedPopup/wagerText %d" % wager,
            "expect-text challengeCompletedPopup/_messageText "
            "waiting for your opponent to complete the challenge")
    state = asha.state()
    sent = asha.pref("lastChallengeId")
    expect("the challenge went", sent > 0, True)
    expect("Asha's stake is held", p.coins(asha), before - wager)
    asha.do("tap challengeCompletedPopup/OnBtnClick", "idle", "wait 0.5", "idle",
            "expect-active HomePanel")
    expect("back home out of challenge mode", asha.state()["isChallengeMode"], False)
    return sent, int(state["ChallengeTime"]), state


def show_banner(player, expect_text=None, since=None):
    """Waits, in real time, for the banner a push message opens, and returns the seconds since
    `since` (a time.monotonic() reading; default: the start of the wait). The player does nothing
    meanwhile; the push usually lands within a second, and the wait is generous so that a loaded
    machine does not fail the test."""
    started = time.monotonic() if since is None else since
    player.do("await backGroundImage 10")
    waited = time.monotonic() - started
    if expect_text is not None:
        player.do("expect-text " + expect_text)
    return waited


def pushes(player, kind=None):
    """The push messages that reached the player's game, optionally only those of one type."""
    messages = player.json("push")["messages"]
    return [m for m in messages if kind is None or m["data"].get("notification_type") == str(kind)]


def accept_from_banner(p, challenge_time):
    bilal = p.bilal
    bilal.do("tap Accept", "idle", "wait 0.5", "idle", "expect-active GridManager")
    state = bilal.state()
    expect("Bilal answers that challenge", state["ChallengeID"] > 0, True)
    expect("against Asha's time", int(state["ChallengeTime"]), challenge_time)
    # Bilal plays now: the server's clock lets the challenger's time pass meanwhile.
    p.server.advance(challenge_time)
    return state


def case_win(p):
    asha, bilal = p.asha, p.bilal
    challenge, time, sent = send_challenge(p, 500)
    # Bilal sees the invitation on the banner the push opens, in his inbox and on his friends
    # panel.
    show_banner(bilal, "headerField Asha invited you to the challenge")
    bilal.do("expect-text wagerCoins wager :500", "tap InGameNotification/OnCloseClick",
             "expect-inactive InGameNotification/backGroundImage")
    bilal.do("tap OnClick:4", "idle", "expect-active notificationPanel",
             "expect-text notificationPanel/headerField Asha invited you to the challenge",
             "expect-text notificationPanel/wagerCoins 500",
             "expect-text notificationPanel/topic Topic : English Easy",
             "expect-active NotificationItemHandler:%d" % challenge, "back",
             "expect-inactive notificationPanel")
    open_friends(bilal)
    bilal.do("idle", "expect-active StackNotification:%d" % challenge,
             "expect-text StackNotification:%d/coins wager :500" % challenge,
             "tap OnBackBtnCLick")
    bilal.do("screen InGameNotification", "await backGroundImage 5")  # Home shows it again
    state = accept_from_banner(p, time)
    expect("the same puzzle", (state["challengePuzzleNumber"], state["currentTopicIndex"]),
           (sent["challengePuzzleNumber"], sent["currentTopicIndex"]))
    expect("Bilal's stake is held", p.coins(bilal), START - 500)
    bilal.solve_board(pace=1)  # faster than Asha
    bilal.do("idle", "expect-active ReceiverChallengePopup",
             "expect-text ReceiverChallengePopup/timerCaption Time left",
             "expect-text ReceiverChallengePopup/wagerText 500",
             "tap ReceiverChallengePopup/OnBtnClick", "idle",
             "expect-active ChallengeResultPopup",
             "expect-text ChallengeResultPopup/_won_Lose_message You beat Asha and won",
             "expect-active ChallengeResultPopup/_won_text",
             "expect-active ChallengeResultPopup/badge1",
             "expect-text ChallengeResultPopup/_coins_text 1000",
             "tap ChallengeResultPopup/OnButtonClick", "idle", "wait 0.5", "idle",
             "expect-active HomePanel")
    expect("Bilal took the pot", p.coins(bilal), START + 500)
    expect("Asha lost her wager", p.coins(asha), START - 500)
    expect("Bilal's counters", p.counters(bilal), (1, 1, 0, 0))
    expect("Asha's counters", p.counters(asha), (1, 0, 1, 0))
    # Asha learns it from her banner and reads the result.
    show_banner(asha, "results Bilal accepted your challenge and beat you! Challenge them again "
                      "and take revenge")
    asha.do("tap backGroundImage", "idle", "expect-active ReceiveResults",
            "expect-text ReceiveResults/_won_Lose_message Bilal beat your time",
            "expect-active ReceiveResults/_lost_text",
            "expect-text ReceiveResults/_coins_text 500",
            "expect-text ReceiveResults/_buttonText okay",
            "tap ReceiveResults/OnButtonClick", "idle", "expect-inactive ReceiveResults",
            "expect-inactive InGameNotification/backGroundImage")
    expect("the result was dismissed", asha.pref("lastChallengeId"), 0)


def case_decline(p):
    asha, bilal = p.asha, p.bilal
    challenge, _, _ = send_challenge(p, 100)
    bilal.do("tap OnClick:4", "idle",
             "expect-active NotificationItemHandler:%d" % challenge,
             "tap notificationPanel/Reject", "idle", "expect-inactive notificationPanel",
             "expect-active HomePanel")
    expect("Asha is refunded", p.coins(asha), START)
    expect("Bilal paid nothing", p.coins(bilal), START)
    expect("no game was counted", p.counters(asha), (0, 0, 0, 0))
    show_banner(asha, "results Bilal has declined your challenge. Challenge another friend now!")
    asha.do("tap backGroundImage", "expect-inactive InGameNotification/backGroundImage")


def case_expiry(p):
    asha, bilal = p.asha, p.bilal
    challenge, _, _ = send_challenge(p, 1000)
    expect("the whole balance was put up", p.coins(asha), START - 1000)
    p.server.advance(24 * 3600 + 60)
    expect("a day later Asha is refunded", p.coins(asha), START)
    # Bilal's inbox still names the invitation; accepting it now finds it closed.
    bilal.do("tap OnClick:4", "idle", "expect-active NotificationItemHandler:%d" % challenge,
             "tap notificationPanel/Accept", "idle", "expect-active ChallengeNotice",
             "expect-text ChallengeNotice/message This challenge is no longer open.",
             "expect-inactive notificationPanel", "expect-active FriendListPanel",
             "wait 1.1", "idle", "wait 1.1", "idle", "tap ChallengeNotice/OnCloseClick")
    expect("no challenge is played", bilal.state()["isChallengeMode"], False)
    expect("Bilal paid nothing", p.coins(bilal), START)


def case_abandon(p):
    asha, bilal = p.asha, p.bilal
    # Asha leaves her own board half-way: she pays her wager.
    open_friends(asha)
    asha.do("tap FriendListItemHandler:%s/OnChallengeBtnClick" % bilal.user_id(),
            "tap OnClick:500", "tap OnNextBtnClick", "idle", "wait 0.5", "idle",
            "tap OnLoadMagazineContent:5", "idle", "wait 0.5", "idle")
    asha.solve_board(words_before_stop=2)
    asha.do("tap ExitChallenge", "expect-active ChallengeAbort",
            "expect-text ChallengeAbort/coins 500 coins", "tap OnChallenge",
            "expect-inactive ChallengeAbort", "tap ExitChallenge", "tap OffChallenge", "idle",
            "wait 0.5", "idle", "expect-active HomePanel")
    expect("Asha paid her wager", p.coins(asha), START - 500)
    expect("nothing was sent", p.counters(asha), (0, 0, 0, 0))
    # Bilal leaves the board of a challenge he accepted: he loses it.
    challenge, time, _ = send_challenge(p, 100)
    show_banner(bilal)
    accept_from_banner(p, time)
    bilal.solve_board(words_before_stop=2)
    bilal.do("back", "expect-active ChallengeAbort",
             "expect-text ChallengeAbort/coins 100 coins", "tap OffChallenge", "idle", "wait 0.5",
             "idle", "expect-active HomePanel")
    expect("Asha won the pot", p.coins(asha), START - 500 + 100)
    expect("Bilal lost his stake", p.coins(bilal), START - 100)
    expect("Asha's counters", p.counters(asha), (1, 1, 0, 0))
    expect("Bilal's counters", p.counters(bilal), (1, 0, 1, 0))
    result = p.server.ok("challenge.result", asha, challenge_id=challenge)
    expect("the winner", result["winner_user_id"], int(asha.user_id()))


def case_equal(p):
    asha, bilal = p.asha, p.bilal
    challenge, time, _ = send_challenge(p, 500)
    show_banner(bilal)
    accept_from_banner(p, time)
    # Bilal draws the last word so that it lands as his count-down reaches zero.
    bilal.solve_board(words_before_stop=1, pace=1)
    left = bilal.text("topBar/timerText")
    h, m, s = (int(x) for x in left.split(":"))
    size, solution, _ = bilal.puzzle()
    board = bilal.json("dump board")
    cells = {c["name"]: c for c in board.get("children", [])}
    word = [n for n in cells if any(k.get("name") == "glow" for k in cells[n].get("children", []))]
    empty = [n for n in word if not any(k.get("name") == "valueText" and k.get("text")
                                        for k in cells[n].get("children", []))]
    # From the draw to the end of the reveal: the glide over the slots, a quarter of a second per
    # cell to fill and a fifth to settle.
    reveal = (2 + 4 * (len(word) - 1)) / 60 + 0.25 * len(empty) + 0.2
    bilal.do("wait %.3f" % (h * 3600 + m * 60 + s - reveal + 0.5))
    bilal.solve_board(pace=1)
    bilal.do("idle", "expect-active ReceiverChallengePopup",
             "expect-text ReceiverChallengePopup/timerText 00:00:00",
             "tap ReceiverChallengePopup/OnBtnClick", "idle",
             "expect-text ChallengeResultPopup/_won_Lose_message You weren't fast enough. Better "
             "luck next time!",
             "expect-inactive ChallengeResultPopup/badge1",
             "expect-inactive ChallengeResultPopup/badge2",
             "expect-active ChallengeResultPopup/draw",
             "expect-text ChallengeResultPopup/_buttonText okay")
    expect("Asha has her wager back", p.coins(asha), START)
    expect("Bilal has his wager back", p.coins(bilal), START)
    expect("a draw for Asha", p.counters(asha), (1, 0, 0, 1))
    expect("a draw for Bilal", p.counters(bilal), (1, 0, 0, 1))
    show_banner(asha)
    expect("Asha's banner", asha.text("results"), " You matched Bilal's time. Challenge them back!")
    asha.do("tap backGroundImage", "idle", "expect-active ReceiveResults/draw",
            "expect-inactive ReceiveResults/badge1", "expect-inactive ReceiveResults/_won_text",
            "expect-inactive ReceiveResults/_lost_text")


def case_random(p):
    asha, bilal, server = p.asha, p.bilal, p.server

    def search():
        open_friends(asha)
        asha.do("tap OnNextButtonClick", "expect-active WagerPanel")
        expect("nobody is named", asha.text("_challengeFriendText"), " ")
        asha.do("tap OnClick:100", "tap OnNextBtnClick",
                "idle", "wait 0.5", "idle", "tap OnLoadMagazineContent:5", "idle",
                "expect-active ChooseRandomPlayer")

    # Nobody has played a level yet: no opponent (253).
    search()
    asha.do("expect-active noUserPanel", "expect-inactive LoadingPanel",
            "tap noUserPanel/OnCloseClick", "expect-inactive ChooseRandomPlayer",
            "expect-text magazinesPanel/subtitle Word puzzles", "tap OnBackButtonClick", "idle",
            "wait 0.5", "idle")
    expect("nothing was taken", p.coins(asha), START)
    # Bilal completes a level; now he can be drawn.
    server.ok("coin.save", bilal, topic_id=6, level_id=1, mode_id=0, coin=250)
    search()
    asha.do("expect-text decesionTxt1 player found", "expect-text friendName Bilal",
            "expect-active vsImage", "expect-active subPanel", "wait 3.1", "idle",
            "expect-active GridManager")
    expect("the opponent", asha.state()["challengeFriendUserID"], bilal.user_id())
    asha.solve_board()
    asha.do("idle", "expect-active challengeCompletedPopup",
            "tap challengeCompletedPopup/OnBtnClick", "idle", "wait 0.5", "idle")
    invitation = server.ok("notification.get", bilal, last_notification_id=0)["content"][0]
    expect("Bilal is invited", invitation["notification_type"], 1)
    # While nobody has answered it, another random challenge is refused (254).
    search()
    asha.do("expect-active inProgressPanel", "expect-inactive LoadingPanel",
            "tap inProgressPanel/OnCloseClick", "expect-inactive ChooseRandomPlayer")
    expect("Asha's one stake", p.coins(asha), START - 100)
    expect("Bilal's level reward", p.coins(bilal), START + 250)


def case_stale_id(p):
    asha, bilal = p.asha, p.bilal
    send_challenge(p, 100)
    # The banner shows the invitation: nothing of it is taken before an answer.
    show_banner(bilal, "headerField Asha invited you to the challenge")
    expect("no challenge before an answer", bilal.state()["ChallengeID"], 0)
    bilal.do("tap Reject", "idle", "expect-inactive InGameNotification/backGroundImage")
    state = bilal.state()
    expect("declined: no challenge", (state["ChallengeID"], state["isChallengeMode"]), (0, False))
    # An ordinary level: its clock counts up, it completes only when solved, and pays 250. (Bilal
    # has seen the tutorial.)
    bilal.do("set-pref TutorialPlayer string true", "tap OnClick:0", "idle", "wait 0.5", "idle", "tap OnLoadMagazineContent:5", "idle",
             "tap 1", "idle", "wait 1", "idle", "wait 3", "expect-active OnClickPause",
             "expect-inactive ExitChallenge")
    left = bilal.text("topBar/timerText")
    expect("the clock counts up", left >= "00:00:03", True)
    bilal.do("wait 5")
    expect("still playing", bilal.active("LevelClearPopUp"), False)
    bilal.solve_board()
    bilal.do("idle", "expect-active LevelClearPopUp", "expect-text resultText YOU WON")
    expect("the level's reward", p.coins(bilal), START + 250)


def case_push(p):
    asha, bilal = p.asha, p.bilal
    challenge, _, _ = send_challenge(p, 100)
    sent = time.monotonic()
    # Bilal, idle on Home, is told at once: the push opens the banner.
    waited = show_banner(bilal, "headerField Asha invited you to the challenge", since=sent)
    print("Bilal's banner %.2f s after Asha's challenge went" % waited)
    told = pushes(bilal)
    expect("one message for Bilal", len(told), 1)
    expect("an invitation, not from the tray",
           (told[0]["data"]["notification_type"], told[0]["data"]["challenge_id"],
            told[0]["opened"]), ("1", str(challenge), False))
    expect("the message's texts", (told[0]["title"], told[0]["body"]),
           ("Quorvelle", "Asha invited you to the challenge"))
    bilal.do("tap Reject", "idle", "expect-inactive InGameNotification/backGroundImage")
    declined = time.monotonic()
    # Asha, idle on Home, hears of the refusal the same way.
    waited = show_banner(asha, "results Bilal has declined your challenge. Challenge another "
                               "friend now!", since=declined)
    print("Asha's banner %.2f s after Bilal declined" % waited)
    expect("one refusal for Asha", len(pushes(asha, 3)), 1)
    asha.do("tap backGroundImage", "expect-inactive InGameNotification/backGroundImage")
    # Each message reached its game once.
    asha.do("wait 1", "idle")
    bilal.do("wait 1", "idle")
    expect("once for Bilal", len(pushes(bilal)), 1)
    expect("once for Asha", len(pushes(asha)), 1)


def case_push_offline(p):
    asha, bilal = p.asha, p.bilal
    # Bilal's game is closed while Asha challenges him.
    sent = {}
    bilal_id = bilal.user_id()
    bilal.restart(
        between=lambda: sent.update(challenge=send_challenge(p, 100, bilal_id=bilal_id)[0]))
    challenge = sent["challenge"]
    # At the next start the message that waited is in the tray; he clicks it on the splash,
    # before there is any session (a frame at a time, so that the game gets no further first).
    for _ in range(300):
        tray = bilal.json("notification")["shown"]
        if tray:
            break
        bilal.do("frames 1")
    bilal.do("expect-inactive HomePanel")
    expect("one tray notification", [(n["title"], n["body"]) for n in tray],
           [("Quorvelle", "Asha invited you to the challenge")])
    bilal.do("notification tap 1", "expect-inactive notificationPanel")
    # The inbox waits for the session: the stored login resumes, and on Home it opens.
    bilal.do("wait 2.5", "idle", "wait 0.5", "idle", "expect-active HomePanel",
             "await notificationPanel 5", "idle",
             "expect-active NotificationItemHandler:%d" % challenge,
             "expect-text notificationPanel/headerField Asha invited you to the challenge",
             "expect-inactive HandleAuth")
    expect("still signed in", bilal.pref("isFacebookLoggedIn"), 1)
    opened = pushes(bilal)
    expect("the message reached the game from the tray", [m["opened"] for m in opened], [True])
    # It was delivered once: the next start has nothing in the tray.
    bilal.restart()
    bilal.do("wait 0.5", "idle", "wait 1", "idle")
    expect("nothing again", bilal.json("notification")["shown"], [])
    expect("no message again", pushes(bilal), [])


CASES = {
    "win": case_win,
    "decline": case_decline,
    "expiry": case_expiry,
    "abandon": case_abandon,
    "equal": case_equal,
    "random": case_random,
    "stale_id": case_stale_id,
    "push": case_push,
    "push_offline": case_push_offline,
}


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in CASES:
        sys.exit("usage: two_clients.py QUORVELLE_SIM QUORVELLE_SERVER {%s}" % "|".join(CASES))
    sim, server_binary, case = sys.argv[1:]
    with Server(server_binary) as server:
        players = Players(sim, server)
        try:
            CASES[case](players)
        except Exception:
            sys.stderr.write(server.log_text()[-3000:])
            raise
        finally:
            players.close()
    print("two_clients %s: passed" % case)


if __name__ == "__main__":
    main()
