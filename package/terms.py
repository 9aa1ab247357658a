"""The package's terms and version, checked: what package/lay-out and scripts/package refuse to ship.

    terms.py package <source folder> <laid-out folder>
        The version of VERSION is the one every place shows: web/package.json
        and its lock,
        each archive name the README gives, the changelog's newest release,
        INSTALL.txt and README.html as laid out, the page's title; the
        laid-out folder holds LICENSE.txt, THIRD-PARTY.txt and CHANGELOG.txt;
        every file shipped (and every file inside the page's bundle) is built
        by the project, a copy of one of its sources, or named in
        THIRD-PARTY.txt, and the font the page carries is the one named there.
    terms.py links <THIRD-PARTY.txt> <link map>...
        Every library and object file from outside the project that a link
        map (GNU ld's or wasm-ld's) shows linked in is named in
        THIRD-PARTY.txt.

Each problem is one line on standard error; the exit status is 1 when there
is one.
"""
import base64
import fnmatch
import gzip
import json
import re
import struct
import sys
from pathlib import Path

VERSION_FORM = r"\d+\.\d+\.\d+"
TERMS_FILES = ("LICENSE.txt", "THIRD-PARTY.txt", "CHANGELOG.txt")
# Files the build makes, by their place in the package or in the page's bundle.
BUILT = ("*.gau", "panel.cfg", "INSTALL.txt", "README.html", *TERMS_FILES, "web/index.html", "web/assets.js")
BUILT_IN_BUNDLE = ("gauge-web.wasm", "gauges/*.wasm", "*/[0-9A-F][0-9A-F][0-9A-F][0-9A-F].bmp")
BUNDLE = "web/assets.js"


def package_version(source):
    text = (Path(source) / "VERSION").read_text(encoding="utf-8").strip()
    if not re.fullmatch(VERSION_FORM, text):
        raise SystemExit(f"VERSION holds {text!r}, not a version of the form 1.2.3")
    return text


def changelog_releases(text):
    """The releases of a changelog, newest first: (version, date) per '## [x.y.z] - yyyy-mm-dd'."""
    return re.findall(rf"^## \[({VERSION_FORM})\] - (\d{{4}}-\d{{2}}-\d{{2}})\s*$", text, flags=re.M)


def version_problems(source, version):
    source = Path(source)
    problems = []
    package = json.loads((source / "web" / "package.json").read_text(encoding="utf-8"))
    if package.get("version") != version:
        problems.append(f"web/package.json: version {package.get('version')!r}, the package's is {version}")
    if package.get("license") != "MIT":
        problems.append(f"web/package.json: license {package.get('license')!r}, not MIT")

    lock = json.loads((source / "web" / "package-lock.json").read_text(encoding="utf-8"))
    for where, value in (("", lock.get("version")), (' packages[""]', lock.get("packages", {}).get("", {}).get("version"))):
        if value != version:
            problems.append(f"web/package-lock.json{where}: version {value!r}, the package's is {version}")

    readme = (source / "README.md").read_text(encoding="utf-8")
    named = re.findall(rf"orv-panel-({VERSION_FORM})", readme)
    if not named:
        problems.append("README.md names no archive orv-panel-<version>")
    for other in sorted(set(named) - {version}):
        problems.append(f"README.md names orv-panel-{other}, the package's version is {version}")

    changelog = (source / "CHANGELOG.md").read_text(encoding="utf-8")
    releases = changelog_releases(changelog)
    if not releases:
        problems.append("CHANGELOG.md has no release heading '## [x.y.z] - yyyy-mm-dd'")
    elif releases[0][0] != version:
        problems.append(f"CHANGELOG.md: the newest release is {releases[0][0]}, the package's version is {version}")
    key = [tuple(int(n) for n in v.split(".")) for v, _ in releases]
    if key != sorted(key, reverse=True) or len(set(key)) != len(key):
        problems.append("CHANGELOG.md: the releases are not newest first, each once")
    if [d for _, d in releases] != sorted((d for _, d in releases), reverse=True):
        problems.append("CHANGELOG.md: the releases' dates are not newest first")
    return problems


def shown_versions(text):
    """Every version a text shows as the package's: 'version x.y.z', 'orv-panel-x.y.z', 'ORV panel x.y.z'."""
    return re.findall(rf"(?:\b[Vv]ersion\s+|orv-panel-|ORV panel\s+)({VERSION_FORM})\b", text)


def shows_version(where, text, version):
    shown = shown_versions(text)
    if version not in shown:
        return [f"{where} does not show the version {version}"]
    return [f"{where} shows the version {v}, the package's is {version}" for v in sorted(set(shown) - {version})]


def third_party_names(text):
    """The file names of every Files: field of THIRD-PARTY.txt, and each entry's text by name."""
    names = {}
    for entry in re.split(r"\n(?=\d+\. )", text):
        field = re.search(r"^\s*Files:(.*(?:\n {16,}\S.*)*)", entry, flags=re.M)
        if not field:
            continue
        # The names stand before any parenthesis; what is inside one says where they come from.
        words = re.sub(r"\([^)]*\)", " ", field.group(1))
        for name in re.split(r"[\s,]+", words):
            if name:
                names[name] = entry
    return names


def bundle_files(data):
    """The files of the page's bundle (web/bundle.mjs): name to bytes."""
    match = re.fullmatch(rb'window\.GAUGE_ASSETS = "([A-Za-z0-9+/=]*)";\n', data)
    if not match:
        raise ValueError("is not the page's bundle")
    packed = gzip.decompress(base64.b64decode(match.group(1)))
    index, _, rest = packed.partition(b"\n")
    files, at = {}, 0
    for name, length in json.loads(index):
        files[name] = rest[at:at + length]
        at += length
    if at != len(rest):
        raise ValueError("holds bytes its index does not name")
    return files


