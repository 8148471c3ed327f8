"""What `r27ctl --help` names: its usage lines and its exit statuses. The manual page and the bash
completion are held to it, so that a command, option or status added to the tool fails their tests until
they know it too."""

import re
import subprocess


class Usage:
    def __init__(self, line):
        self.line = line
        words = line.split()
        # "r27ctl --help | --version" names options of the tool itself, no command.
        self.command = words[1] if len(words) > 1 and not words[1].startswith("-") else None
        self.options = sorted(set(re.findall(r"--[a-z][a-z-]*", line)))


def read_help(r27ctl):
    """([Usage, ...], [status, ...]) of the tool's --help; fails when it names no command or no status."""
    text = subprocess.run([r27ctl, "--help"], check=True, capture_output=True, timeout=60).stdout.decode()
    usages = [Usage(match) for match in re.findall(r"^  (r27ctl\b.*)$", text, re.M)]
    statuses = []
    if "exit status:" in text:
        section = text[text.index("exit status:"):]
        statuses = re.findall(r"(?:^|[:,])\s*(\d+)\s", section, re.M)
    if not any(usage.command for usage in usages) or "0" not in statuses:
        raise AssertionError("cannot read the usage text of r27ctl --help:\n" + text)
    return usages, statuses
