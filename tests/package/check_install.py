#!/usr/bin/env python3
"""Checks what a build installs: the desktop files, an installed tree, and the Debian package.

Usage:
  check_install.py desktop LAYOUT BUILD_DIR  validates the desktop entry, the metainfo and the MIME package
                                             that BUILD_DIR generated, and that they name each other
  check_install.py staging LAYOUT BUILD_DIR  installs BUILD_DIR into a scratch folder (DESTDIR) and checks
                                             the files against the expected layout
  check_install.py deb LAYOUT PACKAGE        checks the package's files, fields and maintainer scripts
                                             against the same layout, and that its programs are stripped
                                             and hardened (hardening-check, from Debian's devscripts)

LAYOUT is the install-layout.json of the build: its prefix, folders, application id and version. Exits 1
and names every difference when there is one.
"""

import gzip
import json
import os
import re
import shutil
import stat
import struct
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
EXECUTABLES = ("r27-editor", "r27ctl")
UDEV_RULE = "60-r27-keypad.rules"
# Libraries the binaries link; dpkg-shlibdeps names the packages that hold them.
LIBRARY_PACKAGES = ("libc6", "libstdc++6", "libhidapi-hidraw0", "libudev1", "libqt6widgets6", "libqt6core6")

problems = []


def problem(text):
    problems.append(text)


def run(*command, **kwargs):
    return subprocess.run(command, check=False, capture_output=True, **kwargs)


def language_modules():
    folder = os.path.join(SOURCE_DIR, "resources", "lang")
    return sorted(n for n in os.listdir(folder) if n.endswith(".lang") and not n.endswith(".builtin.lang"))


def under_prefix(layout, folder):
    return folder if folder.startswith("/") else layout["prefix"].rstrip("/") + "/" + folder


def expected_files(layout):
    """{absolute path: kind} of every file the build installs; kind is "executable", "png:N", "man",
    "changelog", "copyright" or "data"."""
    bindir = under_prefix(layout, layout["bindir"])
    datadir = under_prefix(layout, layout["datadir"])
    docdir = under_prefix(layout, layout["docDir"])
    man1 = under_prefix(layout, layout["mandir"]) + "/man1"
    app = layout["appId"]
    files = {bindir + "/r27ctl": "executable",
             under_prefix(layout, layout["udevRulesDir"]) + "/" + UDEV_RULE: "data",
             man1 + "/r27ctl.1.gz": "man",
             docdir + "/copyright": "copyright",
             docdir + "/changelog.gz": "changelog",
             f"{datadir}/lintian/overrides/{layout['packageName']}": "data",
             under_prefix(layout, layout["bashCompletionDir"]) + "/r27ctl": "data"}
    if layout["ui"]:
        files[bindir + "/r27-editor"] = "executable"
        # r27ctl runs it for `sheet`, so that no other command loads Qt.
        files[f"{under_prefix(layout, layout['libexecdir'])}/{layout['dataFolder']}/r27ctl-sheet"] = "executable"
        files[man1 + "/r27-editor.1.gz"] = "man"
        for module in language_modules():
            files[f"{datadir}/{layout['dataFolder']}/{module}"] = "data"
        files[f"{datadir}/applications/{app}.desktop"] = "data"
        files[f"{datadir}/metainfo/{app}.metainfo.xml"] = "data"
        files[f"{datadir}/mime/packages/{app}.xml"] = "data"
        files[f"{datadir}/icons/hicolor/scalable/apps/{app}.svg"] = "data"
        for size in ICON_SIZES:
            files[f"{datadir}/icons/hicolor/{size}x{size}/apps/{app}.png"] = f"png:{size}"
    return files


def compare_file_lists(found, expected, where):
    for path in sorted(set(expected) - set(found)):
        problem(f"{where}: {path} is missing")
    for path in sorted(set(found) - set(expected)):
        problem(f"{where}: {path} is not expected")
    bindir = os.path.dirname(next(path for path in expected if path.endswith("/r27ctl")))
    for path in sorted(found):
        if os.path.dirname(path) == bindir and expected.get(path) != "executable":
            problem(f"{where}: {path} lies in {bindir}, which holds only executables")


