"""The real program started on a Wayland desktop, as a user's desktop would start it.

usage: check_program.py xwayland|wayland <program>
Run inside wayland-session.sh: with XWayland for "xwayland", with --no-x11 for "wayland".

- xwayland: WAYLAND_DISPLAY and DISPLAY are both set and QT_QPA_PLATFORM is not. The
  window must be on XWayland's display, framed by mutter and centred by its frame on the
  monitor, and a box centred on the work area; read with xdotool, xwininfo and xprop.
- wayland: no X server. Over Wayland no client can list another's windows, so the program
  runs with WAYLAND_DEBUG=1 and its own protocol log shows the window it made: the
  caption it gave the toplevel and the size of the surface it drew.
"""

import os
import re
import subprocess
import sys
import time
import unittest

MODE, PROGRAM = sys.argv[1:3]
CAPTION = "Tarvi - Quenda"
# The application title, the caption of every box: the executable's name as the
# program shows it.
BOX_CAPTION = "Tarvi_quenda"
CLIENT = (673, 199)
# A net for an event that never comes; every wait ends as soon as it does.
NET_S = 60


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


def program_environment(**changes):
    env = dict(os.environ)
    env.pop("QT_QPA_PLATFORM", None)
    env["QT_QPA_PLATFORMTHEME"] = ""
    for name, value in changes.items():
        if value is None:
            env.pop(name, None)
        else:
            env[name] = value
    return env


class Program:
    def __init__(self, env, **popen):
        self.process = subprocess.Popen([PROGRAM], env=env, **popen)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


def until(what, check):
    """Looks again until check() gives a value or the program ends."""
    deadline = time.monotonic() + NET_S
    while time.monotonic() < deadline:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("%s: not within %d s" % (what, NET_S))


class XWindow:
    """A window on the X display, as the X server and the window manager describe it."""

    def __init__(self, wid):
        self.wid = wid

    def client(self):
        info = run("xwininfo", "-id", self.wid)
        get = lambda label: int(re.search(label + r":\s+(-?\d+)", info).group(1))
        return (get("Absolute upper-left X"), get("Absolute upper-left Y"),
                get("Width"), get("Height"))

    def frame(self):
        """The whole outer window: the client with the frame extents mutter puts round it."""
        x, y, w, h = self.client()
        out = run("xprop", "-id", self.wid, "_NET_FRAME_EXTENTS")
        found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
        if not found:
            return None
        left, right, top, bottom = map(int, found.groups())
        return (x - left, y - top, w + left + right, h + top + bottom)


def find_window(name, program):
    def look():
        if program.process.poll() is not None:
            raise AssertionError("the program ended (status %s) without a window named %r"
                                 % (program.process.returncode, name))
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)],
                               capture_output=True, text=True).stdout.split()
        return found[0] if found else None
    return XWindow(until("a window named %r" % name, look))


def centre(rect):
    x, y, w, h = rect
    return (x + w / 2, y + h / 2)


def describe(rect):
    return "%dx%d at %d,%d" % (rect[2], rect[3], rect[0], rect[1])


