"""The user's guide shipped with the gauges: README.html, one self-contained page.

    readme_html.py <README.md> <README.html>

Takes the README's title and introduction, with the package's version (of
VERSION beside the README) under the title, its sections "Installing the
gauges into an aircraft" and "Terms", then the whole guide to the gauges,
docs/gauges.md (what someone installing the gauges reads; building, the
bench and the tests stay in the repository), and converts them with
Debian's python3-markdown. Every picture is embedded as a data URI, read
from the path its page gives, relative to that page; a picture that is
missing fails the conversion. Links into the guide become links within the
page; links to anything else become plain text.
"""
import base64
import html
import re
import sys
from pathlib import Path

import markdown

GUIDE_SECTIONS = ("Installing the gauges into an aircraft", "Terms")
GAUGES = Path("docs") / "gauges.md"

NOTE = (
    "This guide is the part of the project's documentation that concerns installing and using the gauges; "
    "the rest (building, the bench, the checks) stays with the source."
)

STYLE = """
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.45; }
img { max-width: 100%; }
table { border-collapse: collapse; }
th, td { border: 1px solid #bbb; padding: 0.2em 0.5em; text-align: left; }
code, pre { font-family: monospace; background: #f3f3f3; }
pre { padding: 0.6em; overflow-x: auto; }
"""


def guide(text):
    """The title, the introduction and the guide's sections, in the README's order."""
    parts = re.split(r"^(?=## )", text, flags=re.M)
    kept = [parts[0]]
    for part in parts[1:]:
        heading = part.splitlines()[0][3:].strip()
        if heading in GUIDE_SECTIONS:
            kept.append(part)
    missing = set(GUIDE_SECTIONS) - {p.splitlines()[0][3:].strip() for p in kept[1:]}
    if missing:
        raise SystemExit("README has no section " + ", ".join(sorted(missing)))
    return "".join(kept)


def embed_pictures(body, base):
    def data_uri(match):
        path = base / html.unescape(match.group(2))
        if not path.is_file():
            raise SystemExit(f"picture {path} is missing")
        data = base64.b64encode(path.read_bytes()).decode("ascii")
        return f'{match.group(1)}"data:image/png;base64,{data}"'

    return re.sub(r'(<img [^>]*src=)"([^"]+\.png)"', data_uri, body)


def keep_links_inside(body):
    def link(match):
        target, text = match.group(1), match.group(2)
        if target.startswith("#"):
            return match.group(0)
        page, _, fragment = target.partition("#")
        if page.endswith("gauges.md"):
            return f'<a href="#{fragment}">{text}</a>' if fragment else text
        return text

    return re.sub(r'<a href="([^"]*)">(.*?)</a>', link, body, flags=re.S)


def to_html(text, base):
    body = markdown.markdown(text, extensions=["tables", "fenced_code", "sane_lists", "toc"], output_format="html")
    return keep_links_inside(embed_pictures(body, base))


def main(source, target):
    source = Path(source)
    text = guide(source.read_text(encoding="utf-8"))
    gauges = source.parent / GAUGES
    # The guide to the gauges goes one heading level down, under the README's title.
    gauges_text = re.sub(r"^#", "##", gauges.read_text(encoding="utf-8"), flags=re.M)
    title = text.splitlines()[0].lstrip("# ").strip()
    version = (source.parent / "VERSION").read_text(encoding="utf-8").strip()
    heading, _, rest = to_html(text, source.parent).partition("\n")
    body = f"{heading}\n<p>Version {html.escape(version)}</p>\n{rest}\n" + to_html(gauges_text, gauges.parent)
    page = (
        "<!DOCTYPE html>\n"
        '<html lang="en">\n<head>\n<meta charset="utf-8">\n'
        f"<title>{html.escape(title)} ({html.escape(version)})</title>\n<style>{STYLE}</style>\n</head>\n<body>\n"
        f"{body}\n<hr>\n<p><em>{NOTE}</em></p>\n</body>\n</html>\n"
    )
    Path(target).write_text(page, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        raise SystemExit("usage: readme_html.py <README.md> <README.html>")
    main(sys.argv[1], sys.argv[2])