def gunzip(path, content, where):
    """The content of a file compressed as Debian wants it (gzip -9n: the best compression, neither name nor
    time in the header, so that it is the same whenever it is built), or None."""
    if content[:3] != b"\x1f\x8b\x08":
        problem(f"{where}: {path} is not compressed with gzip")
        return None
    if content[3] & 0x08 or content[4:8] != bytes(4) or content[8] != 2:
        problem(f"{where}: {path} is not compressed by gzip -9n (flags {content[3]}, time "
                f"{struct.unpack('<I', content[4:8])[0]}, extra flags {content[8]})")
    return gzip.decompress(content).decode("utf-8")


def check_content(path, kind, content, mode, layout, where):
    """One installed file: executables are ELF files with mode 755, the rest 644; PNGs have their size;
    manual pages and the changelog are compressed; the changelog is Debian's of this version, and the
    copyright file the machine-readable one."""
    if kind == "executable":
        if not content.startswith(b"\x7fELF"):
            problem(f"{where}: {path} is no executable")
        if mode != 0o755:
            problem(f"{where}: {path} has mode {mode:o}, not 755")
        return
    if mode != 0o644:
        problem(f"{where}: {path} has mode {mode:o}, not 644")
    if kind == "man":
        text = gunzip(path, content, where)
        page = os.path.basename(path)[:-len(".1.gz")]
        if text is not None and not re.search(rf'^\.TH {re.escape(page.upper())} 1 \d{{4}}-\d\d-\d\d '
                                              rf'"R27 Editor {re.escape(layout["version"])}"', text, re.M):
            problem(f"{where}: {path} is not the manual page of {page} {layout['version']}")
    if kind == "changelog":
        text = gunzip(path, content, where)
        first = f"{layout['packageName']} ({layout['version']}) "
        if text is not None and not text.startswith(first):
            problem(f"{where}: {path} does not begin with the release {first.strip()}")
    if kind == "copyright":
        text = content.decode("utf-8")
        for line in ("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
                     "Files: *", "License: GPL-3.0-or-later",
                     ' version 3 can be found in "/usr/share/common-licenses/GPL-3".'):
            if line not in text.splitlines():
                problem(f"{where}: {path} lacks the line {line!r}")
    if kind.startswith("png:"):
        size = int(kind[4:])
        if content[:8] != b"\x89PNG\r\n\x1a\n" or content[12:16] != b"IHDR":
            problem(f"{where}: {path} is no PNG image")
        elif struct.unpack(">II", content[16:24]) != (size, size):
            problem(f"{where}: {path} is {struct.unpack('>II', content[16:24])}, not {size} x {size}")


def check_tree(layout, root, paths, where):
    """The expected files among `paths` as they lie beneath `root`; and that the editor looks for its
    language modules in the data folder it was built for, which is where they land."""
    expected = expected_files(layout)
    for path in paths:
        if path not in expected:
            continue
        with open(root + path, "rb") as f:
            content = f.read()
        check_content(path, expected[path], content, stat.S_IMODE(os.lstat(root + path).st_mode), layout,
                      where)
        folder = under_prefix(layout, layout["datadir"]) + "/" + layout["dataFolder"]
        if expected[path] == "executable" and path.endswith("/r27-editor") and folder.encode() not in content:
            problem(f"{where}: the editor does not look for its language modules in {folder}")


def check_staging(layout, build_dir):
    with tempfile.TemporaryDirectory() as stage:
        result = run("cmake", "--install", build_dir, env=dict(os.environ, DESTDIR=stage))
        if result.returncode != 0:
            problem("cmake --install failed:\n" + result.stderr.decode(errors="replace"))
            return
        found = ["/" + os.path.relpath(os.path.join(directory, name), stage)
                 for directory, _, names in os.walk(stage) for name in names]
        compare_file_lists(found, expected_files(layout), "staging")
        check_tree(layout, stage, found, "staging")


