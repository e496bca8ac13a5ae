#!/usr/bin/python3
"""A tray for tests: org.kde.StatusNotifierWatcher on the session bus with a registered host.

Answers Introspect and the watcher's properties, accepts RegisterStatusNotifierItem, and offers
a control interface (org.quaymark.test.FakeWatcher, same object path): Items() lists the
registered items as "bus-name/path", Activate(i) clicks the item at that index, Press(i, method)
calls another of its buttons ("SecondaryActivate", "ContextMenu"), ToolTip(i) returns the item's
tooltip title, MenuPath(i) its Menu property ("" when it has none). Prints "ready" once the name is
owned.
"""
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.kde.StatusNotifierWatcher"
PATH = "/StatusNotifierWatcher"
IFACE = "org.kde.StatusNotifierWatcher"
CONTROL = "org.quaymark.test.FakeWatcher"
ITEM = "org.kde.StatusNotifierItem"


class Watcher(dbus.service.Object):
    def __init__(self, bus):
        super().__init__(bus, PATH)
        self.bus = bus
        self.items = []

    @dbus.service.method(IFACE, in_signature="s", out_signature="", sender_keyword="sender")
    def RegisterStatusNotifierItem(self, service, sender=None):
        if service.startswith("/"):
            bus_name, path = sender, service
        else:
            bus_name, path = service, "/StatusNotifierItem"
        entry = bus_name + path
        if entry not in self.items:
            self.items.append(entry)
        self.StatusNotifierItemRegistered(entry)

    @dbus.service.method(IFACE, in_signature="s", out_signature="")
    def RegisterStatusNotifierHost(self, service):
        self.StatusNotifierHostRegistered()

    @dbus.service.signal(IFACE, signature="s")
    def StatusNotifierItemRegistered(self, item):
        pass

    @dbus.service.signal(IFACE, signature="")
    def StatusNotifierHostRegistered(self):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, prop):
        return self.GetAll(interface)[prop]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {
            "IsStatusNotifierHostRegistered": dbus.Boolean(True),
            "ProtocolVersion": dbus.Int32(0),
            "RegisteredStatusNotifierItems": dbus.Array(self.items, signature="s"),
        }

    # Qt reads the properties through an interface it builds from the introspection data, which
    # dbus-python leaves without properties.
    @dbus.service.method(dbus.INTROSPECTABLE_IFACE, in_signature="", out_signature="s",
                         path_keyword="object_path", connection_keyword="connection")
    def Introspect(self, object_path, connection):
        xml = super().Introspect(object_path, connection)
        props = (
            '<property name="IsStatusNotifierHostRegistered" type="b" access="read"/>'
            '<property name="ProtocolVersion" type="i" access="read"/>'
            '<property name="RegisteredStatusNotifierItems" type="as" access="read"/>'
        )
        marker = '<interface name="%s">' % IFACE
        return xml.replace(marker, marker + props)

    def _item(self, index):
        entry = self.items[index]
        slash = entry.index("/")
        return self.bus.get_object(entry[:slash], entry[slash:])

    @dbus.service.method(CONTROL, in_signature="", out_signature="as")
    def Items(self):
        return self.items

    @dbus.service.method(CONTROL, in_signature="i", out_signature="")
    def Activate(self, index):
        self._item(index).Activate(dbus.Int32(10), dbus.Int32(10), dbus_interface=ITEM)

    @dbus.service.method(CONTROL, in_signature="is", out_signature="")
    def Press(self, index, method):
        getattr(self._item(index), method)(dbus.Int32(10), dbus.Int32(10), dbus_interface=ITEM)

    @dbus.service.method(CONTROL, in_signature="i", out_signature="s")
    def MenuPath(self, index):
        properties = self._item(index).GetAll(ITEM, dbus_interface=dbus.PROPERTIES_IFACE)
        return str(properties.get("Menu", ""))

    @dbus.service.method(CONTROL, in_signature="i", out_signature="s")
    def ToolTip(self, index):
        tip = self._item(index).Get(ITEM, "ToolTip", dbus_interface=dbus.PROPERTIES_IFACE)
        return str(tip[2])


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    watcher = Watcher(bus)
    name = dbus.service.BusName(NAME, bus, do_not_queue=True)
    print("ready", flush=True)
    loop = GLib.MainLoop()
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, 15, loop.quit)
    loop.run()
    del name, watcher


if __name__ == "__main__":
    main()
