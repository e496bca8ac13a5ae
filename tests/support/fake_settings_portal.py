#!/usr/bin/python3
"""The desktop portal's Settings for tests, on the session bus as org.freedesktop.portal.Desktop.

Answers Read("org.freedesktop.appearance", "color-scheme" | "reduced-motion") and ReadAll; a
control interface (org.quaymark.test.FakeSettings) changes a value and sends SettingChanged, as
a desktop switching between light and dark does. The first argument, when given, is the colour
scheme to start with (0 none, 1 dark, 2 light). Prints "ready" once the name is owned.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
IFACE = "org.freedesktop.portal.Settings"
CONTROL = "org.quaymark.test.FakeSettings"
APPEARANCE = "org.freedesktop.appearance"


class Settings(dbus.service.Object):
    def __init__(self, bus, scheme):
        super().__init__(bus, PATH)
        self.values = {"color-scheme": scheme, "reduced-motion": 0}

    def value(self, key):
        if key not in self.values:
            raise dbus.exceptions.DBusException("no such setting",
                                                name="org.freedesktop.portal.Error.NotFound")
        return dbus.UInt32(self.values[key], variant_level=1)

    @dbus.service.method(IFACE, in_signature="ss", out_signature="v")
    def Read(self, namespace, key):
        if namespace != APPEARANCE:
            raise dbus.exceptions.DBusException("no such setting", name="org.freedesktop.portal.Error.NotFound")
        # A variant inside the variant, as the portal's first version answers.
        return dbus.UInt32(self.values[key], variant_level=2) if key in self.values else self.value(key)

    @dbus.service.method(IFACE, in_signature="as", out_signature="a{sa{sv}}")
    def ReadAll(self, namespaces):
        values = dbus.Dictionary({k: self.value(k) for k in self.values}, signature="sv")
        return dbus.Dictionary({APPEARANCE: values}, signature="sa{sv}")

    @dbus.service.signal(IFACE, signature="ssv")
    def SettingChanged(self, namespace, key, value):
        pass

    @dbus.service.method(CONTROL, in_signature="su", out_signature="")
    def Set(self, key, value):
        self.values[str(key)] = int(value)
        self.SettingChanged(APPEARANCE, key, dbus.UInt32(value, variant_level=1))


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    settings = Settings(bus, int(sys.argv[1]) if len(sys.argv) > 1 else 2)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, settings


if __name__ == "__main__":
    main()