def font_names(data):
    """A TrueType font's family (name 1) and version (name 5) strings."""
    count = struct.unpack_from(">H", data, 4)[0]
    tables = {data[12 + 16 * i:16 + 16 * i]: struct.unpack_from(">II", data, 20 + 16 * i) for i in range(count)}
    offset, _ = tables[b"name"]
    _, records, strings = struct.unpack_from(">HHH", data, offset)
    found = {}
    for r in range(records):
        platform, _, _, name_id, length, at = struct.unpack_from(">HHHHHH", data, offset + 6 + 12 * r)
        raw = data[offset + strings + at:offset + strings + at + length]
        text = raw.decode("utf-16-be") if platform in (0, 3) else raw.decode("latin-1")
        found.setdefault(name_id, text)
    return found.get(1, ""), found.get(5, "")


def font_problems(where, data, entry):
    try:
        family, version = font_names(data)
    except (struct.error, KeyError, UnicodeDecodeError):
        return [f"{where} is no TrueType font THIRD-PARTY.txt could name"]
    problems = []
    if not family or family not in entry:
        problems.append(f"{where} is the font {family!r}, which its entry in THIRD-PARTY.txt does not name")
    number = re.search(r"\d+(?:\.\d+)+", version)
    if not number or number.group(0) not in entry:
        problems.append(f"{where} is {family} {version!r}, a version its entry in THIRD-PARTY.txt does not give")
    return problems


def a_copy_of_a_source(data, source, name):
    return any((source / folder / name).is_file() and (source / folder / name).read_bytes() == data
               for folder in ("package", "web"))


def shipped_problems(source, folder, names):
    source, folder = Path(source), Path(folder)
    problems = []

    def judge(where, name, data, built):
        if name in names or Path(name).name in names:
            if name.endswith((".ttf", ".otf")):
                problems.extend(font_problems(where, data, names.get(name) or names[Path(name).name]))
            return
        if any(fnmatch.fnmatchcase(name, p) for p in built):
            return
        if a_copy_of_a_source(data, source, name.removeprefix("web/")):
            return
        problems.append(f"{where} is shipped, but it is neither made by the build nor named in THIRD-PARTY.txt")

    for path in sorted(p for p in folder.rglob("*") if p.is_file() and p.suffix != ".zip"):
        name = path.relative_to(folder).as_posix()
        judge(name, name, path.read_bytes(), BUILT)
    bundle = folder / BUNDLE
    if bundle.is_file():
        try:
            files = bundle_files(bundle.read_bytes())
        except (ValueError, OSError, EOFError, json.JSONDecodeError) as error:
            return problems + [f"{BUNDLE} {error}"]
        for name, data in files.items():
            judge(f"{BUNDLE}: {name}", name, data, BUILT_IN_BUNDLE)
    return problems


def package_problems(source, folder):
    source, folder = Path(source), Path(folder)
    version = package_version(source)
    problems = version_problems(source, version)
    for name in TERMS_FILES:
        if not (folder / name).is_file():
            problems.append(f"{name} is missing from the package")
    for name in ("INSTALL.txt", "README.html"):
        if (folder / name).is_file():
            problems.extend(shows_version(name, (folder / name).read_text(encoding="utf-8"), version))
    changelog = folder / "CHANGELOG.txt"
    if changelog.is_file():
        releases = changelog_releases(changelog.read_text(encoding="utf-8"))
        if not releases or releases[0][0] != version:
            problems.append(f"CHANGELOG.txt: the newest release is not the package's version {version}")
    page = folder / "web" / "index.html"
    if page.is_file():
        title = re.search(r"<title>(.*?)</title>", page.read_text(encoding="utf-8"), flags=re.S)
        problems.extend(shows_version("the page's title", title.group(1) if title else "", version))
    names = third_party_names((source / "THIRD-PARTY.txt").read_text(encoding="utf-8"))
    return problems + shipped_problems(source, folder, names)


def linked_inputs(text):
    """The absolute paths of the objects a link map shows linked in, with the archive members taken."""
    inputs = {}
    for match in re.finditer(r"(?:^|\s)(/\S+?\.a)\(([^)\s]+)\)", text, flags=re.M):
        inputs.setdefault(match.group(1), set()).add(match.group(2))
    for match in re.finditer(r"(?:^|\s)(/\S+?\.o)(?=\s|$)", text, flags=re.M):
        inputs.setdefault(match.group(1), set())
    return inputs


def link_problems(third_party, maps, project):
    names = third_party_names(Path(third_party).read_text(encoding="utf-8"))
    project = Path(project).resolve()
    problems = []
    for map_path in maps:
        for path, members in sorted(linked_inputs(Path(map_path).read_text(encoding="utf-8", errors="replace")).items()):
            resolved = Path(path).resolve()
            if resolved.is_relative_to(project) or Path(path).name in names:
                continue
            taken = f" ({', '.join(sorted(members))})" if members else ""
            problems.append(f"{Path(map_path).name}: {Path(path).name}{taken} is linked in, "
                            "but THIRD-PARTY.txt does not name it")
    return problems


def main(argv):
    if len(argv) == 3 and argv[0] == "package":
        problems = package_problems(argv[1], argv[2])
    elif len(argv) >= 2 and argv[0] == "links":
        problems = link_problems(argv[1], argv[2:], Path(argv[1]).resolve().parent)
    else:
        raise SystemExit(__doc__)
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