class OnXWayland(unittest.TestCase):
    def setUp(self):
        for name in ("WAYLAND_DISPLAY", "DISPLAY", "XAUTHORITY"):
            self.assertTrue(os.environ.get(name), "%s is not set: run inside wayland-session.sh" % name)
        self.program = Program(program_environment())
        self.addCleanup(self.program.stop)

    def centred_frame(self, window, area):
        """The frame once it is centred on the area; None while it is not (yet)."""
        frame = window.frame()
        if frame and frame[2:] != window.client()[2:]:
            cx, cy = centre(frame)
            ax, ay = centre(area)
            if abs(cx - ax) <= 1 and abs(cy - ay) <= 1:
                return frame
        return None

    def test_window_framed_and_centred_and_box_on_the_work_area(self):
        window = find_window(CAPTION, self.program)
        root = run("xwininfo", "-root")
        monitor = (0, 0, int(re.search(r"Width: (\d+)", root).group(1)),
                   int(re.search(r"Height: (\d+)", root).group(1)))
        self.assertEqual(monitor[2:], (1280, 800))
        try:
            frame = until("the window's frame centred", lambda: self.centred_frame(window, monitor))
        except AssertionError:
            self.fail("frame %s, client %s, monitor %s" % (window.frame(), window.client(), monitor))
        client = window.client()
        self.assertEqual(client[2:], CLIENT)
        print("window: client %s, frame %s (title bar %d px), monitor %s"
              % (describe(client), describe(frame), client[1] - frame[1], describe(monitor)))

        workarea = tuple(map(int, re.findall(r"\d+", run("xprop", "-root", "_NET_WORKAREA").split("=")[1])[:4]))
        # The first field has the focus; three Tabs reach "Salvar", and Space presses it
        # with the fields empty.
        run("xdotool", "key", "--delay", "50", "Tab", "Tab", "Tab", "space")
        box = find_window(BOX_CAPTION, self.program)
        try:
            box_frame = until("the box's frame centred", lambda: self.centred_frame(box, workarea))
        except AssertionError:
            self.fail("box frame %s, client %s, work area %s" % (box.frame(), box.client(), workarea))
        print("box: client %s, frame %s, work area %s"
              % (describe(box.client()), describe(box_frame), describe(workarea)))
        transient = run("xprop", "-id", box.wid, "WM_TRANSIENT_FOR")
        self.assertEqual(int(transient.split("#")[1], 16), int(window.wid), transient)

        run("xdotool", "key", "Return")
        until("the box closed", lambda: not subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^%s$" % BOX_CAPTION],
            capture_output=True).stdout.strip())
        # mutter takes its input from its own back end, not from XWayland: neither Alt+F4
        # nor a click on the close box can be sent through XTEST, so the program is ended
        # by the clean-up. The window manager's close is tested under openbox.
        self.assertIsNone(self.program.process.poll())


class OnWaylandAlone(unittest.TestCase):
    def setUp(self):
        self.assertTrue(os.environ.get("WAYLAND_DISPLAY"), "run inside wayland-session.sh --no-x11")
        self.assertFalse(os.environ.get("DISPLAY"), "an X server is there")

    def protocol_log(self, **changes):
        """What the program said over Wayland up to its first drawn frame."""
        program = Program(program_environment(WAYLAND_DEBUG="1", **changes),
                          stderr=subprocess.PIPE, text=True)
        self.addCleanup(program.stop)
        lines = []
        deadline = time.monotonic() + NET_S
        # Qt draws the frame into a shared-memory buffer, then commits it; the log of the
        # first commit after an attach ends the first frame.
        attached = False
        for line in program.process.stderr:
            lines.append(line.rstrip("\n"))
            if "wl_surface" in line and ".attach(" in line:
                attached = True
            if attached and "wl_surface" in line and ".commit()" in line and \
                    any("set_title" in seen for seen in lines):
                break
            if time.monotonic() > deadline:
                break
        return lines

    def check_window(self, lines):
        titles = [re.search(r'set_title\("(.*)"\)', l).group(1) for l in lines if ".set_title(" in l]
        self.assertIn(CAPTION, titles)
        # The buffer holds the client area and the title bar Qt draws round it.
        buffers = [tuple(map(int, m.groups())) for m in
                   (re.search(r"create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+),", l) for l in lines) if m]
        self.assertTrue(buffers, "no buffer was drawn")
        self.assertTrue(any(w >= CLIENT[0] and h >= CLIENT[1] for w, h in buffers), buffers)
        geometry = [tuple(map(int, m.groups())) for m in
                    (re.search(r"set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)", l) for l in lines) if m]
        print("titles %s, buffers %s, window geometry %s" % (titles, sorted(set(buffers)), geometry))
        return buffers

    def test_shows_its_window_with_its_caption(self):
        self.check_window(self.protocol_log())

    def test_falls_back_to_wayland_when_the_x_server_cannot_be_reached(self):
        # A Wayland session whose DISPLAY names an X server that is gone: X11 is tried
        # first, and the program starts on Wayland instead of failing.
        lines = self.protocol_log(DISPLAY=":65000")
        self.assertTrue(any("could not connect to display" in l for l in lines),
                        "X11 was not tried first")
        self.check_window(lines)


if __name__ == "__main__":
    case = {"xwayland": OnXWayland, "wayland": OnWaylandAlone}[MODE]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(case)
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    sys.exit(0 if result.wasSuccessful() else 1)
