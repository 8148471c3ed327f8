#!/usr/bin/env python3
"""Checks r27ctl against a reader of keytable files written here from the file rules alone.

Usage: test_r27ctl.py PATH_TO_R27CTL
Generates many keytable files (saved ones, hand-edited ones, broken ones), runs `r27ctl show --json`
and `r27ctl normalize` on each, and compares with what this reader expects.
"""

import json
import os
import random
import stat
import subprocess
import sys
import tempfile
import unittest

R27CTL = None

IMAGE_SIZE = 7936
HEX = set("0123456789abcdefABCDEF")
BLANKS = set(" \t\n\x0b\x0c\r")
DEFAULT_MOUSE = bytes.fromhex("FF003CB91E0A000305080A0D0F1214FF")
LOCK_NAMES = ["None", "Num", "Caps", "Scroll", "Compose", "Kana"]
KEY_COLUMNS = [12, 13, 14, 15, 2, 3]
KEY_ROWS = [6, 8, 4, 2, 0]


def read_hex(s):
    """An unsigned 32-bit hexadecimal conversion: blanks, sign, 0x, digits; saturating on overflow."""
    i, n = 0, len(s)
    while i < n and s[i] in BLANKS:
        i += 1
    negative = False
    if i < n and s[i] in "+-":
        negative = s[i] == "-"
        i += 1
    if s[i:i + 2] in ("0x", "0X") and i + 2 < n and s[i + 2] in HEX:
        i += 2
    value = 0
    while i < n and s[i] in HEX:
        value = value * 16 + int(s[i], 16)
        if value > 0xFFFFFFFF:
            return 0xFFFFFFFF
        i += 1
    return (-value) & 0xFFFFFFFF if negative else value


def line_bytes(line):
    if len(line) % 2:
        line = "0" + line
    return [read_hex(line[i:i + 2]) & 0xFF for i in range(0, len(line), 2)]


def parse(data):
    """The content of a keytable file as a dict, or None when the file must be refused."""
    if not data or len(data) % 2 or len(data) > 1024 * 1024:
        return None
    text = "".join(chr(data[i] | data[i + 1] << 8) for i in range(0, len(data), 2))
    # A carriage return right before a line feed belongs to the line end.
    text = text.replace("\r\n", "\n")
    pieces = text.split("\n")
    if text.endswith("\n"):
        pieces.pop()
    lines = [p for p in pieces if not p.startswith("#")]
    if len(lines) > 255:
        return None
    lines += [""] * max(0, 8 - len(lines))
    image = []
    for line in lines[7:]:
        image += line_bytes(line)
    if len(image) != IMAGE_SIZE:
        return None
    return {"custom": line_bytes(lines[1])[:16], "lock": read_hex(lines[2]) & 0xFF,
            "mouse": line_bytes(lines[3])[:16], "image": image}


