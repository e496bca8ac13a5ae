#!/usr/bin/python3
"""KDE's global-shortcut service for tests, on the session bus as org.kde.kglobalaccel.

Keys named on the command line (Qt key codes with modifiers, in decimal) belong to another app:
asking for one of them gets an empty answer, as the real service gives. Every setShortcut call is
recorded; a control interface (org.quaymark.test.FakeGlobalAccel on /kglobalaccel) returns them
as JSON and makes the component emit a press. Prints "ready" once the name is owned.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.kde.kglobalaccel"
IFACE = "org.kde.KGlobalAccel"
COMPONENT = "org.kde.kglobalaccel.Component"
CONTROL = "org.quaymark.test.FakeGlobalAccel"


class Component(dbus.service.Object):
    @dbus.service.signal(COMPONENT, signature="ssx")
    def globalShortcutPressed(self, component, action, timestamp):
        pass


class Service(dbus.service.Object):
    def __init__(self, bus, taken):
        super().__init__(bus, "/kglobalaccel")
        self.bus = bus
        self.taken = taken
        self.calls = []
        self.components = {}

    @dbus.service.method(IFACE, in_signature="as", out_signature="")
    def doRegister(self, action_id):
        self.calls.append({"doRegister": [str(a) for a in action_id]})

    @dbus.service.method(IFACE, in_signature="s", out_signature="o")
    def getComponent(self, unique):
        path = "/component/" + "".join(c if c.isalnum() else "_" for c in unique)
        if unique not in self.components:
            self.components[unique] = Component(self.bus, path)
        return dbus.ObjectPath(path)

    @dbus.service.method(IFACE, in_signature="asaiu", out_signature="ai")
    def setShortcut(self, action_id, keys, flags):
        keys = [int(k) for k in keys]
        self.calls.append({"setShortcut": keys, "flags": int(flags)})
        if any(k in self.taken for k in keys):
            return dbus.Array([], signature="i")
        return dbus.Array(keys, signature="i")

    @dbus.service.method(CONTROL, in_signature="", out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)

    @dbus.service.method(CONTROL, in_signature="ss", out_signature="")
    def Press(self, component, action):
        for c in self.components.values():
            c.globalShortcutPressed(component, action, dbus.Int64(0))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    service = Service(bus, {int(a) for a in sys.argv[1:]})
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, service


if __name__ == "__main__":
    main()
