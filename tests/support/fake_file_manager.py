#!/usr/bin/python3
"""A file manager's org.freedesktop.FileManager1 for tests, on the session bus under that name.

Every ShowItems call is recorded; a control interface (org.quaymark.test.FakeFileManager on
/org/freedesktop/FileManager1) returns them as JSON. With "--fail" each ShowItems call answers with
an error, as a file manager that cannot show the item does. Prints "ready" once the name is owned.
"""
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.FileManager1"
PATH = "/org/freedesktop/FileManager1"
CONTROL = "org.quaymark.test.FakeFileManager"


class FileManager(dbus.service.Object):
    def __init__(self, bus, fail):
        super().__init__(bus, PATH)
        self.fail = fail
        self.calls = []

    @dbus.service.method(NAME, in_signature="ass", out_signature="")
    def ShowItems(self, uris, startup_id):
        self.calls.append({"ShowItems": [str(u) for u in uris], "startupId": str(startup_id)})
        if self.fail:
            raise dbus.exceptions.DBusException("no such item", name="org.freedesktop.DBus.Error.Failed")

    @dbus.service.method(CONTROL, in_signature="", out_signature="s")
    def Calls(self):
        return json.dumps(self.calls)


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    manager = FileManager(bus, "--fail" in sys.argv[1:])
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, manager


if __name__ == "__main__":
    main()
