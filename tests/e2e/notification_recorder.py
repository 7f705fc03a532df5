"""A stand-in notification server for the tests: owns org.freedesktop.Notifications on the session
bus and writes each Notify call it gets as a line of JSON to the file named on its command line.
Runs under Debian's Python, whose GObject bindings speak D-Bus."""

import json
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" name="app_name" direction="in"/>
      <arg type="u" name="replaces_id" direction="in"/>
      <arg type="s" name="app_icon" direction="in"/>
      <arg type="s" name="summary" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="as" name="actions" direction="in"/>
      <arg type="a{sv}" name="hints" direction="in"/>
      <arg type="i" name="expire_timeout" direction="in"/>
      <arg type="u" name="id" direction="out"/>
    </method>
    <method name="GetCapabilities">
      <arg type="as" name="capabilities" direction="out"/>
    </method>
    <method name="GetServerInformation">
      <arg type="s" name="name" direction="out"/>
      <arg type="s" name="vendor" direction="out"/>
      <arg type="s" name="version" direction="out"/>
      <arg type="s" name="spec_version" direction="out"/>
    </method>
  </interface>
</node>
"""


def main(record):
    loop = GLib.MainLoop()
    count = [0]

    def call(connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify":
            app, _, icon, summary, body, _, hints, _ = parameters.unpack()
            count[0] += 1
            with open(record, "a") as f:
                f.write(json.dumps({"app": app, "icon": icon, "summary": summary, "body": body,
                                    "desktop-entry": hints.get("desktop-entry", "")}) + "\n")
            invocation.return_value(GLib.Variant("(u)", (count[0],)))
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["body"],)))
        else:
            invocation.return_value(GLib.Variant("(ssss)", ("recorder", "trevanic tests", "1", "1.2")))

    def acquired(connection, name):
        connection.register_object("/org/freedesktop/Notifications",
                                   Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0], call, None, None)
        open(record, "a").close()  # ready

    Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                     None, acquired, lambda *_: loop.quit())
    loop.run()


if __name__ == "__main__":
    main(sys.argv[1])
