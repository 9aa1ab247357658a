"""package/lay-out, run as a user's machine would: what it writes and its archive.

    lay_out_check.py <source folder> <work folder>

Works on a copy of what lay-out reads from the source folder. Lays out
eleven stand-in .gau files (with modes of their own) twice, under umask 022
and under umask 077, and checks that both archives are the same bytes (and
once more with a stand-in page folder, laid out as web/); that every entry
sits in orv-panel-<version>/ (the version of VERSION) with mode 644, the
fixed time and nothing else; that panel.cfg, INSTALL.txt and the terms
(LICENSE.txt, THIRD-PARTY.txt, CHANGELOG.txt) have Windows line endings;
that INSTALL.txt and README.html show the version and the terms; and that
README.html stands alone (every picture embedded) and is the guide
INSTALL.txt points to. Then, a change at a time in the copy, that lay-out
refuses a place showing another version, a changelog whose newest release
is not the version, a missing changelog or licence, a page whose title lacks
the version, and a shipped file of others (a font in the page's bundle, a
file in the page's folder) that THIRD-PARTY.txt does not name.
"""
import base64
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

# What lay-out reads from the source folder.
SOURCES = ("VERSION", "LICENSE", "THIRD-PARTY.txt", "CHANGELOG.md", "README.md", "docs/gauges.md", "docs/images",
           "package/lay-out", "package/terms.py", "package/readme_html.py", "package/INSTALL.txt",
           "package/panel.cfg", "web/package.json", "web/package-lock.json", "web/page.css")
FONTS = Path("/usr/share/fonts/truetype")
VERSION = None
FOLDER = None
failed = 0


def check(ok, what):
    global failed
    failed += not ok
    print(("ok   " if ok else "FAIL ") + what)


def lay_out(tool, gauges, out, umask):
    def set_umask():
        os.umask(umask)

    subprocess.run([tool, str(gauges), str(out)], check=True, preexec_fn=set_umask)
    return (out / f"orv-panel-{VERSION}.zip").read_bytes()


def copy_sources(source, tree):
    shutil.rmtree(tree, ignore_errors=True)
    for name in SOURCES:
        (tree / name).parent.mkdir(parents=True, exist_ok=True)
        if (source / name).is_dir():
            shutil.copytree(source / name, tree / name)
        else:
            shutil.copy2(source / name, tree / name)
    # The stand-in page's script is one of the page's sources.
    (tree / "web" / "sub").mkdir()
    (tree / "web" / "sub" / "core.js").write_text("a script")


def bundle(files):
    """The page's bundle (web/bundle.mjs's form) of the given name-to-bytes files."""
    index = json.dumps([[name, len(data)] for name, data in files.items()]).encode() + b"\n"
    packed = gzip.compress(index + b"".join(files.values()))
    return b'window.GAUGE_ASSETS = "' + base64.b64encode(packed) + b'";\n'


def stand_in_page(folder, title, assets):
    (folder / "sub").mkdir(parents=True)
    (folder / "index.html").write_text(f"<!DOCTYPE html><title>{title}</title>the page")
    (folder / "sub" / "core.js").write_text("a script")
    (folder / "sub" / "core.js").chmod(0o600)
    (folder / "assets.js").write_bytes(bundle(assets))


def windows_lines(data):
    return data.count(b"\r\n") > 10 and data.count(b"\n") == data.count(b"\r\n") and b"\r\r" not in data


