#!/usr/bin/env python3
"""Runs `r27ctl doctor` against made-up machines (a table of USB devices in place of udev's, and dev/, etc/
and run/ trees), and `r27ctl emulator plug|unplug` against the keypad emulator.

Usage: test_r27ctl_doctor.py PATH_TO_R27CTL

The machines are written from small tables below; none of this needs a keypad, udev or a login session. The
access check is the kernel's, so a test run by root runs the tool as an unprivileged user (root may open
every node).
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

R27CTL = None

NO_KEYPAD = "No suitable USB device was found."
ENGLISH_MODULE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "lang",
                              "en-EN.lang")
INTERFACES = ["Keyboard", "MediaControls", "ConfigInterface", "Tarvik Mouse", "Tarvik GPIO", "Tarvik FastIIC"]
UNPRIVILEGED = 65534
SESSION = "7"
RULE = ('SUBSYSTEM=="hidraw", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="2727", TAG+="uaccess"\n')
ACTIVE_SESSION = "UID=65534\nUSER=nobody\nACTIVE=1\nSTATE=active\nREMOTE=0\nTYPE=x11\nSEAT=seat0\n"
REMOTE_SESSION = "UID=65534\nUSER=nobody\nACTIVE=1\nREMOTE=1\nTYPE=tty\n"


def english_text(string_id):
    """A string of the editor's English module, its escapes undone."""
    with open(ENGLISH_MODULE, encoding="utf-8") as f:
        for line in f:
            key, _, text = line.rstrip("\n").partition("\t")
            if key == str(string_id):
                return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)
    raise KeyError(string_id)


# A made-up machine. device: the keypad on the USB bus; hidraw: its interfaces have hidraw nodes; nodes: the
# mode of the /dev/hidraw* nodes (None: no nodes); rules: {path below the root: text}; udev: it runs; session:
# the logind record of XDG_SESSION_ID (None: no session).
FINE = dict(device=True, hidraw=True, nodes=0o666, rules={"usr/lib/udev/rules.d/60-r27-keypad.rules": RULE},
            udev=True, session=ACTIVE_SESSION)


def machine(**changes):
    return {**FINE, **changes}


def device_table(spec, interfaces=INTERFACES):
    """What udev would tell of the machine's USB devices, as the table that R27_TEST_USB_DEVICES names."""
    # Something else on the bus, which the check passes over.
    lines = ["device\t1-1\t046d\tc52b\t1\t2\tUSB Receiver"]
    if spec["device"]:
        lines.append("device\t1-2\t1209\t2727\t1\t5\tR27 Keypad")
        for n, name in enumerate(INTERFACES):
            if name in interfaces:
                node = f"\t/dev/hidraw{n}" if spec["hidraw"] else ""
                lines.append(f"interface\t1-2:1.{n}\t{name}{node}")
    return "\n".join(lines) + "\n"


def write(root, path, text, mode=0o644):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)
    os.chmod(full, mode)


def build_tree(root, spec):
    os.makedirs(os.path.join(root, "dev"), exist_ok=True)
    write(root, "usb-devices", device_table(spec))
    if spec["device"] and spec["hidraw"] and spec["nodes"] is not None:
        for n in range(len(INTERFACES)):
            write(root, f"dev/hidraw{n}", "", spec["nodes"])
    for path, text in spec["rules"].items():
        write(root, path, text)
    if spec["udev"]:
        write(root, "run/udev/control", "")
    if spec["session"] is not None:
        write(root, f"run/systemd/sessions/{SESSION}", spec["session"])


