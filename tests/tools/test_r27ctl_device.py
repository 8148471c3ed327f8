#!/usr/bin/env python3
"""Runs r27ctl's keypad commands against the keypad emulator and against a machine without a keypad.

Usage: test_r27ctl_device.py PATH_TO_R27CTL
"""

import fcntl
import os
import pty
import re
import select
import stat
import subprocess
import sys
import tempfile
import unittest

R27CTL = None

NO_KEYPAD = "No suitable USB device was found."
USB_ERROR = "An error occurred during USB communication."
UPLOAD_DONE = "The data was transferred successfully."
ERASE_DONE = "The operation was completed successfully."
ERROR_OCCURRED = "An error occurred.: "
LOCKED = "Error: Device is locked"
BACKUP_SAVED = "The keypad's previous configuration was saved in: "
KEYPAD_CHANGED = "The keypad may now be erased or partly written. Upload the backup to restore it."
BACKUP_NOT_READ = ("The keypad's configuration could not be read for the backup, so nothing was uploaded; the "
                   "keypad is unchanged.")
OPEN_FAILED = "The keypad was found, but it could not be opened for reading and writing."
ENGLISH_MODULE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "lang",
                              "en-EN.lang")


def english_text(string_id):
    """A string of the editor's English module, its escapes undone."""
    with open(ENGLISH_MODULE, encoding="utf-8") as f:
        for line in f:
            key, _, text = line.rstrip("\n").partition("\t")
            if key == str(string_id):
                return re.sub(r"\\(.)", lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), text)
    raise KeyError(string_id)


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-16-le").split("\n")[:-1]


def write_lines(path, lines):
    with open(path, "wb") as f:
        f.write("".join(line + "\n" for line in lines).encode("utf-16-le"))


