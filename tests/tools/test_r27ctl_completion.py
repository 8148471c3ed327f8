#!/usr/bin/env python3
"""Checks the bash completion of r27ctl by running its function in bash, as bash does on Tab.

Usage: test_r27ctl_completion.py PATH_TO_R27CTL PATH_TO_COMPLETION
The commands and each command's options it offers are those that `r27ctl --help` names; operands offer
keytable files, the word keypad where diff takes it, and PDF or PNG files for the sheet.
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from r27ctl_help import read_help  # noqa: E402

R27CTL = None
COMPLETION = None

# Sources the completion, checks that it is bound to r27ctl, and prints what it offers for the words given
# (the last one is the word being completed), one a line.
DRIVER = r"""
source "$1" || exit 1
[ "$(complete -p r27ctl)" = "complete -F _r27ctl r27ctl" ] || exit 1
shift
COMP_WORDS=("$@")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_r27ctl
printf '%s\0' "${COMPREPLY[@]}"
"""

FILES = ("office.r27", "OLD.R27", "notes.txt", "sheet.pdf", "photo.PNG", "sub folder/inner.r27")


class Completion(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.usages, _ = read_help(R27CTL)
        cls.folder = tempfile.TemporaryDirectory()
        for name in FILES:
            path = os.path.join(cls.folder.name, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            open(path, "w").close()

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def offered(self, *words, cwd=None):
        """What the completion offers, one entry a word, whatever the words hold."""
        result = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "bash", COMPLETION, "r27ctl",
                                 *words], cwd=cwd or self.folder.name, capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return sorted(word for word in result.stdout.decode().split("\0") if word)

    def test_commands_and_their_options_are_those_of_the_help(self):
        commands = [usage.command for usage in self.usages if usage.command]
        own_options = [o for usage in self.usages if not usage.command for o in usage.options]
        self.assertEqual(self.offered(""), sorted(commands + own_options))
        self.assertEqual(self.offered("d"), ["diff", "doctor", "download"])
        for usage in self.usages:
            if usage.command:
                with self.subTest(usage.command):
                    self.assertEqual(self.offered(usage.command, "-"), usage.options)

    def test_operands_and_values(self):
        keytables = ["OLD.R27", "office.r27", "sub folder"]
        cases = [
            (("show", ""), keytables),
            (("show", "o"), ["office.r27"]),
            (("show", "sub folder/"), ["sub folder/inner.r27"]),
            (("show", "office.r27", ""), []),
            (("show", "--json", "-"), ["--lang"]),
            (("show", "--json", "--lang", "de", "-"), []),
            (("normalize", "office.r27", ""), keytables),
            (("diff", "--json", ""), sorted(keytables + ["keypad"])),
            (("diff", "--lang", ""), ["de", "en"]),
            (("diff", "--lang", "de", "keypad", "--"), ["--json", "--layers-and-macros"]),
            (("diff", "--lang", "de", "keypad", "k"), ["keypad"]),
            (("diff", "--", "-x", ""), sorted(keytables + ["keypad"])),
            (("sheet", "office.r27", ""), ["photo.PNG", "sheet.pdf", "sub folder"]),
            (("sheet", "--lang", "e"), ["en"]),
            (("show", "--lang", ""), ["de", "en"]),
            (("upload", "office.r27", "--"), ["--no-backup", "--yes"]),
            (("info", ""), []),
            (("emulator", ""), ["plug", "unplug"]),
            (("emulator", "u"), ["unplug"]),
            (("doctor", "--root", ""), ["sub folder"]),
            (("doctor", "--root", "sub folder", "-"), ["--json"]),
            (("frobnicate", ""), []),
        ]
        for words, expected in cases:
            with self.subTest(words):
                self.assertEqual(self.offered(*words), expected)

    def test_a_name_with_a_newline_is_one_word(self):
        with tempfile.TemporaryDirectory() as folder:
            for name in ("two\nlines.r27", "sheet\npage.pdf", "sub\nfolder/inner.r27", "not\na keytable"):
                path = os.path.join(folder, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "w").close()
            cases = [
                (("show", ""), ["sub\nfolder", "two\nlines.r27"]),
                (("show", "two"), ["two\nlines.r27"]),
                (("show", "sub\nfolder/"), ["sub\nfolder/inner.r27"]),
                (("diff", "t"), ["two\nlines.r27"]),
                (("sheet", "two\nlines.r27", "s"), ["sheet\npage.pdf", "sub\nfolder"]),
                (("doctor", "--root", ""), ["sub\nfolder"]),
            ]
            for words, expected in cases:
                with self.subTest(words):
                    self.assertEqual(self.offered(*words, cwd=folder), expected)


if __name__ == "__main__":
    COMPLETION = os.path.abspath(sys.argv.pop(2))
    R27CTL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