def check_binaries(tree, executables):
    """The package's executables are stripped, without the .comment section, and hardened as Debian's
    own: PIE, stack protector, fortified libc calls, read-only relocations, immediate binding."""
    for path in executables:
        sections = run("readelf", "--section-headers", "--wide", tree + path).stdout.decode()
        names = set(re.findall(r"\]\s+(\S+)", sections))
        for section in (".symtab", ".comment", ".debug_info"):
            if section in names:
                problem(f"package: {path} has a {section} section")
    # Debian 12's C run-time start files carry no control-flow protection, so no program linked against
    # them can have it; every other check is required.
    result = run("hardening-check", "--nocfprotection", *[tree + path for path in executables])
    if result.returncode != 0:
        problem("package: hardening-check failed:\n" + (result.stdout + result.stderr).decode(errors="replace"))


def deb_field(package, field):
    result = run("dpkg-deb", "-f", package, field)
    return result.stdout.decode().strip() if result.returncode == 0 else ""


def check_deb(layout, package):
    listing = run("dpkg-deb", "-c", package)
    if listing.returncode != 0:
        problem(f"dpkg-deb -c {package} failed: {listing.stderr.decode(errors='replace')}")
        return
    expected = expected_files(layout)
    found = {}
    for line in listing.stdout.decode().splitlines():
        # -rwxr-xr-x root/root 123 2026-01-01 00:00 ./usr/bin/r27ctl
        fields = line.split(None, 5)
        if len(fields) < 6 or fields[0].startswith("d"):
            continue
        path = fields[5][1:]
        if fields[1] != "root/root":
            problem(f"package: {path} belongs to {fields[1]}, not root/root")
        if fields[0].startswith("l") or " -> " in path:
            problem(f"package: {path} is a link")
            continue
        found[path] = fields
    compare_file_lists(found, expected, "package")

    with tempfile.TemporaryDirectory() as tree:
        result = run("dpkg-deb", "-x", package, tree)
        if result.returncode != 0:
            problem("dpkg-deb -x failed: " + result.stderr.decode(errors="replace"))
            return
        check_tree(layout, tree, found, "package")
        check_binaries(tree, [path for path, kind in expected.items() if kind == "executable" and path in found])

    architecture = run("dpkg", "--print-architecture").stdout.decode().strip()
    for field, value in (("Package", layout["packageName"]), ("Version", layout["version"]),
                         ("Architecture", architecture)):
        if deb_field(package, field) != value:
            problem(f"package: {field} is {deb_field(package, field)!r}, not {value!r}")
    for field in ("Maintainer", "Description", "Section", "Homepage"):
        if not deb_field(package, field):
            problem(f"package: the {field} field is empty")
    depends = [d.strip().split(" ")[0] for d in deb_field(package, "Depends").split(",") if d.strip()]
    needed = [p for p in LIBRARY_PACKAGES if layout["ui"] or not p.startswith("libqt6")]
    if layout["ui"]:
        needed += ["qt6-qpa-plugins", "fonts-dejavu-core"]
    for name in needed:
        if name not in depends:
            problem(f"package: Depends ({', '.join(depends)}) lacks {name}")

    control = run("dpkg-deb", "--ctrl-tarfile", package)
    members = run("tar", "-tvf", "-", input=control.stdout).stdout.decode().splitlines()
    scripts = {line.split()[-1].lstrip("./"): line.split()[0] for line in members}
    for script in ("postinst", "postrm"):
        if scripts.get(script) != "-rwxr-xr-x":
            problem(f"package: maintainer script {script} is {scripts.get(script, 'missing')}")
    for name in scripts:
        if name not in ("", "control", "md5sums", "postinst", "postrm"):
            problem(f"package: unexpected control file {name}")