class Keypad(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.state = os.path.join(self.dir, "keypad.state")
        self.data = os.path.join(self.dir, "data")
        self.backups = os.path.join(self.data, "r27-editor", "backups")

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def environment(self, emulator=True, **extra):
        """The tool's environment: the emulated keypad, and a data folder of the test's own for backups."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("R27_EMULATOR")}
        env["XDG_DATA_HOME"] = self.data
        if emulator:
            env["R27_EMULATOR"] = self.state
        env.update(extra)
        return env

    def run_tool(self, *args, fault=None, emulator=True, **extra):
        env = self.environment(emulator, **extra)
        if fault:
            env["R27_EMULATOR_FAULT"] = fault
        return subprocess.run([R27CTL, *args], env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              text=True, timeout=60)

    def backup_files(self):
        return sorted(os.listdir(self.backups)) if os.path.isdir(self.backups) else []

    def erase_count(self):
        result = self.run_tool("info")
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.splitlines()
        self.assertEqual(len(lines), 7)
        return int(lines[2].removeprefix("Erase count: "))

    def configured_file(self, name):
        """A keytable with something in every region of the image and non-default side settings."""
        self.assertEqual(self.run_tool("download", self.path("fresh.r27")).returncode, 0)
        lines = read_lines(self.path("fresh.r27"))
        lines[7] = "04E0" + lines[7][4:]                      # layer Default, first cell
        lines[7 + 24] = lines[7 + 24][:4] + "3412" + lines[7 + 24][8:]  # layer FN1, row 0 column 1
        lines[7 + 72] = "0117" + lines[7 + 72][4:]            # macro 0
        lines[254] = lines[254][:62] + "2A"                   # macro 175, last step
        path = self.path(name)
        write_lines(path, lines)
        return path

    def test_upload_then_download_gives_back_layers_and_macros_and_counts_erases(self):
        source = self.configured_file("a.r27")
        self.assertEqual(self.erase_count(), 0)
        result = self.run_tool("upload", source, "--yes")
        self.assertEqual((result.returncode, result.stdout.splitlines()[-1]), (0, UPLOAD_DONE), result.stderr)
        self.assertEqual(self.erase_count(), 1)

        result = self.run_tool("download", self.path("b.r27"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_lines(self.path("b.r27"))[7:], read_lines(source)[7:])
        self.assertEqual(len(read_lines(self.path("b.r27"))), 255)

        result = self.run_tool("erase", "--yes")
        self.assertEqual((result.returncode, result.stdout.strip()), (0, ERASE_DONE), result.stderr)
        self.assertEqual(self.erase_count(), 2)
        self.assertEqual(self.run_tool("upload", source, "--yes").returncode, 0)
        self.assertEqual(self.erase_count(), 3)

    def test_download_writes_the_keypads_side_settings(self):
        self.assertEqual(self.run_tool("info").returncode, 0)  # creates the state file
        with open(self.state) as f:
            text = f.read()
        text = text.replace("custom-bytes " + "F" * 32, "custom-bytes 0102030405060708090A0B0C0D0E0F10")
        text = text.replace("lock-keys 00", "lock-keys 31")
        text = text.replace("pointing-device FF003CB91E0A000305080A0D0F1214FF",
                            "pointing-device 01FF3CB91E0A0F0305080A0D0F1214FF")
        with open(self.state, "w") as f:
            f.write(text)
        self.assertEqual(self.run_tool("download", self.path("c.r27")).returncode, 0)
        lines = read_lines(self.path("c.r27"))
        self.assertEqual(lines[1:4], ["0102030405060708090A0B0C0D0E0F10", "31",
                                      "01FF3CB91E0A0F0305080A0D0F1214FF"])

    def test_a_download_says_which_settings_the_keypad_did_not_tell(self):
        target = self.path("partial.r27")
        result = self.run_tool("download", target, fault="silent-from:249")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, "r27ctl: the keypad did not tell its pointing-device settings, custom "
                                        "bytes, lock keys; " + target + " holds their fresh-start values\n")
        self.assertEqual(self.run_tool("download", target).stderr, "")

    def test_without_the_emulator_no_keypad_is_found(self):
        source = self.configured_file("a.r27")
        for args in (["info"], ["upload", source, "--yes"], ["download", self.path("x.r27")],
                     ["erase", "--yes"]):
            result = self.run_tool(*args, emulator=False)
            self.assertEqual((result.returncode, result.stderr.strip()), (3, NO_KEYPAD), args)
        self.assertFalse(os.path.exists(self.path("x.r27")))

    def test_faults_give_their_exit_status_and_message(self):
        source = self.configured_file("a.r27")
        cases = [
            # fault, command, exit status, first line of stderr
            ("silent-from:1", ["info"], 4, USB_ERROR),
            ("silent-from:100", ["upload", source, "--yes"], 4, USB_ERROR),  # reading the backup
            ("silent-from:400", ["upload", source, "--yes"], 4, USB_ERROR),  # writing block 147
            ("silent-from:12", ["download", self.path("b.r27")], 4, USB_ERROR),
            ("short-answers", ["download", self.path("b.r27")], 4, USB_ERROR),
            ("long-answers", ["info"], 0, ""),
            ("missing-interface:ConfigInterface", ["info"], 3, NO_KEYPAD),
            ("missing-interface:Tarvik FastIIC", ["download", self.path("b.r27")], 3, NO_KEYPAD),
            ("refuse-open", ["upload", source, "--yes"], 4, USB_ERROR),
            ("refuse-open", ["download", self.path("b.r27")], 4, USB_ERROR),
            ("refuse-open:io", ["info"], 4, USB_ERROR),
            ("corrupt-block:17", ["upload", source, "--yes"], 4, USB_ERROR),
            ("erase-refuse:4", ["erase", "--yes"], 5, ERROR_OCCURRED + LOCKED),
            ("erase-refuse:1", ["erase", "--yes"], 5, ERROR_OCCURRED + "Error: Block number is out of range"),
            ("erase-refuse:2", ["erase", "--yes"], 5, ERROR_OCCURRED + "Error: Erase count could not be written"),
            ("erase-refuse:3", ["upload", source, "--yes"], 5, ERROR_OCCURRED + "Error: Erase/Write failed"),
            ("erase-refuse:9", ["erase", "--yes"], 5, ERROR_OCCURRED),
        ]
        write_lines(self.path("b.r27"), ["keep me"])
        before = read_lines(self.path("b.r27"))
        for fault, args, status, message in cases:
            with self.subTest(fault=fault, command=args[0]):
                result = self.run_tool(*args, fault=fault)
                self.assertEqual(result.returncode, status, result.stderr)
                first = result.stderr.splitlines()[0] if result.stderr else ""
                self.assertEqual(first, message)
        # Only the uploads that fell silent after their erase or read back otherwise reached the keypad; no
        # failed download replaced the file.
        self.assertEqual(self.erase_count(), 2)
        self.assertEqual(read_lines(self.path("b.r27")), before)

    def test_only_a_permission_problem_brings_the_udev_rule(self):
        result = self.run_tool("info", fault="refuse-open")
        self.assertEqual(result.returncode, 4)
        self.assertEqual(result.stderr, USB_ERROR + "\n" + english_text(3520) + "\n")
        self.assertIn("    sudo udevadm control --reload\n", result.stderr)
        for fault in ("refuse-open:io", "silent-from:1"):
            with self.subTest(fault=fault):
                result = self.run_tool("info", fault=fault)
                self.assertEqual(result.returncode, 4)
                self.assertNotIn("udev", result.stderr)
        self.assertEqual(self.run_tool("info", fault="refuse-open:io").stderr.splitlines(), [USB_ERROR, OPEN_FAILED])

    def test_upload_keeps_what_the_keypad_held_in_a_backup(self):
        old = self.configured_file("old.r27")
        self.assertEqual(self.run_tool("upload", old, "--yes", "--no-backup").returncode, 0)
        with open(self.state) as f:
            text = f.read()
        with open(self.state, "w") as f:
            f.write(text.replace("lock-keys 00", "lock-keys 31"))
        self.assertEqual(self.run_tool("download", self.path("held.r27")).returncode, 0)

        result = self.run_tool("upload", self.path("fresh.r27"), "--yes")
        self.assertEqual(result.returncode, 0, result.stderr)
        saved, done = result.stdout.splitlines()
        self.assertEqual(done, UPLOAD_DONE)
        self.assertTrue(saved.startswith(BACKUP_SAVED), saved)
        backup = saved.removeprefix(BACKUP_SAVED)
        self.assertEqual(os.path.dirname(backup), self.backups)
        self.assertRegex(os.path.basename(backup), r"^\d{8}T\d{6}Z(-\d+)?\.r27$")
        self.assertEqual(stat.S_IMODE(os.stat(self.backups).st_mode), 0o700)
        self.assertEqual(stat.S_IMODE(os.stat(backup).st_mode), 0o600)
        # The backup is what a download right before the upload would have written.
        shown = [self.run_tool("show", "--json", path) for path in (backup, self.path("held.r27"))]
        self.assertEqual(shown[0].returncode, 0, shown[0].stderr)
        self.assertEqual(shown[0].stdout, shown[1].stdout)
        with open(backup, "rb") as a, open(self.path("held.r27"), "rb") as b:
            self.assertEqual(a.read(), b.read())

        result = self.run_tool("upload", old, "--yes", "--no-backup")
        self.assertEqual((result.returncode, result.stdout), (0, UPLOAD_DONE + "\n"))
        self.assertEqual(len(self.backup_files()), 1)
        self.assertEqual(self.erase_count(), 3)

    def test_a_failed_upload_names_its_backup(self):
        source = self.configured_file("a.r27")
        cases = [
            # fault, exit status, the lines on stderr
            ("silent-from:400", 4, [USB_ERROR, BACKUP_SAVED, KEYPAD_CHANGED]),
            # The erase is sent but never answered: the keypad may have carried it out.
            ("silent-from:252", 4, [USB_ERROR, BACKUP_SAVED, KEYPAD_CHANGED]),
            ("corrupt-block:17", 4, [USB_ERROR, "r27ctl: block 17 did not read back as it was written",
                                     BACKUP_SAVED, KEYPAD_CHANGED]),
            ("silent-from:12", 4, [USB_ERROR, BACKUP_NOT_READ]),
            # A refused erase changed nothing, so the keypad is not said to be changed.
            ("erase-refuse:3", 5, [ERROR_OCCURRED, "Nothing was written to the keypad.", BACKUP_SAVED]),
        ]
        for fault, status, expected in cases:
            with self.subTest(fault=fault):
                before = self.backup_files()
                result = self.run_tool("upload", source, "--yes", fault=fault)
                self.assertEqual(result.returncode, status, result.stderr)
                lines = result.stderr.splitlines()
                self.assertEqual(len(lines), len(expected), result.stderr)
                for line, start in zip(lines, expected):
                    self.assertTrue(line.startswith(start), line)
                new = sorted(set(self.backup_files()) - set(before))
                if BACKUP_SAVED in expected:
                    self.assertEqual(len(new), 1)
                    self.assertIn(os.path.join(self.backups, new[0]), result.stderr)
                else:
                    self.assertEqual(new, [])

    def test_an_upload_without_a_place_for_its_backup_changes_nothing(self):
        source = self.configured_file("a.r27")
        with open(self.path("data"), "w") as f:
            f.write("a file where the data folder belongs")
        result = self.run_tool("upload", source, "--yes")
        self.assertEqual(result.returncode, 2)
        self.assertIn("r27ctl: cannot save the backup: ", result.stderr)
        self.assertTrue(result.stderr.endswith("Nothing was uploaded; the keypad is unchanged.\n"), result.stderr)
        result = self.run_tool("upload", source, "--yes", XDG_DATA_HOME="relative", HOME="also/relative")
        self.assertEqual(result.returncode, 2)
        self.assertIn("no folder for the backup", result.stderr)
        self.assertEqual(self.erase_count(), 0)

    def test_an_emulator_latency_that_is_no_number_is_refused(self):
        result = self.run_tool("info", R27_EMULATOR_LATENCY_MS="soon")
        self.assertEqual(result.returncode, 4)
        self.assertIn("R27_EMULATOR_LATENCY_MS", result.stderr)
        self.assertEqual(self.run_tool("info", R27_EMULATOR_LATENCY_MS="1").returncode, 0)

    def test_failed_erase_exchange_reports_both_messages(self):
        result = self.run_tool("erase", "--yes", fault="silent-from:1")
        self.assertEqual(result.returncode, 4)
        self.assertEqual(result.stderr.splitlines(), [USB_ERROR, ERROR_OCCURRED])

    def test_extra_arguments_are_usage_errors_and_send_nothing(self):
        source = self.configured_file("a.r27")
        for args in (["erase", "--yes", "stray"], ["upload", source, source, "--yes"], ["info", "stray"],
                     ["download", self.path("x.r27"), "stray"], ["erase", "--yes", "--lang", "de"],
                     ["upload", "--no-backup", source, "--yes", "--yes"]):
            with self.subTest(args=args[0]):
                result = self.run_tool(*args)
                self.assertEqual(result.returncode, 1)
                self.assertIn("usage:", result.stderr)
        self.assertEqual(self.erase_count(), 0)

    def test_ten_programs_on_one_state_file_take_turns(self):
        source = self.configured_file("a.r27")
        env = self.environment()
        # Without a backup there is no read that could show the keymap already there, so each program erases
        # and writes, and the erase count shows that all ten had their turn.
        runs = [subprocess.Popen([R27CTL, "upload", "--no-backup", source, "--yes"], env=env,
                                 stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE) for _ in range(10)]
        for run in runs:
            out, err = run.communicate(timeout=120)
            self.assertEqual(run.returncode, 0, err)
        self.assertEqual(self.erase_count(), 10)
        result = self.run_tool("download", self.path("b.r27"))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(read_lines(self.path("b.r27"))[7:], read_lines(source)[7:])

    def test_output_that_cannot_be_written_never_claims_nothing_was_sent(self):
        """The keypad command is carried out; its lost message is reported, with status 6."""
        source = self.configured_file("a.r27")

        def to_full_device(args, env):
            with open("/dev/full", "w") as full:
                return subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=full,
                                      stderr=subprocess.PIPE, text=True, timeout=60)

        def with_stdout_closed(args, env):
            return subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, text=True, timeout=60, preexec_fn=lambda: os.close(1))

        def to_a_reader_gone(args, env):
            read_end, write_end = os.pipe()
            os.close(read_end)
            try:
                return subprocess.run(args, env=env, stdin=subprocess.DEVNULL, stdout=write_end,
                                      stderr=subprocess.PIPE, text=True, timeout=60)
            finally:
                os.close(write_end)

        env = self.environment()
        erases = 0
        for way, run in (("full device", to_full_device), ("stdout closed", with_stdout_closed),
                         ("reader gone", to_a_reader_gone)):
            for args, erased in ((["upload", source, "--yes"], 1), (["erase", "--yes"], 1), (["info"], 0)):
                with self.subTest(way=way, command=args[0]):
                    result = run([R27CTL, *args], env)
                    erases += erased
                    self.assertEqual(result.returncode, 6, result.stderr)
                    self.assertIn("r27ctl: cannot write the output", result.stderr)
                    self.assertEqual(self.erase_count(), erases)

    def test_names_from_outside_are_printed_with_control_characters_escaped(self):
        result = self.run_tool("info", fault="\x1b[2Jmelt-down")
        self.assertEqual(result.returncode, 4)
        self.assertIn("\\x1B[2Jmelt-down", result.stderr)
        self.assertNotIn("\x1b", result.stderr)
        self.assertEqual(self.run_tool("info").returncode, 0)
        with open(self.state) as f:
            text = f.read()
        with open(self.state, "w") as f:
            f.write(text.replace("locked no", "lock\x1bed no"))
        result = self.run_tool("info")
        self.assertEqual(result.returncode, 4)
        self.assertIn('unknown key "lock\\x1Bed"', result.stderr)
        self.assertNotIn("\x1b", result.stderr)

    def test_nothing_is_sent_for_an_invalid_file_or_without_confirmation(self):
        source = self.configured_file("a.r27")
        with open(self.path("broken.r27"), "wb") as f:
            f.write(b"\x00")
        result = self.run_tool("upload", self.path("broken.r27"), "--yes")
        self.assertEqual(result.returncode, 2)
        result = self.run_tool("upload", source)
        self.assertEqual(result.returncode, 1)
        self.assertIn("--yes", result.stderr)
        self.assertNotIn("usage:", result.stderr)
        result = self.run_tool("erase")
        self.assertEqual(result.returncode, 1)
        self.assertEqual(self.erase_count(), 0)

    def run_on_terminal(self, answer, *args):
        """Runs r27ctl with a terminal as its input and types answer at its question."""
        env = self.environment()
        main, terminal = pty.openpty()
        try:
            os.write(main, answer.encode() + b"\n")
            return subprocess.run([R27CTL, *args], env=env, stdin=terminal, capture_output=True, text=True,
                                  timeout=60)
        finally:
            os.close(terminal)
            os.close(main)

    def test_the_question_on_a_terminal_goes_ahead_only_on_yes(self):
        source = self.configured_file("a.r27")
        for answer in ["n", "", "no"]:
            for args in (["erase"], ["upload", source]):
                with self.subTest(answer=answer, command=args[0]):
                    result = self.run_on_terminal(answer, *args)
                    self.assertEqual(result.returncode, 1)
                    # Only the question, which stays visible when the output is redirected.
                    self.assertTrue(result.stderr.endswith("[y/N] "), result.stderr)
                    self.assertEqual(result.stdout, "")
        self.assertEqual(self.erase_count(), 0)
        result = self.run_on_terminal("y", "upload", source, "--no-backup")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stdout, UPLOAD_DONE + "\n")
        result = self.run_on_terminal("yes", "erase")
        self.assertEqual(result.stdout, ERASE_DONE + "\n")
        self.assertEqual(self.erase_count(), 2)

    def test_a_command_that_waits_for_the_keypad_says_so_once(self):
        self.assertEqual(self.run_tool("info").returncode, 0)  # creates the state file and its lock file
        lock_file = self.state + ".lock"
        self.assertEqual(stat.S_IMODE(os.stat(lock_file).st_mode), 0o600, "anyone could hold the lock")
        holder = f"{os.getpid()} test-holder\n"
        cases = [
            # The note of the program that held the lock before, which has gone: the holder is unknown.
            (["info"], None, english_text(3723)),
            (["info"], holder, english_text(3733).replace("%1", "test-holder").replace("%2", str(os.getpid()))),
            (["emulator", "unplug"], holder,
             english_text(3733).replace("%1", "test-holder").replace("%2", str(os.getpid()))),
        ]
        for args, note, said in cases:
            with self.subTest(args=args, note=note), open(lock_file, "r+b") as lock:
                fcntl.flock(lock, fcntl.LOCK_EX)
                if note:
                    lock.truncate(0)
                    lock.write(note.encode())
                    lock.flush()
                run = subprocess.Popen([R27CTL, *args], env=self.environment(), stdin=subprocess.DEVNULL,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                try:
                    ready, _, _ = select.select([run.stderr], [], [], 30)
                    self.assertTrue(ready, "the command did not say that it waits")
                    self.assertEqual(run.stderr.readline(), said + "\n")
                finally:
                    fcntl.flock(lock, fcntl.LOCK_UN)
                    out, err = run.communicate(timeout=60)
                self.assertEqual((run.returncode, err), (0, ""))
                self.assertEqual(len(out.splitlines()), 7 if args == ["info"] else 0)

    def test_plugging_a_state_file_that_is_refused_creates_nothing(self):
        os.mkfifo(self.path("pipe.state"))
        os.mkdir(self.path("folder.state"))
        before = sorted(os.listdir(self.dir))
        for name in ("pipe.state", "folder.state"):
            for direction in ("plug", "unplug"):
                with self.subTest(name=name, direction=direction):
                    result = self.run_tool("emulator", direction, R27_EMULATOR=self.path(name))
                    self.assertEqual(result.returncode, 4)
                    self.assertIn("not a keypad emulator state file (not a regular file)", result.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), before, "a lock file was created")

    def test_corrupt_state_file_is_an_error_not_a_crash(self):
        for content in ["", "garbage\n", "# R27 keypad emulator state\nformat 1\n", "\x00" * 70000]:
            with open(self.state, "w") as f:
                f.write(content)
            result = self.run_tool("info")
            self.assertEqual(result.returncode, 4, content[:20])
            self.assertIn("keypad emulator state file", result.stderr)


if __name__ == "__main__":
    R27CTL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
