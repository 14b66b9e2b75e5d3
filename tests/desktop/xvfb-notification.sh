#!/usr/bin/env bash
# A push message while the game's window is unfocused raises a desktop notification: the real
# game under Xvfb on a session bus of its own (dbus-run-session) with a stand-in notification
# service, against a quorvelle-server of its own. See xvfb-notification.py.
# Exits 77 (skipped) when xvfb-run, dbus-run-session or Python's D-Bus bindings are missing.
set -euo pipefail
game=${1:?path of the quorvelle binary}
server=${2:?path of the quorvelle-server binary}
for tool in xvfb-run dbus-run-session; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
python=/usr/bin/python3
if ! "$python" -c 'import dbus, dbus.service, dbus.mainloop.glib; from gi.repository import GLib' \
    2>/dev/null; then
    echo "python3-dbus or python3-gi is not installed: skipped"
    exit 77
fi
exec dbus-run-session -- "$python" "$(dirname "$0")/xvfb-notification.py" "$game" "$server"
