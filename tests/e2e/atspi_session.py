"""A private desktop session for the whole-program runs that read Corpulix through AT-SPI.

What it gives:
- `Session`: a virtual X server (Xvfb with -displayfd, no TCP, no reset), a private D-Bus session
  bus, the accessibility bus of its own (at-spi-bus-launcher), accessibility switched on there as a
  screen reader does (org.a11y.Status IsEnabled), the registry waited for; then the program started
  on that display and looked up in the accessibility tree by its process id. The session's
  variables: a private XDG_RUNTIME_DIR, French number formats (decimal comma), in-memory GSettings,
  and none of the outer desktop's display, accessibility bus or Qt platform.
- `check`/`require` and the failures list, `wait_for` (bounded polling, never a fixed sleep),
  `xdotool` and `key` (keys typed to the window that has the keyboard focus).
- The tree helpers: `nodes`, `showing`, `focused`, `find`, `find_all`, `text_of`, `actions_of`,
  `do`.
- `run`: the whole run of a script, with its verdict and exit status: 0 passed, 1 failed, 77
  skipped (a tool is missing).

Its contract: everything a session starts is stopped, in reverse order, however the run ends (a
failed check, a tool found missing part-way, an exception in the script). The work folder is
emptied first; the servers' and the program's messages are kept there (xvfb.err, dbus.err,
at-spi.err, program.log).
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
LAUNCHER = "/usr/libexec/at-spi-bus-launcher"

try:
    import gi

    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
    import pyatspi
except (ImportError, ValueError):
    Gio = GLib = pyatspi = None


class Stopped(Exception):
    """The run cannot go on; the failed check that says why is already among the failures."""


def skip(why):
    print(f"skipped: {why}")
    sys.exit(SKIP)


def require_tools():
    """Exits with status 77 when a program or module the session needs is not installed."""
    for tool in ("Xvfb", "dbus-daemon", "xdotool"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed")
    if not os.access(LAUNCHER, os.X_OK):
        skip("at-spi2-core is not installed")
    if pyatspi is None:
        skip("python3-pyatspi is not installed")


failures = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    if not condition:
        failures.append(what)
    return condition


def require(condition, what):
    """check(), and the run stops here when it fails."""
    if not check(condition, what):
        raise Stopped(what)
    return condition


def wait_for(probe, seconds=45.0):
    """The first true value of probe() within `seconds`, else None. The default is generous: a
    sanitizer build on a loaded machine takes a long while to show its first window."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            value = probe()
        except Exception:  # the tree may change under the probe
            value = None
        if value:
            return value
        time.sleep(0.1)
    return None


def nodes(root):
    """Every object under root, root included (a fresh walk: nothing cached)."""
    root.clearCache()
    found = [root]
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            found.extend(nodes(child))
    return found


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def focused(node):
    node.clearCache()
    return node.getState().contains(pyatspi.STATE_FOCUSED)


def find(role, name, root):
    """The first shown object under root with that role name and that name, else None."""
    for node in nodes(root):
        if node.getRoleName() == role and node.name == name and showing(node):
            return node
    return None


def find_all(role, root):
    return [node for node in nodes(root) if node.getRoleName() == role and showing(node)]


def text_of(node):
    text = node.queryText()
    return text.getText(0, text.characterCount)


def actions_of(node):
    """(name, description, key binding) of each action of node."""
    action = node.queryAction()
    return [(action.getName(i), action.getDescription(i), action.getKeyBinding(i)) for i in range(action.nActions)]


