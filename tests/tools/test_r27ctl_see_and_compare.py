#!/usr/bin/env python3
"""Runs r27ctl diff and r27ctl sheet on keytable files and against the keypad emulator.

Usage: test_r27ctl_see_and_compare.py PATH_TO_R27CTL with-sheet|without-sheet
"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import unittest

from test_r27ctl_device import NO_KEYPAD, USB_ERROR, read_lines, write_lines

R27CTL = None
WITH_SHEET = True


def set_cell(lines, layer, row, column, code):
    """Puts a key code into a matrix cell of a keytable's image lines."""
    index = 7 + layer * 24 + row
    lines[index] = lines[index][:column * 4] + f"{code & 0xFF:02X}{code >> 8:02X}" + lines[index][column * 4 + 4:]


class Tool(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.state = os.path.join(self.dir, "keypad.state")

    def tearDown(self):
        self.folder.cleanup()

    def path(self, name):
        return os.path.join(self.dir, name)

    def run_tool(self, *args, fault=None, emulator=True, env_changes=None, stdout=subprocess.PIPE):
        env = {k: v for k, v in os.environ.items() if not k.startswith("R27_EMULATOR")}
        if emulator:
            env["R27_EMULATOR"] = self.state
        if fault:
            env["R27_EMULATOR_FAULT"] = fault
        for key, value in (env_changes or {}).items():
            if value is None:
                env.pop(key, None)
            else:
                env[key] = value
        return subprocess.run([R27CTL, *args], env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                              stderr=subprocess.PIPE, text=True, timeout=120, cwd=self.dir)

    def fresh_file(self, name):
        """The file the editor saves right after it starts."""
        path = self.path(name)
        self.assertEqual(self.run_tool("download", path).returncode, 0)
        return path

    def configured_file(self, name):
        """Keys on all three layers, FN keys, two macros, lock keys and a pointing-device setting."""
        lines = read_lines(self.fresh_file(name))
        set_cell(lines, 0, 6, 12, 0x00FF)   # Default key 0: FN1
        set_cell(lines, 1, 6, 12, 0x00FF)   # and its copy on FN1
        set_cell(lines, 1, 4, 13, 0x0004)   # FN1 key 7: A
        set_cell(lines, 2, 0, 3, 0x030A)    # FN2 key 29: Mouse Up/Left
        set_cell(lines, 0, 4, 12, 0x0203)   # Default key 2: Macro 3
        lines[7 + 72 + 3] = "01" + "04050607" + "FF" * 27
        lines[7 + 72 + 12] = "02" + "03" + "2C2C" + "FF" * 28
        lines[2] = "52"
        path = self.path(name)
        write_lines(path, lines)
        return path


class Diff(Tool):
    def test_files_that_differ_print_one_line_each_and_exit_1(self):
        fresh = self.fresh_file("fresh.r27")
        configured = self.configured_file("configured.r27")
        result = self.run_tool("diff", fresh, fresh)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        result = self.run_tool("diff", fresh, configured)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(result.stderr, "")
        self.assertEqual(result.stdout.splitlines(), [
            "Default key 0: not assigned -> FN1",
            "Default key 2: not assigned -> Macro: 3",
            "FN1 key 0: not assigned -> FN1",
            "FN1 key 7: not assigned -> A",
            "FN2 key 29: not assigned -> Mouse / Mouse Up/Left",
            "macro 3: not in use -> Typing: A, B, C, D",
            "macro 12: not in use -> Cell: 300 ms, Space, Space",
            "lock key FN1: None -> Caps",
            "lock key FN2: None -> Kana",
        ])
        result = self.run_tool("diff", "--lang", "de", configured, fresh)
        self.assertEqual(result.stdout.splitlines()[:2],
                         ["Default Taste 0: FN1 -> nicht belegt", "Default Taste 2: Macro: 3 -> nicht belegt"])

    def test_json_lists_structured_entries(self):
        fresh = self.fresh_file("fresh.r27")
        configured = self.configured_file("configured.r27")
        result = self.run_tool("diff", "--json", fresh, configured)
        self.assertEqual(result.returncode, 1, result.stderr)
        report = json.loads(result.stdout)
        self.assertFalse(report["equal"])
        self.assertEqual(len(report["differences"]), 9)
        self.assertEqual(report["differences"][3], {
            "kind": "key", "layer": "FN1", "key": 7, "column": 13, "row": 4, "before": 0xFFFF, "after": 4,
            "beforeText": "not assigned", "afterText": "A", "line": "FN1 key 7: not assigned -> A"})
        self.assertEqual(report["differences"][-1]["kind"], "lockKey")
        result = self.run_tool("diff", "--json", fresh, fresh)
        self.assertEqual((result.returncode, json.loads(result.stdout)), (0, {"equal": True, "differences": []}))

    def test_the_keypad_after_an_upload_and_after_one_key_changed(self):
        saved = self.path("saved.r27")
        lines = read_lines(self.fresh_file("saved.r27"))
        set_cell(lines, 1, 4, 13, 0x0004)
        lines[7 + 72 + 3] = "01" + "04050607" + "FF" * 27
        write_lines(saved, lines)
        self.assertEqual(self.run_tool("upload", saved, "--yes").returncode, 0)
        result = self.run_tool("diff", saved, "keypad")
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))

        set_cell(lines, 1, 4, 13, 0x0203)
        write_lines(saved, lines)
        result = self.run_tool("diff", saved, "keypad")
        self.assertEqual((result.returncode, result.stdout), (1, "FN1 key 7: Macro: 3 -> A\n"), result.stderr)
        result = self.run_tool("diff", "keypad", saved)
        self.assertEqual(result.stdout, "FN1 key 7: A -> Macro: 3\n")

    def test_settings_that_an_upload_does_not_write_can_be_left_out(self):
        saved = self.configured_file("saved.r27")
        self.assertEqual(self.run_tool("upload", saved, "--yes").returncode, 0)
        # The keypad keeps its own lock keys: an upload writes only the key layers and macros.
        result = self.run_tool("diff", saved, "keypad")
        self.assertEqual((result.returncode, result.stdout.splitlines()), (1, [
            "lock key FN1: Caps -> None", "lock key FN2: Kana -> None"]))
        result = self.run_tool("diff", "--layers-and-macros", saved, "keypad")
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)
        # Then unanswered settings requests do not matter either.
        result = self.run_tool("diff", "--layers-and-macros", saved, "keypad", fault="silent-from:249")
        self.assertEqual((result.returncode, result.stdout), (0, ""), result.stderr)

    def test_a_file_named_keypad_is_reached_by_its_path(self):
        fresh = self.fresh_file("fresh.r27")
        write_lines(self.path("keypad"), read_lines(self.configured_file("configured.r27")))
        result = self.run_tool("diff", fresh, "./keypad")
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(len(result.stdout.splitlines()), 9)

    def test_errors_have_the_usual_codes(self):
        fresh = self.fresh_file("fresh.r27")
        result = self.run_tool("diff", fresh, "keypad", emulator=False)
        self.assertEqual((result.returncode, result.stderr), (3, NO_KEYPAD + "\n"))
        # The image arrives, the pointing-device request does not (248 blocks, then the settings).
        result = self.run_tool("diff", fresh, "keypad", fault="silent-from:249")
        self.assertEqual(result.returncode, 4)
        self.assertEqual(result.stdout, "")
        self.assertEqual(result.stderr.splitlines()[0], USB_ERROR)
        self.assertIn("pointing-device settings, custom bytes, lock keys", result.stderr)
        result = self.run_tool("diff", fresh, self.path("missing.r27"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("missing.r27", result.stderr)
        for args in [["diff", fresh], ["diff", fresh, fresh, fresh], ["diff", "--lang", "fr", fresh, fresh],
                     ["diff", "--lang"], ["diff", "--json", "--json", fresh, fresh], ["diff", "-x", fresh, fresh]]:
            result = self.run_tool(*args)
            self.assertEqual(result.returncode, 1, args)
            self.assertIn("usage:", result.stderr, args)

    def test_differences_that_cannot_be_written_are_an_error(self):
        fresh = self.fresh_file("fresh.r27")
        configured = self.configured_file("configured.r27")
        with open("/dev/full", "w") as full:
            result = self.run_tool("diff", fresh, configured, stdout=full)
        self.assertEqual(result.returncode, 2)
        self.assertIn("cannot write the output", result.stderr)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


class LockKeys(Tool):
    # byte, FN1 and FN2 as show --json names them, and as show and diff word them
    CASES = [
        (0x00, "None", "None", "None", "None"),
        (0x52, "Caps", "Kana", "Caps", "Kana"),
        (0x5A, None, "Kana", "(no selection: A)", "Kana"),
        (0xA5, "Kana", None, "Kana", "(no selection: A)"),
        (0x66, None, None, "(no selection: 6)", "(no selection: 6)"),
        (0xFF, None, None, "(no selection: F)", "(no selection: F)"),
    ]

    def test_every_byte_is_shown_compared_and_saved_as_it_came(self):
        fresh = self.fresh_file("fresh.r27")
        for byte, fn1, fn2, fn1_text, fn2_text in self.CASES:
            lines = read_lines(fresh)
            lines[2] = "%02X" % byte
            path = self.path("lock.r27")
            write_lines(path, lines)
            shown = json.loads(self.run_tool("show", "--json", path).stdout)
            self.assertEqual(shown["lockKeys"], {"byte": byte, "fn1": fn1, "fn2": fn2}, hex(byte))
            self.assertIn("Lock keys: FN1 %s, FN2 %s (byte %02X)" % (fn1_text, fn2_text, byte),
                          self.run_tool("show", path).stdout)
            saved = self.path("saved.r27")
            self.assertEqual(self.run_tool("normalize", path, saved).returncode, 0)
            self.assertEqual(read_lines(saved)[2], "%02X" % byte)
            self.assertEqual(self.run_tool("diff", path, saved).returncode, 0, hex(byte))
            compared = self.run_tool("diff", fresh, path)
            expected = [line for line, differs in
                        [("lock key FN1: None -> " + fn1_text, byte & 0x0F != 0),
                         ("lock key FN2: None -> " + fn2_text, byte >> 4 != 0)] if differs]
            self.assertEqual(compared.stdout.splitlines(), expected, hex(byte))
            self.assertEqual(compared.returncode, 1 if expected else 0, hex(byte))


class Sheet(Tool):
    def setUp(self):
        super().setUp()
        if not WITH_SHEET:
            self.skipTest("r27ctl built without Qt")

    def test_writes_png_and_pdf_without_a_display(self):
        configured = self.configured_file("configured.r27")
        # Neither a display nor a platform named: the sheet needs neither.
        no_display = {"DISPLAY": None, "WAYLAND_DISPLAY": None, "QT_QPA_PLATFORM": None}
        result = self.run_tool("sheet", configured, self.path("sheet.png"), env_changes=no_display)
        self.assertEqual((result.returncode, result.stdout, result.stderr), (0, "", ""))
        self.assertEqual(png_size(self.path("sheet.png")), (2339, 1654))
        result = self.run_tool("sheet", "--lang", "de", configured, self.path("Sheet.PDF"), env_changes=no_display)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.path("Sheet.PDF"), "rb") as f:
            self.assertEqual(f.read(5), b"%PDF-")

    def test_other_extensions_and_bad_files_are_refused(self):
        configured = self.configured_file("configured.r27")
        result = self.run_tool("sheet", configured, self.path("sheet.jpg"))
        self.assertEqual(result.returncode, 1)
        self.assertIn(".pdf or .png", result.stderr)
        self.assertIn("usage:", result.stderr)
        self.assertFalse(os.path.exists(self.path("sheet.jpg")))
        result = self.run_tool("sheet", self.path("missing.r27"), self.path("sheet.png"))
        self.assertEqual(result.returncode, 2)
        self.assertFalse(os.path.exists(self.path("sheet.png")))
        result = self.run_tool("sheet", configured, self.path("no/such/folder/sheet.png"))
        self.assertEqual(result.returncode, 2)
        self.assertIn("sheet.png", result.stderr)
        result = self.run_tool("sheet", configured)
        self.assertEqual(result.returncode, 1)


class WithoutSheet(Tool):
    def setUp(self):
        super().setUp()
        if WITH_SHEET:
            self.skipTest("r27ctl built with Qt")

    def test_says_the_sheet_is_not_available(self):
        result = self.run_tool("sheet", "a.r27", "a.pdf")
        self.assertEqual(result.returncode, 1)
        self.assertIn("not available", result.stderr)
        self.assertFalse(os.path.exists(self.path("a.pdf")))
        self.assertIn("not available", self.run_tool("--help").stdout)


if __name__ == "__main__":
    R27CTL = os.path.abspath(sys.argv.pop(1))
    WITH_SHEET = sys.argv.pop(1) == "with-sheet"
    unittest.main(verbosity=2)