def main(source, work):
    global VERSION, FOLDER
    source, work = Path(source), Path(work)
    shutil.rmtree(work, ignore_errors=True)
    tree = work / "source"
    copy_sources(source, tree)
    tool = tree / "package" / "lay-out"
    VERSION = (tree / "VERSION").read_text().strip()
    FOLDER = f"orv-panel-{VERSION}/"
    gauges = work / "gauges"
    gauges.mkdir(parents=True)
    names = [f"Module{i:02}.gau" for i in range(11)]
    for i, name in enumerate(names):
        path = gauges / name
        path.write_bytes(bytes(range(256)) * (i + 1))
        path.chmod((0o600, 0o755, 0o664)[i % 3])

    archives = {umask: lay_out(tool, gauges, work / f"umask-{umask:03o}", umask) for umask in (0o022, 0o077)}
    check(archives[0o022] == archives[0o077], "the archive is the same bytes under umask 022 and 077")

    out = work / "umask-077"
    terms = ["LICENSE.txt", "THIRD-PARTY.txt", "CHANGELOG.txt"]
    texts = ["panel.cfg", "INSTALL.txt"] + terms
    expected = sorted(names + ["INSTALL.txt", "README.html", "panel.cfg"] + terms)
    check(sorted(p.name for p in out.iterdir() if p.suffix != ".zip") == expected,
          "the .gau files, panel.cfg, INSTALL.txt, README.html and the terms laid out")

    with zipfile.ZipFile(out / f"orv-panel-{VERSION}.zip") as archive:
        entries = archive.infolist()
        check([e.filename for e in entries] == [FOLDER + n for n in sorted(expected)],
              "the archive holds the same files in one folder, in order")
        for entry in entries:
            mode = entry.external_attr >> 16
            check(mode == 0o100644 and entry.date_time == (2000, 1, 1, 0, 0, 0) and entry.extra == b"",
                  f"{entry.filename}: mode {mode:o}, time {entry.date_time}, {len(entry.extra)} extra bytes")
        for name in texts:
            data = archive.read(FOLDER + name)
            check(windows_lines(data), f"{name} in the archive has Windows line endings")
            check(data == (out / name).read_bytes(), f"{name} in the archive is the one laid out")
        for name, origin in (("LICENSE.txt", "LICENSE"), ("THIRD-PARTY.txt", "THIRD-PARTY.txt"),
                             ("CHANGELOG.txt", "CHANGELOG.md")):
            check(archive.read(FOLDER + name).replace(b"\r\n", b"\n") == (tree / origin).read_bytes(),
                  f"{name} in the archive is {origin}, line for line")
        check(b"MIT License" in archive.read(FOLDER + "LICENSE.txt")
              and b"ORV Panel Project" in archive.read(FOLDER + "LICENSE.txt"), "LICENSE.txt is the MIT licence of ORV Panel Project")
        newest = re.search(rb"^## \[([0-9.]+)\]", archive.read(FOLDER + "CHANGELOG.txt"), flags=re.M)
        check(newest is not None and newest.group(1).decode() == VERSION,
              f"CHANGELOG.txt's newest release is {VERSION}")
        install = archive.read(FOLDER + "INSTALL.txt").decode("utf-8")
        check("README.html" in install and "project's README" not in install,
              "INSTALL.txt points to README.html")
        page = archive.read(FOLDER + "README.html").decode("utf-8")
        for name, text in (("INSTALL.txt", install), ("README.html", page)):
            check(f"Version {VERSION}" in text and "@VERSION@" not in text, f"{name} shows the version {VERSION}")
            flat = " ".join(re.sub(r"<[^>]+>", "", text).split())
            check("inside an aircraft, free or sold, modified or not" in flat
                  and "LICENSE.txt and THIRD-PARTY.txt go with them" in flat, f"{name} says what the terms allow")
        sources = re.findall(r'\ssrc="([^"]*)"', page)
        links = re.findall(r'\shref="([^"]*)"', page)
        check(len(sources) >= 12 and all(s.startswith("data:image/png;base64,") for s in sources),
              f"README.html embeds its {len(sources)} pictures")
        check(all(link.startswith("#") for link in links), f"README.html links to nothing outside itself: {links}")
        for heading in ("Installing the gauges into an aircraft", "Terms", "Airspeed indicator", "Carburettor heat switch"):
            check(heading in page, f"README.html has {heading!r}")

    # With the page's folder: laid out as web/ and in the archive, its files
    # with the same fixed modes and times.
    liberation = (FONTS / "liberation" / "LiberationMono-Regular.ttf").read_bytes()
    assets = {"gauge-web.wasm": b"\0asm", "gauges/Module00.wasm": b"\0asm", "Module00/0A0B.bmp": b"BM",
              "font.ttf": liberation, "panel.cfg": (tree / "package" / "panel.cfg").read_bytes()}
    page_dir = work / "page"
    stand_in_page(page_dir, f"ORV panel {VERSION}", assets)
    with_page = work / "with-page"
    subprocess.run([tool, str(gauges), str(with_page), str(page_dir)], check=True,
                   preexec_fn=lambda: os.umask(0o077))
    check((with_page / "web" / "sub" / "core.js").read_text() == "a script", "the page's folder laid out as web/")
    with zipfile.ZipFile(with_page / f"orv-panel-{VERSION}.zip") as archive:
        entries = archive.infolist()
        wanted = sorted(FOLDER + n for n in expected + ["web/index.html", "web/sub/core.js", "web/assets.js"])
        check([e.filename for e in entries] == wanted, "the archive holds the page's files under web/, in order")
        check(all(e.external_attr >> 16 == 0o100644 and e.date_time == (2000, 1, 1, 0, 0, 0) for e in entries),
              "the page's files in the archive have mode 644 and the fixed time")

    refusals(work, tree, gauges, assets)
    print(f"{failed} checks failed")
    return 1 if failed else 0


def edited(path, old, new):
    text = path.read_text(encoding="utf-8")
    assert old in text, f"{path} has no {old!r}"
    path.write_text(text.replace(old, new, 1), encoding="utf-8")