def fifo(path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.lexists(path):
        os.remove(path)
    os.mkfifo(path, 0o666)


class Doctor(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        # The unprivileged user must reach the tree and the tool.
        os.chmod(self.dir, 0o755)
        self.tool = R27CTL
        if os.geteuid() == 0:
            self.tool = os.path.join(self.dir, "r27ctl")
            shutil.copy(R27CTL, self.tool)

    def tearDown(self):
        self.folder.cleanup()

    def doctor(self, spec, *args, env_extra=None, change=None, timeout=60):
        """Runs doctor on the machine `spec`, which `change(root)` may change once it is built."""
        root = os.path.join(self.dir, "root")
        shutil.rmtree(root, ignore_errors=True)
        build_tree(root, spec)
        if change:
            change(root)
        env = {k: v for k, v in os.environ.items() if not k.startswith("R27_") and k != "XDG_SESSION_ID"}
        env["R27_TEST_USB_DEVICES"] = os.path.join(root, "usb-devices")
        if spec["session"] is not None:
            env["XDG_SESSION_ID"] = SESSION
        env.update(env_extra or {})
        privileges = {}
        if os.geteuid() == 0:
            privileges = dict(user=UNPRIVILEGED, group=UNPRIVILEGED, extra_groups=[])
        return subprocess.run([self.tool, "doctor", "--root", root, *args], env=env, stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=timeout, **privileges)

    def test_each_made_up_machine_gets_its_verdict_and_fix(self):
        cases = [
            # machine, exit status, verdict, failed checks, a line the fix holds
            ("no device", machine(device=False), 3, "no-keypad", ["usb-bus"], "lsusb -d 1209:2727"),
            ("device without hidraw", machine(hidraw=False), 4, "incomplete", ["interfaces"],
             "sudo modprobe hidraw"),
            ("hidraw without device nodes", machine(nodes=None), 4, "incomplete", ["interfaces"],
             "udev makes the device nodes"),
            ("hidraw without access, no rule", machine(nodes=0o000, rules={}), 4, "no-access-no-rule",
             ["access", "udev-rule"], "    sudo udevadm control --reload"),
            ("rule present, not applied", machine(nodes=0o000), 4, "no-access-rule-not-applied", ["access"],
             "    sudo udevadm trigger"),
            ("rule for the USB device only", machine(nodes=0o000, rules={
                "etc/udev/rules.d/50-keypad.rules":
                    'SUBSYSTEM=="usb", ATTRS{idVendor}=="1209", ATTRS{idProduct}=="2727", TAG+="uaccess"\n'}),
             4, "no-access-no-rule", ["access", "udev-rule"], "sudo cp build/release/resources/linux/"),
            ("rule too late for uaccess", machine(nodes=0o000, rules={
                "etc/udev/rules.d/80-keypad.rules": RULE}),
             4, "no-access-no-rule", ["access", "udev-rule"], "sorts before 73-seat-late.rules"),
            ("udev not running", machine(nodes=0o000, udev=False), 4, "no-access-udev-not-running",
             ["access", "udev"], "systemctl start systemd-udevd"),
            ("remote session", machine(nodes=0o000, session=REMOTE_SESSION), 4, "no-access-session",
             ["access", "session"], 'MODE="0660"'),
            ("everything fine", FINE, 0, "ready", [], None),
            # Access that does not come from the rule is access all the same; the rest is only worth knowing.
            ("no rule, node open to all", machine(rules={}, udev=False, session=None), 0, "ready", [], None),
        ]
        for name, spec, status, verdict, failed, fix in cases:
            with self.subTest(machine=name):
                result = self.doctor(spec, "--json")
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                report = json.loads(result.stdout)
                self.assertEqual((report["verdict"], report["usable"], report["exitStatus"]),
                                 (verdict, status == 0, status))
                self.assertEqual([c["check"] for c in report["checks"]],
                                 ["usb-bus", "interfaces", "access", "udev-rule", "udev", "session", "emulator"])
                self.assertEqual([c["check"] for c in report["checks"] if c["status"] == "failed"], failed)
                fixes = "\n".join(c["fix"] for c in report["checks"] if c["fix"])
                if fix is None:
                    self.assertNotIn("failed", [c["status"] for c in report["checks"]])
                else:
                    self.assertIn(fix, fixes)

                # The same report for people: one line a check, then the verdict.
                text = self.doctor(spec)
                self.assertEqual(text.returncode, status)
                checks = [line for line in text.stdout.splitlines() if line.startswith("[")]
                self.assertEqual(len(checks), 7, text.stdout)
                self.assertEqual(sum(line.startswith("[FAIL]") for line in checks), len(failed))
                self.assertEqual(text.stdout.splitlines()[-1], "result: " + report["summary"])

    def test_the_access_line_says_who_may_not_open_what_and_why(self):
        report = json.loads(self.doctor(machine(nodes=0o000), "--json").stdout)
        access = next(c for c in report["checks"] if c["check"] == "access")
        self.assertRegex(access["found"],
                         r"^user \d+.* may not open /dev/hidraw2 \(ConfigInterface\) for reading and writing: "
                         r".*---.*mode 0000, no ACL\)$")
        report = json.loads(self.doctor(FINE, "--json").stdout)
        access = next(c for c in report["checks"] if c["check"] == "access")
        self.assertIn(" may open /dev/hidraw2 (ConfigInterface)", access["found"])
        self.assertIn("mode 0666", access["found"])

    def test_a_keypad_with_a_missing_interface_is_found_but_not_usable(self):
        spec = machine()
        root = os.path.join(self.dir, "root")
        result = self.doctor(spec)  # builds the tree
        self.assertEqual(result.returncode, 0, result.stdout)
        write(root, "usb-devices", device_table(spec, [name for name in INTERFACES if name != "ConfigInterface"]))
        env = {k: v for k, v in os.environ.items() if not k.startswith("R27_")}
        env["R27_TEST_USB_DEVICES"] = os.path.join(root, "usb-devices")
        run = subprocess.run([R27CTL, "doctor", "--root", root], env=env, capture_output=True, text=True,
                             timeout=60)
        self.assertEqual(run.returncode, 4)
        self.assertIn("[FAIL] interfaces: missing: ConfigInterface", run.stdout)

    def test_a_fifo_in_any_file_it_reads_holds_nothing_up(self):
        rules = "usr/lib/udev/rules.d/60-r27-keypad.rules"
        cases = [
            # what is a FIFO, exit status, verdict, a line of the report
            ("the device table", lambda root: fifo(os.path.join(root, "usb-devices")), 3, "no-keypad", None),
            ("a rules file", lambda root: fifo(os.path.join(root, rules)), 4, "no-access-no-rule",
             "no rule for 1209:2727"),
            ("what a rules file links to", lambda root: (fifo(os.path.join(root, "pipe")), os.remove(
                os.path.join(root, rules)), os.symlink(os.path.join(root, "pipe"), os.path.join(root, rules))),
             4, "no-access-no-rule", "not read: /usr/lib/udev/rules.d/60-r27-keypad.rules (not a regular file)"),
            ("the session record", lambda root: fifo(os.path.join(root, "run/systemd/sessions", SESSION)), 4,
             "no-access-session", "/run/systemd/sessions/7 cannot be read: not a regular file"),
        ]
        for name, change, status, verdict, line in cases:
            with self.subTest(fifo=name):
                result = self.doctor(machine(nodes=0o000), "--json", change=change, timeout=10)
                self.assertEqual(result.returncode, status, result.stdout + result.stderr)
                report = json.loads(result.stdout)
                self.assertEqual(report["verdict"], verdict)
                if line:
                    self.assertIn(line, result.stdout)

    def test_the_suggested_commands_run_only_themselves_when_pasted(self):
        name = "80-$(touch PWNED)`touch PWNED2` it's.rules"
        result = self.doctor(machine(nodes=0o000, rules={"etc/udev/rules.d/" + name: RULE}))
        self.assertEqual(result.returncode, 4, result.stdout)
        move = next(line.strip() for line in result.stdout.splitlines() if line.strip().startswith("sudo mv "))
        # The line as a user pastes it, with sudo showing what it would be given.
        shell = os.path.join(self.dir, "shell")
        os.makedirs(shell)
        pasted = subprocess.run(["bash", "-c", 'sudo() { printf "%s\\n" "$@"; }; ' + move], cwd=shell,
                                capture_output=True, text=True, timeout=10)
        self.assertEqual(pasted.stdout.splitlines(),
                         ["mv", "/etc/udev/rules.d/" + name, "/etc/udev/rules.d/60-r27-keypad.rules"])
        self.assertEqual(os.listdir(shell), [])

    def test_wrong_usage(self):
        for args in (["--root"], ["--json", "--json"], ["stray"], ["--root", os.path.join(self.dir, "none")]):
            with self.subTest(args=args):
                result = subprocess.run([R27CTL, "doctor", *args], capture_output=True, text=True, timeout=60)
                self.assertEqual(result.returncode, 1)
                self.assertIn("usage:", result.stderr)


class Emulator(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.state = os.path.join(self.folder.name, "keypad.state")

    def tearDown(self):
        self.folder.cleanup()

    def run_tool(self, *args, fault=None, emulator=True, timeout=60):
        env = {k: v for k, v in os.environ.items() if not k.startswith("R27_")}
        env["XDG_DATA_HOME"] = os.path.join(self.folder.name, "data")
        if emulator:
            env["R27_EMULATOR"] = self.state
        if fault:
            env["R27_EMULATOR_FAULT"] = fault
        return subprocess.run([R27CTL, *args], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=timeout)

    def test_an_unplugged_keypad_is_not_found_by_any_command_and_keeps_its_memory(self):
        kept = os.path.join(self.folder.name, "kept.r27")
        self.assertEqual(self.run_tool("download", kept).returncode, 0)
        self.assertEqual(self.run_tool("erase", "--yes").returncode, 0)

        result = self.run_tool("emulator", "unplug")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        with open(self.state) as f:
            self.assertIn("plugged no\n", f.read())
        for args in (["info"], ["download", os.path.join(self.folder.name, "x.r27")], ["upload", kept, "--yes"],
                     ["erase", "--yes"], ["diff", kept, "keypad"]):
            with self.subTest(command=args[0]):
                result = self.run_tool(*args)
                self.assertEqual((result.returncode, result.stderr.strip()), (3, NO_KEYPAD))
        doctor = self.run_tool("doctor")
        self.assertEqual(doctor.returncode, 3)
        self.assertIn("unplugged", doctor.stdout)
        self.assertIn("r27ctl emulator plug", doctor.stdout)
        self.assertEqual(self.run_tool("emulator", "unplug").returncode, 0)  # twice is still out

        self.assertEqual(self.run_tool("emulator", "plug").returncode, 0)
        info = self.run_tool("info")
        self.assertEqual(info.returncode, 0, info.stderr)
        self.assertIn("Erase count: 1", info.stdout)
        self.assertEqual(self.run_tool("doctor").returncode, 0)

    def test_refused_opens_bring_the_udev_rule_commands(self):
        result = self.run_tool("doctor", fault="refuse-open")
        self.assertEqual(result.returncode, 4)
        for command in ("sudo cp build/release/resources/linux/60-r27-keypad.rules /etc/udev/rules.d/",
                        "sudo udevadm control --reload", "sudo udevadm trigger"):
            self.assertIn(command, result.stdout)
        report = json.loads(self.run_tool("doctor", "--json", fault="refuse-open").stdout)
        access = next(c for c in report["checks"] if c["check"] == "access")
        self.assertEqual((access["status"], access["fix"]), ("failed", english_text(3520)))
        self.assertEqual(report["checks"][-1]["status"], "info")

        cases = [
            # fault, exit status, verdict
            ("refuse-open:io", 4, "no-access-other"),
            ("missing-interface:ConfigInterface", 4, "incomplete"),
            ("two-keypads", 0, "ready"),
            ("no-such-fault", 4, "emulator-unusable"),
        ]
        for fault, status, verdict in cases:
            with self.subTest(fault=fault):
                result = self.run_tool("doctor", "--json", fault=fault)
                self.assertEqual(result.returncode, status, result.stdout)
                self.assertEqual(json.loads(result.stdout)["verdict"], verdict)

    def test_a_damaged_state_file_is_reported_not_used(self):
        with open(self.state, "w") as f:
            f.write("garbage\n")
        for args, stream in ((["doctor"], "stdout"), (["emulator", "plug"], "stderr")):
            with self.subTest(command=args[0]):
                result = self.run_tool(*args)
                self.assertEqual(result.returncode, 4)
                self.assertIn("keypad emulator state file", getattr(result, stream))
        with open(self.state) as f:
            self.assertEqual(f.read(), "garbage\n")

    def test_a_fifo_as_the_state_file_holds_nothing_up(self):
        os.mkfifo(self.state)
        result = self.run_tool("doctor", "--json", timeout=10)
        self.assertEqual(result.returncode, 4, result.stdout + result.stderr)
        report = json.loads(result.stdout)
        self.assertEqual(report["verdict"], "emulator-unusable")
        self.assertIn("not a regular file", report["checks"][-1]["found"])

    def test_plugging_needs_the_emulator_and_a_direction(self):
        result = self.run_tool("emulator", "unplug", emulator=False)
        self.assertEqual(result.returncode, 1)
        self.assertIn("R27_EMULATOR", result.stderr)
        self.assertNotIn("usage:", result.stderr)
        for args in (["emulator"], ["emulator", "pull"], ["emulator", "plug", "unplug"]):
            with self.subTest(args=args):
                result = self.run_tool(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn("usage:", result.stderr)
        self.assertFalse(os.path.exists(self.state))


if __name__ == "__main__":
    R27CTL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
