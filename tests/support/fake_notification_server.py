#!/usr/bin/python3
"""A notification server for tests, on the session bus as org.freedesktop.Notifications.

Records every Notify call; a control interface (org.quaymark.test.FakeNotificationServer, same
object path) returns the calls as JSON and makes the server emit ActionInvoked or
NotificationClosed. Options: --markup announces the body-markup capability, --persistence the
persistence one (a server that keeps notifications). Prints "ready" once
the name is owned.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
IFACE = "org.freedesktop.Notifications"
CONTROL = "org.quaymark.test.FakeNotificationServer"


class Server(dbus.service.Object):
    def __init__(self, bus, markup, persistence):
        super().__init__(bus, PATH)
        self.markup = markup
        self.persistence = persistence
        self.calls = []
        self.next_id = 1

    @dbus.service.method(IFACE, in_signature="", out_signature="as")
    def GetCapabilities(self):
        caps = ["actions", "body", "sound"]
        if self.markup:
            caps.append("body-markup")
        if self.persistence:
            caps.append("persistence")
        return caps

    @dbus.service.method(IFACE, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ("fake", "quaymark-tests", "1", "1.2")

    @dbus.service.method(IFACE, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app_name, replaces_id, app_icon, summary, body, actions, hints, expire_timeout):
        nid = self.next_id
        self.next_id += 1
        self.calls.append({
            "id": nid,
            "app_name": str(app_name),
            "replaces_id": int(replaces_id),
            "app_icon": str(app_icon),
            "summary": str(summary),
            "body": str(body),
            "actions": [str(a) for a in actions],
            "hints": {str(k): str(v) for k, v in hints.items()},
            "closed_by_app": False,
            "expire_timeout": int(expire_timeout),
        })
        return dbus.UInt32(nid)

    @dbus.service.method(IFACE, in_signature="u", out_signature="")
    def CloseNotification(self, nid):
        for call in self.calls:
            if call["id"] == nid:
                call["closed_by_app"] = True
        self.NotificationClosed(nid, 3)

    @dbus.service.signal(IFACE, signature="us")
    def ActionInvoked(self, nid, key):
        pass

    @dbus.service.signal(IFACE, signature="uu")
    def NotificationClosed(self, nid, reason):
        pass

    @dbus.service.signal(IFACE, signature="us")
    def ActivationToken(self, nid, token):
        pass

    @dbus.service.method(CONTROL, in_signature="", out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method(CONTROL, in_signature="us", out_signature="")
    def Invoke(self, nid, key):
        self.ActionInvoked(dbus.UInt32(nid), key)

    # A server that lets the app take the keyboard tells a token for the press first.
    @dbus.service.method(CONTROL, in_signature="uss", out_signature="")
    def InvokeWithToken(self, nid, key, token):
        self.ActivationToken(dbus.UInt32(nid), token)
        self.ActionInvoked(dbus.UInt32(nid), key)

    @dbus.service.method(CONTROL, in_signature="uu", out_signature="")
    def Close(self, nid, reason):
        self.NotificationClosed(dbus.UInt32(nid), dbus.UInt32(reason))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    server = Server(bus, "--markup" in sys.argv[1:], "--persistence" in sys.argv[1:])
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, server


if __name__ == "__main__":
    main()
