"""package/terms.py links: every library a link took from outside the project is named in THIRD-PARTY.txt.

    terms_check.py <package/terms.py> <THIRD-PARTY.txt> <work folder> [<link map>...]

Runs the check on small link maps in the forms GNU ld (the .gau files) and
wasm-ld (the page's core) write: what THIRD-PARTY.txt names passes, a
library or start-up object it does not name is refused by its name and the
members taken, the project's own objects are left alone, and a library
offered to the link but not taken from counts for nothing. Given real link
maps, it checks them too.
"""
import subprocess
import sys
from pathlib import Path

failed = 0


def check(ok, what):
    global failed
    failed += not ok
    print(("ok   " if ok else "FAIL ") + what)


GNU = """Archive member included to satisfy reference by file (symbol)

/usr/lib/gcc/i686-w64-mingw32/12-win32/libgcc.a(_ctors.o)
                              /usr/i686-w64-mingw32/lib/libmingw32.a(gccmain.o) (__do_global_ctors)
{extra}
Discarded input sections

LOAD /usr/i686-w64-mingw32/lib/dllcrt2.o
LOAD {project}/cmake/module.def
LOAD modules/CMakeFiles/X_code.dir/x.cpp.obj
LOAD /usr/i686-w64-mingw32/lib/libgdi32.a
LOAD /usr/lib/gcc/i686-w64-mingw32/12-win32/libgcc.a
 .text          0x10001000       0x20 /usr/i686-w64-mingw32/lib/dllcrt2.o
"""

LLVM = """    Addr      Off     Size Out     In      Symbol
     134      134       1a         {project}/build/wasm/bench/libgauge_bench.a(text.cpp.o):(.text)
     2d0      2d0       5c         /usr/lib/wasm32-wasi/libc.a(memcpy.o):(memcpy)
     3a0      3a0       10         /usr/lib/wasm32-wasi/crt1-reactor.o:(_initialize)
{extra}"""


def run(terms, third_party, maps):
    return subprocess.run([sys.executable, terms, "links", third_party, *map(str, maps)], capture_output=True, text=True)


def main(terms, third_party, work, *real_maps):
    work = Path(work)
    work.mkdir(parents=True, exist_ok=True)
    project = Path(third_party).resolve().parent
    cases = [
        ("GNU ld: the start-up, libgcc and the MinGW runtime, all named", GNU, "", None),
        ("GNU ld: a library THIRD-PARTY.txt does not name", GNU,
         "/usr/i686-w64-mingw32/lib/libz.a(deflate.o)\n                              x.o (deflate)\n",
         "gnu.map: libz.a (deflate.o) is linked in, but THIRD-PARTY.txt does not name it"),
        ("GNU ld: a start-up object THIRD-PARTY.txt does not name", GNU, "LOAD /usr/lib/other/crtfoo.o\n",
         "gnu.map: crtfoo.o is linked in, but THIRD-PARTY.txt does not name it"),
        ("wasm-ld: wasi-libc and its start-up, named; the project's own library left alone", LLVM, "", None),
        ("wasm-ld: a library THIRD-PARTY.txt does not name", LLVM,
         "     400      400       10         /usr/lib/wasm32-wasi/libpng.a(png.o):(png_read)\n"
         "     410      410       10         /usr/lib/wasm32-wasi/libpng.a(pngrutil.o):(png_crc)\n",
         "llvm.map: libpng.a (png.o, pngrutil.o) is linked in, but THIRD-PARTY.txt does not name it"),
    ]
    for k, (what, form, extra, message) in enumerate(cases):
        path = work / ("gnu.map" if form is GNU else "llvm.map")
        path.write_text(form.format(project=project, extra=extra))
        result = run(terms, third_party, [path])
        if message is None:
            check(result.returncode == 0 and result.stderr == "", f"{what}: {result.stderr.strip() or 'passes'}")
        else:
            check(result.returncode == 1 and message in result.stderr, f"{what}: {result.stderr.strip()}")
    if real_maps:
        result = run(terms, third_party, real_maps)
        check(result.returncode == 0, f"the {len(real_maps)} real link maps: {result.stderr.strip() or 'all named'}")
    print(f"{failed} checks failed")
    return 1 if failed else 0


if __name__ == "__main__":
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    sys.exit(main(*sys.argv[1:]))
