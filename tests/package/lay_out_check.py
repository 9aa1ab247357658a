"""package/lay-out, run as a user's machine would: what it writes and its archive.

    lay_out_check.py <package/lay-out> <work folder>

Lays out eleven stand-in .gau files (with modes of their own) twice, under
umask 022 and under umask 077, and checks that both archives are the same
bytes (and once more with a stand-in page folder, laid out as web/); that every entry sits in orv-panel-<version>/ with mode 644, the
fixed time and nothing else; that panel.cfg and INSTALL.txt have Windows line
endings; and that README.html stands alone (every picture embedded) and is
the guide INSTALL.txt points to.
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile
from pathlib import Path

VERSION = "9.8.7"
FOLDER = f"orv-panel-{VERSION}/"
failed = 0


def check(ok, what):
    global failed
    failed += not ok
    print(("ok   " if ok else "FAIL ") + what)


def lay_out(tool, gauges, out, umask):
    def set_umask():
        os.umask(umask)

    subprocess.run([tool, str(gauges), str(out), VERSION], check=True, preexec_fn=set_umask)
    return (out / f"orv-panel-{VERSION}.zip").read_bytes()


def windows_lines(data):
    return data.count(b"\r\n") > 10 and data.count(b"\n") == data.count(b"\r\n") and b"\r\r" not in data


def main(tool, work):
    work = Path(work)
    shutil.rmtree(work, ignore_errors=True)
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
    expected = sorted(names + ["INSTALL.txt", "README.html", "panel.cfg"])
    check(sorted(p.name for p in out.iterdir() if p.suffix != ".zip") == expected,
          "the .gau files, panel.cfg, INSTALL.txt and README.html laid out")

    with zipfile.ZipFile(out / f"orv-panel-{VERSION}.zip") as archive:
        entries = archive.infolist()
        check([e.filename for e in entries] == [FOLDER + n for n in sorted(expected)],
              "the archive holds the same files in one folder, in order")
        for entry in entries:
            mode = entry.external_attr >> 16
            check(mode == 0o100644 and entry.date_time == (2000, 1, 1, 0, 0, 0) and entry.extra == b"",
                  f"{entry.filename}: mode {mode:o}, time {entry.date_time}, {len(entry.extra)} extra bytes")
        for name in ("panel.cfg", "INSTALL.txt"):
            data = archive.read(FOLDER + name)
            check(windows_lines(data), f"{name} in the archive has Windows line endings")
            check(data == (out / name).read_bytes(), f"{name} in the archive is the one laid out")
        install = archive.read(FOLDER + "INSTALL.txt").decode("utf-8")
        check("README.html" in install and "project's README" not in install,
              "INSTALL.txt points to README.html")
        page = archive.read(FOLDER + "README.html").decode("utf-8")
        sources = re.findall(r'\ssrc="([^"]*)"', page)
        links = re.findall(r'\shref="([^"]*)"', page)
        check(len(sources) >= 12 and all(s.startswith("data:image/png;base64,") for s in sources),
              f"README.html embeds its {len(sources)} pictures")
        check(all(link.startswith("#") for link in links), f"README.html links to nothing outside itself: {links}")
        for heading in ("Installing the gauges into an aircraft", "Airspeed indicator", "Carburettor heat switch"):
            check(heading in page, f"README.html has {heading!r}")

    # With the page's folder: laid out as web/ and in the archive, its files
    # with the same fixed modes and times.
    page_dir = work / "page"
    (page_dir / "sub").mkdir(parents=True)
    (page_dir / "index.html").write_text("the page")
    (page_dir / "sub" / "core.js").write_text("a script")
    (page_dir / "sub" / "core.js").chmod(0o600)
    with_page = work / "with-page"
    subprocess.run([tool, str(gauges), str(with_page), VERSION, str(page_dir)], check=True,
                   preexec_fn=lambda: os.umask(0o077))
    check((with_page / "web" / "sub" / "core.js").read_text() == "a script", "the page's folder laid out as web/")
    with zipfile.ZipFile(with_page / f"orv-panel-{VERSION}.zip") as archive:
        entries = archive.infolist()
        wanted = sorted(FOLDER + n for n in expected + ["web/index.html", "web/sub/core.js"])
        check([e.filename for e in entries] == wanted, "the archive holds the page's files under web/, in order")
        check(all(e.external_attr >> 16 == 0o100644 and e.date_time == (2000, 1, 1, 0, 0, 0) for e in entries),
              "the page's files in the archive have mode 644 and the fixed time")
    print(f"{failed} checks failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))