def complete_fn_copies(layers):
    """A Default key that is an FN function has the same code on its FN layer."""
    for key in range(30):
        cell = KEY_ROWS[key % 5] * 16 + KEY_COLUMNS[key // 5]
        code = layers[0][cell]
        if code != 0xFFFF and code & 0xFF in (0xFB, 0xFD, 0xFF):
            layers[1][cell] = code
        elif code & 0xFF in (0xFA, 0xFC, 0xFE):
            layers[2][cell] = code


def with_fn_copies(image):
    """The image with its FN copies completed, as the editor saves it."""
    layers = [[image[768 * l + 2 * i] | image[768 * l + 2 * i + 1] << 8 for i in range(384)]
              for l in range(3)]
    complete_fn_copies(layers)
    completed = bytearray(image)
    for l in range(3):
        for i, code in enumerate(layers[l]):
            completed[768 * l + 2 * i:768 * l + 2 * i + 2] = bytes([code & 0xFF, code >> 8])
    return list(completed)


def expected_state(content):
    """What the editor holds after opening the content from a fresh start, as Save would write it."""
    custom = [0xFF] * 16
    custom[:len(content["custom"])] = content["custom"]
    mouse = list(DEFAULT_MOUSE)
    mouse[:len(content["mouse"])] = content["mouse"]
    mouse[0] = mouse[0] if mouse[0] in (0, 1, 2, 3) else 255
    mouse[6] &= 0x0F
    mouse[15] = 255
    lock = content["lock"]
    fn1 = lock & 15 if lock & 15 < 6 else None
    fn2 = lock >> 4 if lock >> 4 < 6 else None
    image = content["image"]
    layers = [[image[768 * l + 2 * i] | image[768 * l + 2 * i + 1] << 8 for i in range(384)]
              for l in range(3)]
    complete_fn_copies(layers)
    macros = [image[2304 + 32 * m:2304 + 32 * m + 32] for m in range(176)]
    return {"customBytes": custom,
            "lockKeys": {"byte": lock,
                         "fn1": LOCK_NAMES[fn1] if fn1 is not None else None,
                         "fn2": LOCK_NAMES[fn2] if fn2 is not None else None},
            "mouse": mouse, "layers": layers, "macros": macros}


def saved_file(state):
    """The bytes Save writes for a state in the form of `r27ctl show --json`."""
    image = bytearray()
    for layer in state["layers"]:
        for code in layer:
            image += bytes([code & 0xFF, code >> 8])
    for record in state["macros"]:
        image += bytes(record)
    lines = ["F" * 16, bytes(state["customBytes"]).hex().upper(), "%02X" % state["lockKeys"]["byte"],
             bytes(state["mouse"]).hex().upper(), "0" * 32, "F" * 16, "00"]
    lines += [image[i:i + 32].hex().upper() for i in range(0, IMAGE_SIZE, 32)]
    return "".join(line + "\n" for line in lines).encode("utf-16-le")


def utf16(lines, end="\n"):
    return "".join(line + end for line in lines).encode("utf-16-le")


def header(custom="F" * 32, lock="00", mouse=DEFAULT_MOUSE.hex().upper()):
    return ["F" * 16, custom, lock, mouse, "0" * 32, "F" * 16, "00"]


def image_lines(image, width=64):
    digits = bytes(image).hex().upper()
    return [digits[i:i + width] for i in range(0, len(digits), width)]


def write_erased_keytable(path):
    """A saved keytable of an erased keypad at path; returns the path."""
    with open(path, "wb") as f:
        f.write(utf16(header() + image_lines(bytes([0xFF]) * IMAGE_SIZE)))
    return path


def random_image(rng):
    return bytes(rng.choice([0xFF, 0xFF, 0x00, rng.randrange(256)]) for _ in range(IMAGE_SIZE))


def hand_made_files(rng):
    """(name, bytes) of files that people and other programs could produce."""
    image = random_image(rng)
    saved = header("00112233445566778899AABBCCDDEEFF", "52", "02A5FF00FFFF37FEFFFF00FF01020304") + \
        image_lines(image)
    files = [("saved", utf16(saved))]

    commented = list(saved)
    for at in sorted(rng.sample(range(len(commented)), 12), reverse=True):
        commented.insert(at, "#" + rng.choice(["", " note", "FFFF", "#"]))
    files.append(("comments anywhere", utf16(["# top"] + commented + ["# end"])))
    files.append(("lower-case digits", utf16([line.lower() for line in saved])))
    files.append(("byte-order mark on line 0", b"\xff\xfe" + utf16(saved)))
    files.append(("byte-order mark on a comment", b"\xff\xfe" + utf16(["# c"] + saved)))
    files.append(("blank before #", utf16([" # not a comment"] + saved)))
    files.append(("carriage returns", utf16(saved, "\r\n")))
    files.append(("carriage returns in the header only",
                  utf16([l + "\r" for l in saved[:7]]) + utf16(saved[7:])))
    files.append(("8-bit text", "".join(l + "\n" for l in saved).encode("ascii")))
    files.append(("8-bit text, even", "".join(l + "\n" for l in saved).encode("ascii") + b"\n"))
    files.append(("half a code unit more", utf16(saved) + b"0"))
    files.append(("no final line feed", utf16(saved)[:-2]))
    files.append(("128-digit image lines", utf16(saved[:7] + image_lines(image, 128))))
    files.append(("one image line", utf16(saved[:7] + image_lines(image, 2 * IMAGE_SIZE))))
    files.append(("4-digit image lines", utf16(saved[:7] + image_lines(image, 4))))
    files.append(("70-digit image lines", utf16(saved[:7] + image_lines(image, 70))))
    files.append(("too many image lines", utf16(saved + ["00"])))
    files.append(("one byte short", utf16(saved[:-1] + [saved[-1][:-2]])))
    files.append(("256 lines", utf16(saved + [""])))
    files.append(("255 lines and comments", utf16(saved + ["#"] * 300)))
    files.append(("header only", utf16(saved[:7])))
    files.append(("empty", b""))
    files.append(("line feeds only", utf16([""] * 255)))
    files.append(("short and empty header lines",
                  utf16(header("ABC", "", "1") + image_lines(image))))
    files.append(("long header lines",
                  utf16(header("12" * 40, "0x1000000052", "34" * 20) + image_lines(image))))
    files.append(("lock key 5A", utf16(header(lock="5A") + image_lines(image))))
    files.append(("lock key A5", utf16(header(lock="A5") + image_lines(image))))
    files.append(("lock key as a number", utf16(header(lock="  -0x3") + image_lines(image))))
    # Odd-length image lines: "ABC" reads as 0A BC, so a block whose first byte is below 16 may drop its
    # leading digit.
    odd = [line[1:] if line[0] == "0" else line for line in image_lines(image)]
    assert any(len(line) % 2 for line in odd)
    files.append(("odd-length image lines", utf16(saved[:7] + odd)))
    signs = saved[:7] + ["-1+F G11G 0x-F+-" + "00" * 24] + saved[8:]
    files.append(("pairs with signs and no digits", utf16(signs)))
    files.append(("mouse function codes", utf16(header(mouse="07FFFFFFFFFFFFFFFFFFFFFFFFFFFF00") +
                                                image_lines(image))))
    files.append(("non-ASCII code units", "\n".join(
        saved[:3] + ["\u0131\uff10" + saved[3]] + saved[4:]).encode("utf-16-le")))
    files.append(("lone surrogate in a comment", utf16(saved[:2]) + b"#\x00\x00\xd8\n\x00" + utf16(saved[2:])))
    return files


def mutated_files(rng, count):
    """Saved files with characters replaced, lines inserted or dropped: most are refused, some not."""
    alphabet = list("0123456789abcdefABCDEF+-xX #G\r\n") + ["\u00e0"]
    files = []
    for n in range(count):
        lines = header() + image_lines(random_image(rng))
        for _ in range(rng.randrange(1, 6)):
            row = rng.randrange(len(lines))
            action = rng.randrange(4)
            line = lines[row]
            if action == 0 and line:
                at = rng.randrange(len(line))
                lines[row] = line[:at] + rng.choice(alphabet) + line[at + 1:]
            elif action == 1:
                lines.insert(row, rng.choice(["#", "# x", "", "00"]))
            elif action == 2 and len(lines) > 1:
                del lines[row]
            else:
                lines[row] = line[:rng.randrange(len(line) + 1)]
        files.append(("mutation %d" % n, utf16(lines)))
    return files


def run(*args):
    return subprocess.run([R27CTL, *args], capture_output=True, timeout=60)


class ShowJsonAgreesWithAnIndependentReader(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.rng = random.Random(27)

    def tearDown(self):
        self.dir.cleanup()

    def check(self, name, data):
        path = os.path.join(self.dir.name, "case.r27")
        with open(path, "wb") as f:
            f.write(data)
        content = parse(data)
        shown = run("show", "--json", path)
        out = os.path.join(self.dir.name, "out.r27")
        if os.path.exists(out):
            os.remove(out)
        normalized = run("normalize", path, out)
        if content is None:
            self.assertEqual(shown.returncode, 2, name)
            self.assertIn(path.encode(), shown.stderr, name)
            self.assertEqual(shown.stdout, b"", name)
            self.assertEqual(normalized.returncode, 2, name)
            self.assertFalse(os.path.exists(out), name)
            return False
        self.assertEqual(shown.returncode, 0, name + ": " + shown.stderr.decode())
        state = json.loads(shown.stdout)
        expected = expected_state(content)
        self.assertEqual(list(state.keys()), list(expected.keys()), name)
        for key in expected:
            self.assertEqual(state[key], expected[key], name + ": " + key)
        self.assertEqual(normalized.returncode, 0, name)
        with open(out, "rb") as f:
            self.assertEqual(f.read(), saved_file(expected), name)
        # A file and what a save of it writes are one configuration.
        compared = run("diff", path, out)
        self.assertEqual((compared.returncode, compared.stdout), (0, b""), name)
        return True

    def test_hand_made_files(self):
        accepted = {name for name, data in hand_made_files(self.rng) if self.check(name, data)}
        for name in ["saved", "comments anywhere", "lower-case digits", "byte-order mark on line 0",
                     "128-digit image lines", "70-digit image lines", "odd-length image lines",
                     "short and empty header lines", "pairs with signs and no digits",
                     "255 lines and comments", "carriage returns", "carriage returns in the header only"]:
            self.assertIn(name, accepted)
        for name in ["8-bit text", "4-digit image lines", "8-bit text, even", "256 lines", "empty",
                     "one byte short", "half a code unit more", "header only"]:
            self.assertNotIn(name, accepted)

    def test_mutated_files(self):
        results = [self.check(name, data) for name, data in mutated_files(self.rng, 120)]
        self.assertTrue(any(results) and not all(results), "the mutations should be mixed")


class Normalize(unittest.TestCase):
    def test_a_saved_file_comes_back_byte_for_byte(self):
        rng = random.Random(5)
        image = with_fn_copies(random_image(rng))
        data = utf16(header("00112233445566778899AABBCCDDEEFF", "F5", "02AA3CB91E0A0F0305080A0D0F1214FF") +
                     image_lines(image))
        with tempfile.TemporaryDirectory() as d:
            src, dst = os.path.join(d, "in.r27"), os.path.join(d, "out.r27")
            with open(src, "wb") as f:
                f.write(data)
            self.assertEqual(run("normalize", src, dst).returncode, 0)
            with open(dst, "rb") as f:
                self.assertEqual(f.read(), data)
            self.assertEqual(run("normalize", src, src).returncode, 0)  # in place
            with open(src, "rb") as f:
                self.assertEqual(f.read(), data)

    def test_a_failed_write_keeps_the_target(self):
        with tempfile.TemporaryDirectory() as d:
            src = write_erased_keytable(os.path.join(d, "in.r27"))
            os.mkdir(os.path.join(d, "dir.r27"))
            result = run("normalize", src, os.path.join(d, "dir.r27"))
            self.assertEqual(result.returncode, 2)
            self.assertIn(b"is a directory", result.stderr)


class ExitStatus(unittest.TestCase):
    def test_usage_and_unreadable_files(self):
        with tempfile.TemporaryDirectory() as d:
            good = write_erased_keytable(os.path.join(d, "good.r27"))
            big = os.path.join(d, "big.r27")
            with open(big, "wb") as f:
                f.truncate(8 * 1024 * 1024)
            pipe = os.path.join(d, "pipe.r27")
            os.mkfifo(pipe)
            cases = [
                ((), 1), (("frobnicate",), 1), (("show",), 1), (("show", good, good), 1),
                (("show", "--xml", good), 1), (("normalize", good), 1), (("--help",), 0),
                (("show", good), 0), (("show", "--json", good), 0), (("show", good, "--json"), 0),
                (("show", os.path.join(d, "missing.r27")), 2), (("show", d), 2), (("show", big), 2),
                (("show", "--json", pipe), 2), (("show", "--", good), 0),
                (("show", "--json", "--json", good), 1), (("show", "--lang", "fr", good), 1),
                (("--version",), 0), (("--version", good), 1),
            ]
            for args, status in cases:
                result = run(*args)
                self.assertEqual(result.returncode, status, args)
                if status == 1:
                    self.assertIn(b"usage:", result.stderr, args)
                if status == 2:
                    self.assertTrue(result.stderr.startswith(b"r27ctl: "), args)

    def test_output_that_cannot_be_written_is_an_error(self):
        with tempfile.TemporaryDirectory() as d:
            good = write_erased_keytable(os.path.join(d, "good.r27"))
            for args in (("show", good), ("show", "--json", good), ("--help",), ("--version",)):
                with open("/dev/full", "w") as full:
                    result = subprocess.run([R27CTL, *args], stdout=full, capture_output=False,
                                            stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(result.returncode, 2, args)
                self.assertEqual(result.stderr, b"r27ctl: cannot write the output: No space left on device\n",
                                 args)

    def test_version_names_the_license(self):
        result = run("--version")
        self.assertRegex(result.stdout.decode(),
                         r"\Ar27ctl \d+(\.\d+)+\nLicense GPL-3\.0-or-later: GNU GPL version 3 or later "
                         r"<https://gnu\.org/licenses/gpl\.html>\.\n.*free software.*\n.*NO WARRANTY.*\n\Z")
        self.assertEqual(result.stderr, b"")

    def test_names_with_control_characters_are_printed_escaped(self):
        with tempfile.TemporaryDirectory() as d:
            missing = os.path.join(d, "\x1b[2J\nr27ctl: fine.r27")
            result = run("show", missing)
            self.assertEqual(result.returncode, 2)
            self.assertEqual(result.stderr, ("r27ctl: " + d + "/\\x1B[2J\\nr27ctl: fine.r27: "
                                             "No such file or directory\n").encode())
            result = run("frobnicate\x07")
            self.assertIn(b"unknown command frobnicate\\x07\n", result.stderr)

    def test_normalize_replaces_only_regular_files(self):
        with tempfile.TemporaryDirectory() as d:
            src = write_erased_keytable(os.path.join(d, "in.r27"))
            fifo = os.path.join(d, "pipe.r27")
            os.mkfifo(fifo)
            # A device node of the test's own, so that a writer gone wrong cannot replace one of the machine's.
            device = os.path.join(d, "device.r27")
            try:
                os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))
            except PermissionError:
                device = fifo
            link = os.path.join(d, "null.r27")
            os.symlink(device, link)
            dangling = os.path.join(d, "dangling.r27")
            os.symlink("gone.r27", dangling)
            longest = os.path.join(d, "k" * 251 + ".r27")
            cases = [
                (fifo, 2, b"is not a regular file"), (link, 2, b"is not a regular file"),
                (device, 2, b"is not a regular file"),
                (dangling, 2, b"is a symbolic link to a file that does not exist"), (longest, 0, b""),
            ]
            for target, status, message in cases:
                result = run("normalize", src, target)
                self.assertEqual(result.returncode, status, target)
                self.assertIn(message, result.stderr, target)
            self.assertTrue(stat.S_ISFIFO(os.lstat(fifo).st_mode))
            self.assertTrue(os.path.islink(link) and os.path.islink(dangling))
            self.assertFalse(stat.S_ISREG(os.lstat(device).st_mode))
            self.assertEqual(run("show", longest).returncode, 0)
            self.assertEqual(sorted(os.listdir(d)), sorted({"in.r27", "pipe.r27", "null.r27", "dangling.r27",
                                                            os.path.basename(device), os.path.basename(longest)}))

    def test_listing_names_what_the_file_holds(self):
        image = bytearray([0xFF]) * IMAGE_SIZE
        image[768 + 2 * (6 * 16 + 12):768 + 2 * (6 * 16 + 12) + 2] = bytes([0x04, 0xE1])  # FN1 key 0
        image[2304 + 32 * 3:2304 + 32 * 3 + 3] = bytes([2, 7, 0x04])  # macro 3: Cell, 700 ms, A
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "pad.r27")
            with open(path, "wb") as f:
                f.write(utf16(header("AB" * 16, "31", "04A1" + "00" * 14) + image_lines(image)))
            text = run("show", path).stdout.decode()
            german = run("show", "--lang", "de", path).stdout.decode()
            self.assertEqual(run("show", "--lang", "en", path).stdout.decode(), text)
        for expected in ["Custom bytes: AB AB", "Lock keys: FN1 Num, FN2 Scroll (byte 31)", "Function: Off",
                         "Options: Analogue Wheel, Inverted X Axis, Inverted Z Axis", "Layer FN1:",
                         "key  0  column 12 row 6  E104  L-Shift / A", "Macro #3: Cell,  1:700 ms  2:A"]:
            self.assertIn(expected, text)
        self.assertEqual(text.count("Macro #"), 1)
        # Every setting in German, and nothing of the English words around them.
        for expected in ["Keytable-Datei ", "Benutzerdefinierte Bytes: AB AB",
                         "Lock Tasten: FN1 Num, FN2 Scroll (Byte 31)", "Funktion: Aus",
                         "Optionen: Analoges Rad, Invertierte X-Achse, Invertierte Z-Achse", "Ebene FN1:",
                         "Ballistische Optionen: keine", "Taste  0  Spalte 12 Zeile 6  E104  L-Shift / A",
                         "Makro #3: Cell,  1:700 ms  2:A"]:
            self.assertIn(expected, german)
        for english in ["Custom", "Lock keys", "Pointing", "Function", "Options", "Layer", "key ", "column",
                        "Macro", "none"]:
            self.assertNotIn(english, german)


if __name__ == "__main__":
    R27CTL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
