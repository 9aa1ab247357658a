#!/usr/bin/env bash
# Every file that the build and the tests read from the system (fonts above
# all, the stb headers) must belong to a Debian package that
# scripts/packages.txt lists, or a fresh machine will not have it.
#
#   system_files.sh <source dir> <native build dir> [packages list]
#
# The files are found two ways: by tracing the programs that read them (every
# module's art tool, which opens the artwork's fonts, and the bench looking
# for its own font as a user's run does) with strace, and from the build's own settings that name a system file or folder
# (the fonts the tests and the package use, the stb headers). Each file's
# package is found with dpkg -S. Shared libraries are left out: they come with
# the -dev packages the build links against, which a fresh build would miss
# at once.
#
# Then the check checks itself: for every package that owns one of the files,
# the same check over the list without that package must fail and name it.
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)
list=${3:-$src/scripts/packages.txt}
work=$build/system-files
rm -rf "$work"
mkdir -p "$work/out"

for tool in strace dpkg; do
    command -v "$tool" >/dev/null || { echo "system_files: $tool is missing (add its package to scripts/packages.txt)"; exit 1; }
done

traced=$work/traced.txt
: >"$traced"
trace() { # trace <name> <command...>: the files the command opened for reading
    local name=$1
    shift
    if ! strace -f -qq -e trace=open,openat -e status=successful -o "$work/$name.strace" "$@" \
        >"$work/$name.out" 2>&1; then
        echo "system_files: $* failed:"
        tail -n 20 "$work/$name.out"
        exit 1
    fi
    # openat(AT_FDCWD, "/usr/share/...", O_RDONLY|O_CLOEXEC) = 3
    sed -nE 's/.*open(at)?\((AT_FDCWD, )?"([^"]+)", ([A-Z_|]+).*/\3 \4/p' "$work/$name.strace" |
        awk '$2 !~ /O_WRONLY|O_RDWR|O_DIRECTORY/ { print $1 }' >>"$traced"
}

shopt -s nullglob
arts=("$build"/modules/*_art)
[ ${#arts[@]} -gt 0 ] || { echo "system_files: no art tools in $build/modules (build the native preset first)"; exit 1; }
for tool in "${arts[@]}"; do
    trace "$(basename "$tool")" "$tool" "$work/out/$(basename "$tool")"
done
gauges=$build/gauges
trace bench env -u GAUGE_BENCH_FONT "$build/bench/gauge-bench" render ORV_HeadingCard Compass_ZP-4 \
    --gauges "$gauges" -o "$work/out/compass.png" --quiet

# The build's settings that name files or folders of the system.
configured=$work/configured.txt
sed -nE 's/^(ART_|GAUGE_|PACKAGE_)[A-Z_]*:(FILEPATH|PATH)=(\/.*)$/\3/p' "$build/CMakeCache.txt" >"$configured"

# One line per file: the path, then its packages, comma-separated (a folder
# may have several), or "-" when no package holds it.
owners=$work/owners.txt
: >"$owners"
owners_of() { dpkg -S "$1" 2>/dev/null | sed -nE "s|^(.*): $1\$|\1|p" | head -n 1 | sed -E 's/:[a-z0-9]+//g; s/, /,/g'; }
sort -u "$traced" "$configured" | while read -r path; do
    case "$path" in
        "$src"/* | "$build"/* | /tmp/* | /proc/* | /sys/* | /dev/* | /etc/* | /var/* | /run/* | "$HOME"/*) continue ;;
        *.so | *.so.* | */gconv/* | */locale/* | */locale-archive) continue ;;
        /*) ;;
        *) continue ;;
    esac
    [ -e "$path" ] || continue
    pkgs=$(owners_of "$path")
    [ -n "$pkgs" ] || pkgs=$(owners_of "$(readlink -f "$path")")
    echo "$path ${pkgs:--}" >>"$owners"
done
[ -s "$owners" ] || { echo "system_files: the trace found no system files at all, so it cannot be working"; exit 1; }

# check <packages list>: prints what is missing, fails if anything is.
check() {
    local listed=$work/listed.txt bad=0 path pkgs
    grep -v '^#' "$1" | sed -E 's/[[:space:]]+//g; s/:[a-z0-9]+$//' | grep -v '^$' | sort -u >"$listed"
    while read -r path pkgs; do
        if [ "$pkgs" = - ]; then
            echo "$path belongs to no Debian package: the build must not read it"
            bad=1
        elif ! tr ',' '\n' <<<"$pkgs" | grep -qxFf "$listed"; then
            echo "$path belongs to the package ${pkgs//,/ or }, which scripts/packages.txt does not list: add ${pkgs%%,*}"
            bad=1
        fi
    done <"$owners"
    return $bad
}

echo "system files read by the build and the tests:"
sed 's/^/  /' "$owners"
check "$list"

# The check can fail: without each package that alone holds one of the
# files, it names that package.
for pkg in $(awk '$2 !~ /,/ && $2 != "-" { print $2 }' "$owners" | sort -u); do
    grep -vx "$pkg" "$list" >"$work/without.txt"
    if out=$(check "$work/without.txt"); then
        echo "system_files: the check passed with $pkg left out of the list"
        exit 1
    fi
    grep -q "add $pkg\$" <<<"$out" || { echo "system_files: without $pkg the check did not name it:"; echo "$out"; exit 1; }
done
echo "every file belongs to a listed package; leaving any of them out of the list is caught"
