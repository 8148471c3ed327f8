#!/usr/bin/env python3
"""Checks that the manual page r27ctl(1) documents what `r27ctl --help` names.

Usage: test_r27ctl_manual_page.py PATH_TO_R27CTL PATH_TO_PAGE
Every command has an entry in COMMANDS (a .TP whose tag begins with its name) whose text names every
option of the command's usage line; every option, the tool's own (--help, --version) too, has an entry
in OPTIONS; every exit status has an entry in EXIT STATUS.
"""

import os
import re
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from r27ctl_help import read_help  # noqa: E402

R27CTL = None
PAGE = None

FONT = re.compile(r"\\f(?:[BIRP1-4]|\(..|\[[^]]*\])")
SPECIAL = {r"\-": "-", r"\(rs": "\\", r"\(mu": "x", r"\&": "", r"\ ": " ", r"\e": "\\"}
TEXT_MACROS = {".B", ".I", ".SM"}
ALTERNATING_MACROS = {".BR", ".RB", ".BI", ".IB", ".IR", ".RI"}


def plain(line):
    """The text a roff line shows: fonts dropped, escapes resolved, the arguments of font macros joined."""
    macro, _, rest = line.partition(" ")
    if macro in TEXT_MACROS | ALTERNATING_MACROS:
        arguments = [a if a[:1] != '"' else a[1:-1] for a in re.findall(r'"[^"]*"|\S+', rest)]
        line = ("" if macro in ALTERNATING_MACROS else " ").join(arguments)
    elif line.startswith("."):
        return ""
    line = FONT.sub("", line)
    for escape, text in SPECIAL.items():
        line = line.replace(escape, text)
    return line


def sections(page):
    """{section name: [(tag, text), ...]}: the .TP entries of each .SH section, with the text of each
    entry up to the next .TP, .SS or .SH."""
    result = {}
    entries = None
    lines = page.splitlines()
    i = 0
    while i < len(lines):
        line = lines[i]
        if line.startswith(".SH "):
            entries = result.setdefault(line[4:].strip().strip('"'), [])
        elif line.startswith(".TP") and entries is not None and i + 1 < len(lines):
            i += 1
            entries.append([plain(lines[i]), ""])
        elif line.startswith(".SS"):
            pass
        elif entries:
            entries[-1][1] += " " + plain(line)
        i += 1
    return result


class ManualPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        with open(PAGE, encoding="utf-8") as f:
            cls.sections = sections(f.read())
        cls.usages, cls.statuses = read_help(R27CTL)

    def entry(self, section, first_word):
        for tag, text in self.sections.get(section, []):
            words = re.split(r"[\s,|]+", tag.strip())
            if words and words[0] == first_word:
                return tag + " " + text
        return None

    def test_every_command_and_its_options_are_documented(self):
        for usage in self.usages:
            if usage.command is None:
                continue
            with self.subTest(usage.line):
                entry = self.entry("COMMANDS", usage.command)
                self.assertIsNotNone(entry, f"COMMANDS has no entry for {usage.command}")
                for option in usage.options:
                    self.assertRegex(entry, rf"(?<![\w-]){re.escape(option)}(?![\w-])",
                                     f"the entry of {usage.command} does not name {option}")

    def test_every_option_of_the_tool_is_documented(self):
        for usage in self.usages:
            for option in usage.options:
                with self.subTest(option):
                    self.assertIsNotNone(self.entry("OPTIONS", option), f"OPTIONS has no entry for {option}")

    def test_every_exit_status_is_documented(self):
        for status in self.statuses:
            with self.subTest(status):
                self.assertIsNotNone(self.entry("EXIT STATUS", status), f"EXIT STATUS has no entry for {status}")


if __name__ == "__main__":
    PAGE = os.path.abspath(sys.argv.pop(2))
    R27CTL = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=1)
