#!/usr/bin/env python3
"""Reads CHANGELOG.md, the list of releases kept in the repository, for the build.

Usage:
  changelog.py latest CHANGELOG.md                      prints the newest release's version and date
  changelog.py debian CHANGELOG.md PACKAGE MAINTAINER OUT  writes the releases as a Debian changelog

CHANGELOG.md holds free text, then one section a release, newest first: a heading "## VERSION (YYYY-MM-DD)"
and a list of changes, each an item "- text" whose further lines are indented by two spaces. A section
"## Unreleased" may come first; it collects changes for the next release and is left out of both. Exits 1
and names the line when the file is not written so.
"""

import datetime
import email.utils
import re
import sys
import textwrap

RELEASE = re.compile(r"^## (\d+(?:\.\d+)*) \((\d{4}-\d{2}-\d{2})\)$")
UNRELEASED = "## Unreleased"
# A Debian changelog line stays below 80 columns.
WIDTH = 79


class ChangelogError(Exception):
    pass


def parse(path):
    """[(version, date, [change, ...]), ...] in the file's order; the changes as single-line texts."""
    releases = []
    section = None  # the list the items go to; None before the first heading
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for number, line in enumerate(lines, 1):
        where = f"{path}:{number}"
        if line.startswith("## "):
            if line == UNRELEASED:
                if releases or section is not None:
                    raise ChangelogError(f"{where}: only the first section may be {UNRELEASED}")
                section = []
                continue
            match = RELEASE.match(line)
            if not match:
                raise ChangelogError(f"{where}: a release heading is '## VERSION (YYYY-MM-DD)', not {line!r}")
            try:
                date = datetime.date.fromisoformat(match.group(2))
            except ValueError:
                raise ChangelogError(f"{where}: {match.group(2)} is no date") from None
            version = tuple(int(part) for part in match.group(1).split("."))
            if releases and (version >= releases[-1][3] or date > releases[-1][1]):
                raise ChangelogError(f"{where}: releases go newest first, and {match.group(1)} is not older "
                                     f"than {releases[-1][0]}")
            section = []
            releases.append((match.group(1), date, section, version))
        elif section is None or not line.strip():
            continue
        elif line.startswith("- "):
            section.append(line[2:].strip())
        elif line.startswith("  ") and section:
            section[-1] += " " + line.strip()
        else:
            raise ChangelogError(f"{where}: a change is an item '- text', continued by lines indented by two "
                                 "spaces")
    for version, _, changes, _ in releases:
        if not changes:
            raise ChangelogError(f"{path}: release {version} lists no change")
    if not releases:
        raise ChangelogError(f"{path}: there is no release")
    return [(version, date, changes) for version, date, changes, _ in releases]


def debian_changelog(releases, package, maintainer):
    entries = []
    for version, date, changes in releases:
        time = datetime.datetime.combine(date, datetime.time(), datetime.timezone.utc)
        items = [textwrap.fill(change, WIDTH, initial_indent="  * ", subsequent_indent="    ",
                               break_long_words=False, break_on_hyphens=False)
                 for change in changes]
        entries.append(f"{package} ({version}) unstable; urgency=medium\n\n" + "\n".join(items) +
                       f"\n\n -- {maintainer}  {email.utils.format_datetime(time)}\n")
    return "\n".join(entries)


def main(argv):
    try:
        if len(argv) == 3 and argv[1] == "latest":
            version, date, _ = parse(argv[2])[0]
            print(version, date.isoformat())
            return 0
        if len(argv) == 6 and argv[1] == "debian":
            text = debian_changelog(parse(argv[2]), argv[3], argv[4])
            with open(argv[5], "w", encoding="utf-8") as f:
                f.write(text)
            return 0
    except (ChangelogError, OSError) as error:
        print(f"changelog.py: {error}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
