"""What the AT-SPI walks share: waiting for the bus to show something, finding objects
in the program's tree, and real X input through xdotool."""

import subprocess
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def wait_for(condition, what, timeout=15.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            value = condition()
        except (gi.repository.GLib.Error, AttributeError):
            # An object that went away between two calls: look again.
            value = None
        if value:
            return value
        time.sleep(0.05)
    raise SystemExit(f"timed out waiting for {what}")


def children(obj):
    """The children that still exist: a closing box can leave a gap for a moment."""
    found = (obj.get_child_at_index(i) for i in range(obj.get_child_count()))
    return [c for c in found if c is not None]


def find(obj, role=None, name=None, depth=0):
    """The first descendant with the role and name given, depth first; a table's cells are
    not walked into."""
    if obj is None or depth > 12:
        return None
    if (role is None or obj.get_role() == role) and (name is None or obj.get_name() == name):
        return obj
    if obj.get_role() == Atspi.Role.TABLE:
        return None
    for child in children(obj):
        found = find(child, role, name, depth + 1)
        if found:
            return found
    return None


def application(pid):
    desktop = Atspi.get_desktop(0)
    for app in children(desktop):
        if app.get_process_id() == pid:
            return app
    return None


def xdo(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=20)
