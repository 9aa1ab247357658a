"""Every drawn bitmap read by a decoder this project did not write (PIL).

    bitmaps_pil.py <bitmap_pixels> <gauges folder> <modules> <118-colour modules>

<modules> and <118-colour modules> are comma-separated module names. For
every bitmap a module's bitmaps.txt lists (the bytes its .gau embeds, as the
Wine check proves), PIL's pixels must be the bench's (bitmap_pixels), pure
black being see-through to the bench; every palette must hold every entry
its bit depth allows, so that readers that ignore biClrUsed find the pixels
where they are; and the bitmaps of the modules whose tables give them a
118-colour palette use at most 118 colours.
"""
import struct
import subprocess
import sys
from pathlib import Path

from PIL import Image

failed = 0


def check(ok, what):
    global failed
    failed += not ok
    print(("ok   " if ok else "FAIL ") + what)


def bench_pixels(tool, path):
    out = subprocess.run([tool, str(path)], check=True, capture_output=True).stdout
    head, pixels = out.split(b"\n", 1)
    width, height = map(int, head.split())
    return width, height, pixels


def pil_pixels(image):
    """RGBA the way the bench draws: pure black see-through, the rest opaque."""
    rgb = image.convert("RGB").tobytes()
    out = bytearray()
    for i in range(0, len(rgb), 3):
        colour = rgb[i : i + 3]
        out += b"\0\0\0\0" if colour == b"\0\0\0" else colour + b"\xff"
    return bytes(out)


def check_bitmap(tool, module, line, path, colour_limit):
    ident, width, height, depth = line.split()
    name = f"{module} {ident}"
    width, height, depth = int(width), int(height), int(depth)
    data = path.read_bytes()
    off_bits, = struct.unpack_from("<I", data, 10)
    colours_used, = struct.unpack_from("<I", data, 46)
    header_size, = struct.unpack_from("<I", data, 14)
    entries = 1 << depth
    check(colours_used == entries and off_bits == 14 + header_size + 4 * entries,
          f"{name}: a palette of all {entries} entries, pixels right after it "
          f"(biClrUsed {colours_used}, pixels at {off_bits})")

    with Image.open(path) as image:
        image.load()
        check(image.size == (width, height) and image.mode == "P",
              f"{name}: PIL reads a {width} x {height} palette image ({image.size}, mode {image.mode})")
        bench_width, bench_height, bench = bench_pixels(tool, path)
        theirs = pil_pixels(image)
        differing = sum(bench[i : i + 4] != theirs[i : i + 4] for i in range(0, len(theirs), 4))
        check((bench_width, bench_height) == image.size and len(bench) == len(theirs) and differing == 0,
              f"{name}: PIL's pixels are the bench's ({differing} differ)")
        if colour_limit:
            used = len(image.getcolors(256) or [])
            check(0 < used <= colour_limit, f"{name}: {used} colours, at most {colour_limit}")


def main(tool, gauges, modules, limited):
    gauges = Path(gauges)
    limited = set(filter(None, limited.split(",")))
    count = 0
    for module in modules.split(","):
        lines = (gauges / module / "bitmaps.txt").read_text().splitlines()
        check(len(lines) > 0, f"{module}: bitmaps listed")
        for line in lines:
            ident = line.split()[0][2:]
            check_bitmap(tool, module, line, gauges / module / f"{ident}.bmp", 118 if module in limited else 0)
            count += 1
    print(f"{count} bitmaps read, {failed} checks failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))
