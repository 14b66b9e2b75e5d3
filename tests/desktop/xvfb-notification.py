#!/usr/bin/env python3
"""Runs on a session bus of its own (started by xvfb-notification.sh under dbus-run-session).

Stands in for the desktop's notification service (org.freedesktop.Notifications): it records every
Notify, and clicks a notification (ActionInvoked "default") when the test says, as a player would.
The real game runs under Xvfb against a quorvelle-server of its own; its autoplay script signs in
as a guest, takes the focus away from the window and waits. Then another player challenges it:
the push message must become a desktop notification with the server's title and text; a "click"
sent by another peer of the bus must change nothing, and the service's own click must open the
game's inbox.
"""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time

import dbus
import dbus.bus
import dbus.lowlevel
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "challenges"))
from harness import Server  # noqa: E402

SERVICE = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"


class Notifications(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.shown = []

    @dbus.service.method(SERVICE, out_signature="as")
    def GetCapabilities(self):
        return ["body", "actions"]

    @dbus.service.method(SERVICE, out_signature="ssss")
    def GetServerInformation(self):
        return ("stand-in", "quorvelle tests", "1", "1.2")

    @dbus.service.method(SERVICE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout):
        number = len(self.shown) + 1
        self.shown.append({"app": str(app), "summary": str(summary), "body": str(body),
                           "actions": [str(a) for a in actions]})
        return dbus.UInt32(number)

    @dbus.service.method(SERVICE, in_signature="u")
    def CloseNotification(self, number):
        self.NotificationClosed(number, 3)

    @dbus.service.signal(SERVICE, signature="us")
    def ActionInvoked(self, number, action):
        pass

    @dbus.service.signal(SERVICE, signature="uu")
    def NotificationClosed(self, number, reason):
        pass

    def click(self, number):
        self.ActionInvoked(dbus.UInt32(number), "default")
        return False


def spoof_click(number):
    """The same signal from another connection to the bus, which is not the service."""
    other = dbus.bus.BusConnection(os.environ["DBUS_SESSION_BUS_ADDRESS"])
    signal = dbus.lowlevel.SignalMessage(PATH, SERVICE, "ActionInvoked")
    signal.append(dbus.UInt32(number), "default", signature="us")
    other.send_message(signal)
    other.flush()
    return other


class Player:
    def __init__(self, answer):
        self.id, self.token = answer["user_id"], answer["access_token"]

    def user_id(self):
        return self.id

    def access_token(self):
        return self.token


def stored_user_id(data):
    """The game's "userId" preference, once its preferences reached the disk."""
    try:
        with sqlite3.connect("file:%s?mode=ro" % os.path.join(data, "preferences.db"),
                             uri=True, timeout=1) as db:
            row = db.execute("SELECT value FROM prefs WHERE key = 'userId'").fetchone()
            return int(row[0]) if row and str(row[0]).isdigit() else None
    except sqlite3.Error:
        return None


def wait_until(what, condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def show_handed_over_reminder(game, data):
    """Marks reminder 1 of the data folder as handed over and runs `quorvelle --reminder 1`;
    returns its exit status, or None when the game kept no reminder 1."""
    path = os.path.join(data, "reminders.json")
    with open(path) as f:
        kept = json.load(f)
    ours = [r for r in kept["reminders"] if r["id"] == 1]
    if not ours:
        return None
    ours[0]["handed_over"] = True
    with open(path, "w") as f:
        json.dump(kept, f)
    return subprocess.run([game, "--reminder", "1", "--data-dir", data], timeout=30,
                          env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0")).returncode


def main():
    game, server_binary = sys.argv[1:3]
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = Notifications(bus)
    name = dbus.service.BusName(SERVICE, bus)  # noqa: F841 (held while the test runs)
    loop = GLib.MainLoop()
    threading.Thread(target=loop.run, daemon=True).start()

    work = tempfile.mkdtemp(prefix="qv-notify-")
    unfocused = os.path.join(work, "unfocused.png")
    script = os.path.join(work, "play")
    with open(script, "w") as f:
        f.write("\n".join([
            "wait-for LoginPanel/OnClick:1", "wait 2.5", "click LoginPanel/OnClick:1",
            "wait-for HomePanel", "wait-for OnOkayBtnClick", "click OnOkayBtnClick", "wait 1.5",
            "focus off", "wait 0.5",
            "screenshot " + unfocused, "wait-for notificationPanel", "wait 0.5", "quit", ""]))
    status = 1
    with Server(server_binary) as server:
        challenger = Player(server.ok("user.login", type=1, device_token="challenger-device"))
        # The runtime folder has no service manager: reminders stay off the tester's systemd.
        runtime = os.path.join(work, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = dict(os.environ, QUORVELLE_AUTOPLAY=script, SDL_AUDIODRIVER="dummy",
                   XDG_RUNTIME_DIR=runtime)
        data = os.path.join(work, "data")
        log_path = os.path.join(work, "log")
        with open(log_path, "w") as log:
            window = subprocess.Popen(
                ["timeout", "120", "xvfb-run", "-a", "-s", "-screen 0 720x1280x24", game,
                 "--server", server.url, "--data-dir", data],
                stdout=log, stderr=subprocess.STDOUT, env=env)
            try:
                wait_until("the unfocused window", lambda: os.path.exists(unfocused) or
                           window.poll() is not None, 90)
                player = wait_until("the game's account", lambda: stored_user_id(data), 10)
                server.ok("challenge.send", challenger, friend_user_id=player, coin=100,
                          challenge_time=300, topic_id=0, puzzle_id=0, type=1)
                wait_until("the desktop notification", lambda: service.shown, 20)
                spoofer = spoof_click(len(service.shown))  # noqa: F841 (kept until the end)
                time.sleep(1.5)
                with open(log_path) as f:
                    if "push: notification_type" in f.read():
                        raise AssertionError("a click sent by another peer opened the inbox")
                GLib.idle_add(service.click, len(service.shown))
                status = window.wait(timeout=100)
            except AssertionError:
                with open(log_path) as f:
                    print(f.read()[-3000:])
                raise
            finally:
                if window.poll() is None:
                    window.kill()
                    window.wait()
        with open(log_path) as f:
            output = f.read()
    # What a reminder timer runs while the game is closed: the reminder kept in the data folder
    # becomes a desktop notification (the game marks what it handed to the service manager).
    reminder_shown = show_handed_over_reminder(game, data)
    loop.quit()
    shutil.rmtree(work, ignore_errors=True)
    print(output[-3000:])
    print("notifications shown:", json.dumps(service.shown))
    want = {"app": "Quorvelle", "summary": "Quorvelle",
            "body": "Guest %d invited you to the challenge" % challenger.id}
    if not any(all(n[k] == v for k, v in want.items()) and "default" in n["actions"]
               for n in service.shown):
        sys.exit("no desktop notification %s" % json.dumps(want))
    reminder = {"app": "Quorvelle", "summary": "Quorvelle",
                "body": "You haven\u2019t collected your free coins. Come and claim them now!(2)"}
    if reminder_shown != 0 or not any(all(n[k] == v for k, v in reminder.items())
                                      for n in service.shown):
        sys.exit("the handed-over reminder was not shown (status %r)" % reminder_shown)
    if status != 0 or "quorvelle: closed" not in output:
        sys.exit("the game did not open its inbox from the notification and quit (status %d)"
                 % status)
    print("a push to the unfocused window raised a desktop notification; its click opened the "
          "inbox; a handed-over reminder was shown with the game closed")


if __name__ == "__main__":
    main()
