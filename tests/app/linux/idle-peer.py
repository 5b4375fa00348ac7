#!/usr/bin/env python3
"""A peer of the idle watcher on the session bus, driven by lines on stdin.

inhibit APP REASON: holds an org.freedesktop.ScreenSaver inhibitor (prints
  "cookie N"); "release" lets it go (prints "released"); the connection goes
  with the process.
desktop-saver [NAME]: owns org.freedesktop.ScreenSaver (or NAME, such as
  GNOME Shell's org.gnome.ScreenSaver) as a desktop would (prints "owned");
  "active" and "inactive" send its ActiveChanged and change its GetActive.
gnome-session: stands in for org.gnome.SessionManager's inhibitors of
  idleness (prints "owned"); "inhibit" and "release" change them.
gnome-input: input through mutter's remote desktop (prints "ready"): "move"
  moves the pointer.
"""
import sys

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
loop = GLib.MainLoop()


def say(line):
    print(line, flush=True)


def desktop_saver(interface):
    class DesktopSaver(dbus.service.Object):
        active = False

        @dbus.service.method(interface, in_signature="", out_signature="b")
        def GetActive(self):
            return self.active

        @dbus.service.signal(interface, signature="b")
        def ActiveChanged(self, active):
            pass

    return DesktopSaver


class Session(dbus.service.Object):
    inhibited = False

    @dbus.service.method("org.gnome.SessionManager", in_signature="u", out_signature="b")
    def IsInhibited(self, flags):
        return bool(self.inhibited and flags & 8)

    @dbus.service.signal("org.gnome.SessionManager", signature="o")
    def InhibitorAdded(self, path):
        pass

    @dbus.service.signal("org.gnome.SessionManager", signature="o")
    def InhibitorRemoved(self, path):
        pass


def main():
    mode = sys.argv[1]
    if mode == "inhibit":
        saver = dbus.Interface(bus.get_object("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"),
                               "org.freedesktop.ScreenSaver")
        cookie = saver.Inhibit(sys.argv[2], sys.argv[3])
        say("cookie %d" % cookie)

        def command(line):
            if line == "release":
                saver.UnInhibit(cookie)
                say("released")
    elif mode == "desktop-saver":
        interface = sys.argv[2] if len(sys.argv) > 2 else "org.freedesktop.ScreenSaver"
        name = dbus.service.BusName(interface, bus)
        desktop = desktop_saver(interface)(name, "/" + interface.replace(".", "/"))
        say("owned")

        def command(line):
            desktop.active = line == "active"
            desktop.ActiveChanged(desktop.active)
            say("sent " + line)
    elif mode == "gnome-input":
        service = "org.gnome.Mutter.RemoteDesktop"
        desktop = bus.get_object(service, "/org/gnome/Mutter/RemoteDesktop")
        path = desktop.CreateSession(dbus_interface=service)
        session = dbus.Interface(bus.get_object(service, path), service + ".Session")
        session.Start()
        say("ready")

        def command(line):
            if line == "move":
                session.NotifyPointerMotionRelative(1.0, 1.0)
                say("moved")
    else:
        name = dbus.service.BusName("org.gnome.SessionManager", bus)
        session = Session(name, "/org/gnome/SessionManager")
        say("owned")

        def command(line):
            session.inhibited = line == "inhibit"
            if session.inhibited:
                session.InhibitorAdded("/org/gnome/SessionManager/Inhibitor1")
            else:
                session.InhibitorRemoved("/org/gnome/SessionManager/Inhibitor1")
            say("sent " + line)

    def readable(source, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        command(line.strip())
        return True

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, readable)
    loop.run()


main()