def check_desktop(layout, build_dir):
    app, mime_type = layout["appId"], layout["mimeType"]
    folder = os.path.join(build_dir, "resources", "linux")
    desktop = os.path.join(folder, app + ".desktop")
    metainfo = os.path.join(folder, app + ".metainfo.xml")
    mime = os.path.join(folder, app + ".xml")
    for command in (["desktop-file-validate", desktop],
                    ["appstreamcli", "validate", "--no-net", metainfo],
                    ["xmllint", "--noout", mime]):
        result = run(*command)
        if result.returncode != 0:
            problem(" ".join(command) + " failed:\n" + (result.stdout + result.stderr).decode(errors="replace"))

    entry = {}
    with open(desktop, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep:
                entry[key] = value
    for key in ("Name", "GenericName", "Comment"):
        if not entry.get(key) or not entry.get(key + "[de]"):
            problem(f"desktop entry: {key} needs an English and a German text")
    if entry.get("Icon") != app:
        problem(f"desktop entry: Icon is {entry.get('Icon')!r}, not the installed icon {app!r}")
    if entry.get("MimeType") != mime_type + ";":
        problem(f"desktop entry: MimeType is {entry.get('MimeType')!r}, not {mime_type};")
    if entry.get("Exec", "").split()[:1] != ["r27-editor"] or "%f" not in entry.get("Exec", "").split():
        problem(f"desktop entry: Exec {entry.get('Exec')!r} does not start r27-editor with the file")

    with open(metainfo, encoding="utf-8") as f:
        text = f.read()
    for pattern, what in ((rf"<id>{re.escape(app)}</id>", "its id"),
                          (rf'<launchable type="desktop-id">{re.escape(app)}\.desktop</launchable>',
                           "the desktop entry as launchable"),
                          (rf'<release version="{re.escape(layout["version"])}" date="\d{{4}}-\d\d-\d\d"/>',
                           "the release of the build's version"),
                          (rf"<mediatype>{re.escape(mime_type)}</mediatype>", "the keytable type"),
                          (r"<screenshot type=\"default\">", "a screenshot"),
                          (r"<project_license>GPL-3\.0-or-later</project_license>", "the project's license"),
                          (r"<modalias>usb:v[0-9A-F]{4}p[0-9A-F]{4}d\*</modalias>",
                           "the keypad's modalias as the kernel spells it")):
        if not re.search(pattern, text):
            problem(f"metainfo: lacks {what}")

    # The MIME package as the desktop's MIME database takes it: keytable files by their extension.
    with tempfile.TemporaryDirectory() as data:
        packages = os.path.join(data, "mime", "packages")
        os.makedirs(packages)
        shutil.copy(mime, packages)
        result = run("update-mime-database", os.path.join(data, "mime"),
                     env=dict(os.environ, XDG_DATA_HOME=data, XDG_DATA_DIRS=data))
        if result.returncode != 0 or result.stderr:
            problem("update-mime-database: " + (result.stdout + result.stderr).decode(errors="replace"))
            return
        with open(os.path.join(data, "mime", "globs2"), encoding="utf-8") as f:
            if not any(line.strip().endswith(f":{mime_type}:*.r27") for line in f):
                problem(f"MIME package: *.r27 is not {mime_type}")
        with open(os.path.join(data, "mime", "subclasses"), encoding="utf-8") as f:
            if f"{mime_type} text/plain\n" not in f.read():
                problem(f"MIME package: {mime_type} is no kind of text/plain")


def main(argv):
    if len(argv) != 4 or argv[1] not in ("desktop", "staging", "deb"):
        print(__doc__, file=sys.stderr)
        return 2
    with open(argv[2], encoding="utf-8") as f:
        layout = json.load(f)
    {"desktop": check_desktop, "staging": check_staging, "deb": check_deb}[argv[1]](layout, argv[3])
    for text in problems:
        print(text, file=sys.stderr)
    if not problems:
        print(f"{argv[1]}: as expected")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
