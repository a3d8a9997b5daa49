#!/usr/bin/python3
# A stand-in for the desktop's notification server on the test's own session bus: it records
# every Notify and CloseNotification call, one JSON object a line, in the file named by its argument, and answers as a
# real server does (a new id, or the id it was asked to replace). It prints "ready" once it owns
# the bus name.
import json
import sys

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

NAME = "org.freedesktop.Notifications"


class Server(dbus.service.Object):
    def __init__(self, bus, record):
        super().__init__(bus, "/org/freedesktop/Notifications")
        self.record = record
        self.last_id = 0

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u")
    def Notify(self, app, replaces_id, icon, summary, body, actions, hints, timeout):
        if replaces_id:
            given = int(replaces_id)
        else:
            self.last_id += 1
            given = self.last_id
        call = {"method": "Notify", "app": str(app), "replaces_id": int(replaces_id), "id": given,
                "icon": str(icon), "summary": str(summary), "body": str(body),
                "hints": {str(k): (int(v) if isinstance(v, (dbus.Byte, dbus.Int32, dbus.UInt32))
                                   else str(v)) for k, v in hints.items()},
                "timeout": int(timeout)}
        with open(self.record, "a") as out:
            out.write(json.dumps(call) + "\n")
        return given

    @dbus.service.method(NAME, in_signature="u", out_signature="")
    def CloseNotification(self, given):
        with open(self.record, "a") as out:
            out.write(json.dumps({"method": "CloseNotification", "id": int(given)}) + "\n")

    @dbus.service.method(NAME, in_signature="", out_signature="as")
    def GetCapabilities(self):
        return ["body", "sound"]

    @dbus.service.method(NAME, in_signature="", out_signature="ssss")
    def GetServerInformation(self):
        return ["stand-in", "velunder-tests", "1", "1.2"]


def main():
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    server = Server(bus, sys.argv[1])
    name = dbus.service.BusName(NAME, bus)  # owned while the object lives
    print("ready", flush=True)
    GLib.MainLoop().run()
    del name


main()