def do(node, name):
    """Carries out node's action of that name; false when it has none or it failed."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            return action.doAction(i)
    return False


class Session:
    """The servers, buses and programs of one run; `stop_everything` ends them all."""

    def __init__(self, work, screen, private_home=False, unset=()):
        """A session whose files go in `work` (which must exist). With private_home, HOME and
        XDG_CONFIG_HOME are a fresh folder there; otherwise they are the caller's. The variables
        in `unset` are removed from the session's environment too."""
        self.work = work
        self.screen = screen
        self.started = []  # (name, process), stopped in reverse order
        self.program = None
        self.app = None
        runtime = tempfile.mkdtemp(prefix="runtime-", dir=work)
        os.chmod(runtime, 0o700)
        self.env = dict(os.environ)
        self.env.update(XDG_RUNTIME_DIR=runtime, GSETTINGS_BACKEND="memory", LANG="fr_FR.UTF-8",
                        LC_ALL="fr_FR.UTF-8")
        if private_home:
            home = tempfile.mkdtemp(prefix="home-", dir=work)
            self.env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        for name in ("QT_QPA_PLATFORM", "AT_SPI_BUS_ADDRESS", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", *unset):
            self.env.pop(name, None)

    def start(self, name, argv, **kwargs):
        process = subprocess.Popen(argv, env=self.env, stdin=subprocess.DEVNULL, **kwargs)
        self.started.append((name, process))
        return process

    def stop_everything(self):
        for _, process in reversed(self.started):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()

    def log(self, name):
        return open(os.path.join(self.work, name), "w")

    def first_line(self, process, what):
        line = process.stdout.readline().decode().strip()
        if not line:
            require(False, f"{what} did not start")
        return line

    def xdotool(self, *args):
        """xdotool run on the session's display; its standard output."""
        return subprocess.run(["xdotool", *args], env=self.env, check=False, capture_output=True, text=True).stdout

    def key(self, *keys):
        """Keys typed as the user types them: to the window that has the keyboard focus."""
        self.xdotool("key", "--delay", "30", *keys)

    def start_desktop(self):
        """The X server, the session bus and the accessibility bus, accessibility on, the registry
        answering. This script's own AT-SPI client talks to the same buses."""
        xvfb = self.start("Xvfb", ["Xvfb", "-displayfd", "1", "-screen", "0", self.screen, "-nolisten", "tcp",
                                   "-noreset"], stdout=subprocess.PIPE, stderr=self.log("xvfb.err"))
        self.env["DISPLAY"] = ":" + self.first_line(xvfb, "Xvfb")
        bus = self.start("dbus-daemon", ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                         stdout=subprocess.PIPE, stderr=self.log("dbus.err"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = self.first_line(bus, "the session bus")
        os.environ.update(self.env)
        self.start("at-spi-bus-launcher", [LAUNCHER, "--launch-immediately"], stderr=self.log("at-spi.err"))

        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def bus_call(name, path, interface, method, args, reply):
            return session.call_sync(name, path, interface, method, args, GLib.VariantType(reply),
                                     Gio.DBusCallFlags.NONE, 5000, None).unpack()

        def a11y_bus_up():
            return bus_call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
                            GLib.Variant("(s)", ("org.a11y.Bus",)), "(b)")[0]

        require(wait_for(a11y_bus_up), "the accessibility bus is up")
        # What a screen reader does on start: the toolkits see accessibility switched on.
        bus_call("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                 GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))), "()")

        # The registry starts on first demand. In a real session it runs from login on; here it is
        # brought up before the program, which registers with it once, as it starts.
        def registry_answers():
            desktop = pyatspi.Registry.getDesktop(0)
            return desktop is not None and desktop.childCount >= 0

        require(wait_for(registry_answers), "the accessibility registry answers")

    def start_program(self, argv):
        """The program started on the session's display (its output in program.log), and its
        application in the accessibility tree, which becomes `app`."""
        self.program = self.start("corpulix", argv, stdout=self.log("program.log"), stderr=subprocess.STDOUT)

        def application():
            for app in pyatspi.Registry.getDesktop(0):
                if app is not None and app.get_process_id() == self.program.pid:
                    return app
            return None

        self.app = wait_for(application)
        require(self.app is not None, "the program shows in the accessibility tree")
        return self.app

    def find(self, role, name, root=None):
        """find() under root, by default in the whole program."""
        return find(role, name, root or self.app)


def run(body, work, passed, screen, private_home=False, unset=()):
    """The whole run: the tools checked, `work` emptied, body(session) called in a fresh session,
    which is then stopped, whatever happened. Prints the verdict (`passed` when every check held;
    otherwise the count of failures and what the program said) and exits with the run's status."""
    require_tools()
    work = os.path.realpath(work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    session = Session(work, screen, private_home, unset)
    try:
        session.start_desktop()
        body(session)
    except Stopped:
        pass
    finally:
        session.stop_everything()
    if failures:
        log = os.path.join(work, "program.log")
        said = open(log).read() if os.path.exists(log) else ""
        print(f"{len(failures)} failed; the program said: {said}")
        sys.exit(1)
    print(passed)
    sys.exit(0)