def refusals(work, tree, gauges, assets):
    """One change at a time in a fresh copy of the sources: lay-out refuses, naming it, and makes no archive."""
    newer = tuple(int(n) for n in VERSION.split("."))
    newer = f"{newer[0]}.{newer[1] + 1}.0"
    dejavu = (FONTS / "dejavu" / "DejaVuSans.ttf").read_bytes()
    cases = [
        ("VERSION says a newer version than the rest", lambda t: (t / "VERSION").write_text(newer + "\n"),
         None, f"CHANGELOG.md: the newest release is {VERSION}, the package's version is {newer}"),
        ("the changelog has a newer release on top", lambda t: edited(t / "CHANGELOG.md", f"## [{VERSION}]",
                                                                      f"## [{newer}] - 2999-01-01\n\n## [{VERSION}]"),
         None, f"CHANGELOG.md: the newest release is {newer}"),
        ("the changelog's releases out of order", lambda t: edited(t / "CHANGELOG.md", "## [1.0.0] - 2026-12-18",
                                                                   "## [9.0.0] - 2026-12-18"),
         None, "CHANGELOG.md: the releases are not newest first"),
        ("web/package.json has another version", lambda t: edited(t / "web" / "package.json", f'"version": "{VERSION}"',
                                                                  '"version": "1.0.9"'),
         None, "web/package.json: version '1.0.9'"),
        ("web/package.json has another licence", lambda t: edited(t / "web" / "package.json", '"license": "MIT"',
                                                                  '"license": "UNLICENSED"'),
         None, "web/package.json: license 'UNLICENSED', not MIT"),
        ("the lock of web/package.json has another version",
         lambda t: edited(t / "web" / "package-lock.json", f'"version": "{VERSION}"', '"version": "1.0.0"'),
         None, "web/package-lock.json: version '1.0.0'"),
        ("the README names an archive of another version",
         lambda t: edited(t / "README.md", f"`orv-panel-{VERSION}/`", "`orv-panel-1.0.0/`"),
         None, f"README.md names orv-panel-1.0.0, the package's version is {VERSION}"),
        ("INSTALL.txt shows another version too",
         lambda t: edited(t / "package" / "INSTALL.txt", "Version @VERSION@.", "Version @VERSION@ (version 1.0.0)."),
         None, f"INSTALL.txt shows the version 1.0.0, the package's is {VERSION}"),
        ("no CHANGELOG.md", lambda t: (t / "CHANGELOG.md").unlink(), None, "CHANGELOG.md"),
        ("no LICENSE", lambda t: (t / "LICENSE").unlink(), None, "LICENSE"),
        ("the page's title lacks the version", None, ("ORV panel", assets), "the page's title does not show the version"),
        ("the page's bundle carries a font THIRD-PARTY.txt does not name",
         None, (f"ORV panel {VERSION}", {**assets, "font.ttf": dejavu}), "web/assets.js: font.ttf is the font 'DejaVu Sans'"),
        ("the page's bundle carries a file of others",
         None, (f"ORV panel {VERSION}", {**assets, "fonts/extra.woff2": b"wOF2"}),
         "web/assets.js: fonts/extra.woff2 is shipped, but it is neither made by the build nor named in THIRD-PARTY.txt"),
        ("THIRD-PARTY.txt no longer names the page's font",
         lambda t: edited(t / "THIRD-PARTY.txt", "   Files:       font.ttf", "   Files:       a-font.ttf"),
         (f"ORV panel {VERSION}", assets), "web/assets.js: font.ttf is shipped, but it is neither made by the build nor named in THIRD-PARTY.txt"),
    ]
    for k, (what, change, page, message) in enumerate(cases):
        case = work / f"refused-{k:02}"
        copy_sources(tree, case / "source")
        if change:
            change(case / "source")
        args = [str(case / "source" / "package" / "lay-out"), str(gauges), str(case / "out")]
        if page:
            stand_in_page(case / "page", *page)
            args.append(str(case / "page"))
        run = subprocess.run(args, capture_output=True, text=True)
        zips = list((case / "out").glob("*.zip")) if (case / "out").is_dir() else []
        check(run.returncode != 0 and message in run.stderr and not zips,
              f"refused, no archive: {what} (exit {run.returncode}, {run.stderr.strip().splitlines()[:1]})")

    # The check itself on a laid-out folder that lacks a term's file.
    folder = work / "without-changelog"
    shutil.copytree(work / "umask-077", folder)
    (folder / "CHANGELOG.txt").unlink()
    for zipped in folder.glob("*.zip"):
        zipped.unlink()
    run = subprocess.run([sys.executable, str(tree / "package" / "terms.py"), "package", str(tree), str(folder)],
                         capture_output=True, text=True)
    check(run.returncode == 1 and "CHANGELOG.txt is missing from the package" in run.stderr,
          "a package without CHANGELOG.txt is refused")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))
