#!/usr/bin/python3
"""The desktop portal's GlobalShortcuts for tests, on the session bus as org.freedesktop.portal.Desktop.

Triggers named on the command line ("CTRL+ALT+p") belong to another app: a binding that asks for
one of them is answered without the shortcut. Every call is recorded; a control interface
(org.quaymark.test.FakePortal) returns them as JSON and makes the portal report a press. Prints
"ready" once the name is owned.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.GlobalShortcuts"
CONTROL = "org.quaymark.test.FakePortal"


class Request(dbus.service.Object):
    @dbus.service.signal("org.freedesktop.portal.Request", signature="ua{sv}")
    def Response(self, response, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, bus, path, portal):
        super().__init__(bus, path)
        self.portal = portal
        self.path = path

    @dbus.service.method("org.freedesktop.portal.Session", in_signature="", out_signature="")
    def Close(self):
        self.portal.calls.append({"Close": self.path})
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, taken):
        super().__init__(bus, PATH)
        self.bus = bus
        self.taken = taken
        self.calls = []
        self.objects = []

    def answer(self, sender, token, results):
        path = "%s/request/%s/%s" % (PATH, sender[1:].replace(".", "_"), token)
        request = Request(self.bus, path)
        self.objects.append(request)
        GLib.idle_add(lambda: request.Response(dbus.UInt32(0), dbus.Dictionary(results, signature="sv")) and False)
        return dbus.ObjectPath(path)

    @dbus.service.method("org.freedesktop.DBus.Properties", in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        if interface == IFACE and prop == "version":
            return dbus.UInt32(1)
        raise dbus.exceptions.DBusException("no such property", name="org.freedesktop.DBus.Error.InvalidArgs")

    @dbus.service.method(IFACE, in_signature="a{sv}", out_signature="o", sender_keyword="sender")
    def CreateSession(self, options, sender=None):
        session = "%s/session/%s/%s" % (PATH, sender[1:].replace(".", "_"), options["session_handle_token"])
        self.objects.append(Session(self.bus, session, self))
        self.calls.append({"CreateSession": session})
        return self.answer(sender, options["handle_token"], {"session_handle": session})

    @dbus.service.method(IFACE, in_signature="oa(sa{sv})sa{sv}", out_signature="o", sender_keyword="sender")
    def BindShortcuts(self, session, shortcuts, parent, options, sender=None):
        asked = [(str(i), str(p.get("preferred_trigger", ""))) for i, p in shortcuts]
        self.calls.append({"BindShortcuts": [[i, t] for i, t in asked]})
        given = dbus.Array([dbus.Struct((i, dbus.Dictionary({"trigger_description": t}, signature="sv")))
                            for i, t in asked if t not in self.taken], signature="(sa{sv})")
        return self.answer(sender, options["handle_token"], {"shortcuts": given})

    @dbus.service.signal(IFACE, signature="osta{sv}")
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(CONTROL, in_signature="", out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method(CONTROL, in_signature="os", out_signature="")
    def Activate(self, session, shortcut_id):
        self.Activated(session, shortcut_id, dbus.UInt64(0), dbus.Dictionary({}, signature="sv"))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, set(sys.argv[1:]))
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, portal


if __name__ == "__main__":
    main()
