// Checks one real .gau file under Wine, the way the simulator meets it:
//
//   gau_check <Module.gau> <bitmap folder> <file description>
//
// The file is a 32-bit DLL for the Windows GUI subsystem with ASLR and DEP,
// exporting Linkage and ImportTable only and importing system DLLs only; it
// loads (its entry hook succeeds); it carries exactly the bitmaps the
// artwork build drew, byte for byte, and a version resource of 1.0.0.0 with
// the given description; and every service routine of every gauge, called
// with the Windows API calling convention, reaches a stand-in table written
// here with the gauge's own root and leaves the stack pointer where it was.
// Headers, exports, imports and the version block are read with the
// inspector's reader (inspect/).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gauge_module.h"
#include "loaded_gauges.h"
#include "quiet_services.h"
#include "resources.h"
#include "win32.h"

// Calls `routine` with `count` 32-bit arguments and returns how far the stack
// pointer moved across the call: 0 when the callee removed its own
// arguments, as the Windows API convention requires.
extern "C" int32_t callMeasured(const void* routine, uint32_t count, const uint32_t* arguments);
// Itself a cdecl function, hence the leading underscore and the saved ebx, esi and edi. Arguments
// are pushed last to first, so arguments[0] ends on top; with a count of 0 the array is not read
// and may be null. ebx holds the stack pointer as it stood before the pushes and survives the
// call, because callees preserve it. A one-argument callee that leaves its argument behind yields
// -4. Reloading esp from ebp before the pops keeps this function's own return correct whatever the
// callee did.
asm(R"(
    .text
    .globl _callMeasured
_callMeasured:
    pushl %ebp
    movl  %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl  12(%ebp), %esi
    movl  16(%ebp), %edi
    movl  %esi, %ecx
1:  testl %ecx, %ecx
    jz    2f
    decl  %ecx
    pushl (%edi,%ecx,4)
    jmp   1b
2:  leal  (%esp,%esi,4), %ebx
    calll *8(%ebp)
    movl  %esp, %eax
    subl  %ebx, %eax
    leal  -12(%ebp), %esp
    popl  %edi
    popl  %esi
    popl  %ebx
    popl  %ebp
    ret
)");

namespace {

int passed = 0, failed = 0;

// Counts and prints but does not stop the run, so code after a failed check still executes and
// needs its own guards. The text states the expected condition, also on a FAIL line.
void check(bool ok, const std::string& what)
{
    (ok ? passed : failed)++;
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
}

std::string hex(uint32_t v)
{
    char b[16];
    std::snprintf(b, sizeof b, "0x%X", v);
    return b;
}

// A file that cannot be opened yields an empty vector, not an error; the size checks of the
// callers turn that into a failure.
std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Copies with memcpy because the offset need not be aligned for T. A value that would run past the
// end reads as zero.
template <class T>
T at(const std::vector<uint8_t>& f, size_t offset)
{
    T v{};
    if (offset + sizeof(T) <= f.size()) std::memcpy(&v, f.data() + offset, sizeof(T));
    return v;
}

// DLL names are compared without regard to case, so KERNEL32.dll has to match kernel32.dll. The
// unsigned char parameter matters: std::tolower is undefined for negative char values.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

// ---- the file as data ------------------------------------------------------

void checkFile(const std::string& path)
{
    // Works on the bytes on disk, without loading the module, so these results are printed even
    // when loading fails later.
    const std::vector<uint8_t> bytes = readFile(path);
    const gau::PeImage pe = gau::PeImage::parse(bytes);
    check(bytes.size() > 0x200 && pe.ok(), "a PE file" + (pe.ok() ? std::string() : ": " + pe.error));
    check(pe.machine == 0x14C, "for 32-bit x86");
    check(pe.isDll(), "a DLL");
    check(pe.ok(), "with a PE32 optional header");
    check((pe.dllCharacteristics & 0x40) != 0, "ASLR (dynamic base) enabled");
    check((pe.dllCharacteristics & 0x100) != 0, "DEP (NX compatible) enabled");

    // The optional header's Subsystem field, at 68: 2 is the Windows GUI, 3 the console.
    const uint32_t peAt = gau::readAt<uint32_t>(bytes, 0x3C).value_or(0);
    // The optional header follows the 4-byte signature and the 20-byte file header, hence 24. With
    // the signature at 0x80 the field lies at 0x80 + 24 + 68 = 0xDC. The 64-bit sum keeps a huge
    // offset from wrapping round to a valid one.
    const uint16_t subsystem = gau::readAt<uint16_t>(bytes, uint64_t{peAt} + 24 + 68).value_or(0);
    check(subsystem == 2, "for the Windows GUI subsystem (2), not the console (3): " + std::to_string(subsystem));

    // The export directory (data directory 0) counts its entries at 20 and its names at 24.
    if (uint32_t rva = gau::readAt<uint32_t>(bytes, uint64_t{peAt} + 24 + 96).value_or(0)) {
        // An export by ordinal alone raises the first count but not the second: three entries with
        // two names fail here. A file without an export directory skips this check and fails the
        // comparison of names below.
        check(pe.u32(rva + 20) == pe.u32(rva + 24), "every export has a name");
    }
    // A set makes the comparison independent of the order in which the exports are listed.
    std::set<std::string> exports;
    for (const gau::Export& e : pe.exports) exports.insert(e.name);
    check(exports == std::set<std::string>{"ImportTable", "Linkage"}, "exports exactly Linkage and ImportTable");

    const std::set<std::string> system = {"kernel32.dll", "user32.dll", "msvcrt.dll", "ntdll.dll", "advapi32.dll", "gdi32.dll"};
    std::string imported;
    bool onlySystem = true;
    for (const gau::ImportedLibrary& library : pe.imports) {
        imported += library.name + " ";
        onlySystem = onlySystem && system.count(lower(library.name)) == 1;
    }
    // onlySystem starts out true and would stay so for a file with no imports, so the list must
    // also be non-empty.
    check(onlySystem && !imported.empty(), "imports only system DLLs: " + imported);
}

// ---- resources -------------------------------------------------------------

int __stdcall countName(win32::Module, const char*, char* name, intptr_t param)
{
    // Windows passes either a string or an integer identifier stored in the pointer itself.
    // Integer identifiers fit in 16 bits, so 0xFFFFFFFF marks a bitmap named by a string and
    // cannot be mistaken for one of them.
    reinterpret_cast<std::set<uint32_t>*>(param)->insert(
        win32::isIntResource(name) ? uint32_t(reinterpret_cast<uintptr_t>(name)) : 0xFFFFFFFF);
    // A nonzero result tells EnumResourceNamesA to go on to the next name.
    return 1;
}

// Returns a copy, so the bytes do not depend on the module staying loaded. A resource that is not
// found or cannot be locked comes back empty.
std::vector<uint8_t> resource(win32::Module module, uint32_t id, uint32_t type)
{
    win32::Resource found = FindResourceA(module, win32::intResource(id), win32::intResource(type));
    if (!found) return {};
    auto* data = static_cast<const uint8_t*>(LockResource(LoadResource(module, found)));
    return data ? std::vector<uint8_t>(data, data + SizeofResource(module, found)) : std::vector<uint8_t>{};
}

void checkBitmaps(win32::Module module, const std::string& folder)
{
    std::set<uint32_t> expected;
    for (const DrawnBitmap& drawn : drawnBitmaps(folder)) {
        const uint32_t id = drawn.id, bpp = drawn.bitsPerPixel;
        const int width = drawn.width, height = drawn.height;
        expected.insert(id);
        std::vector<uint8_t> dib = resource(module, id, win32::bitmapType);
        std::string name = "bitmap " + hex(id);
        check(dib.size() > 40, name + " is a resource");
        // The resource starts directly with the bitmap info header: width at 4, height at 8, bits
        // per pixel at 14. Missing data reads as zeros through at().
        check(at<int32_t>(dib, 4) == width && at<int32_t>(dib, 8) == height && at<uint16_t>(dib, 14) == bpp,
              name + " is " + std::to_string(width) + " x " + std::to_string(height) + " at " + std::to_string(bpp) +
                  " bits per pixel");
        char file[32];
        // The identifier is padded to four upper-case hex digits: 0x1A gives /001A.bmp. Even eight
        // digits need only 14 characters with the terminator.
        std::snprintf(file, sizeof file, "/%04X.bmp", id);
        std::vector<uint8_t> bmp = readFile(folder + file);
        // A .bmp file begins with a 14-byte file header that the resource does not have, so the
        // comparison starts after it. The size test comes first because stepping 14 bytes into a
        // shorter vector is undefined. Passing both end iterators makes a difference in length
        // fail too.
        check(bmp.size() > 14 && std::equal(bmp.begin() + 14, bmp.end(), dib.begin(), dib.end()),
              name + " holds the drawn bitmap byte for byte");
    }
    std::set<uint32_t> present;
    EnumResourceNamesA(module, win32::intResource(win32::bitmapType), countName, reinterpret_cast<intptr_t>(&present));
    // The loop above finds missing bitmaps; this comparison also finds extra ones. Without the
    // test for empty, a folder with no drawings would match a module with no bitmaps.
    check(!expected.empty() && present == expected, "carries exactly the " + std::to_string(expected.size()) + " drawn bitmaps");
}

void checkVersion(win32::Module module, const std::string& description)
{
    std::vector<uint8_t> v = resource(module, 1, win32::versionType);
    check(v.size() > 92, "has a version resource");
    std::vector<std::string> problems;
    const gau::VersionInfo info = gau::readVersionInfo(v, problems);
    check(info.fileVersion == "1.0.0.0", "file version 1.0.0.0 in the fixed numbers");
    check(info.productVersion == "1.0.0.0", "product version 1.0.0.0 in the fixed numbers");
    // A copy that is not const, because operator[] inserts an empty string for an absent key. A
    // missing entry therefore fails its comparison instead of stopping the program.
    std::map<std::string, std::string> s = info.strings;
    check(s["FileDescription"] == description, "file description \"" + s["FileDescription"] + "\"");
    check(s["FileVersion"] == "1.0.0.0" && s["ProductVersion"] == "1.0.0.0", "version strings 1.0.0.0");
}

// ---- the routines, through the stand-in table ------------------------------

struct Call {
    std::string name;
    // Pointers and plain numbers are both kept as integers, so whole call sequences can be
    // compared with one ==.
    std::vector<uintptr_t> args;
    bool operator==(const Call&) const = default;
};
std::vector<Call> calls;
ImageRecord image = {.size = {123, 45}};

void __stdcall sQuery(ElementHeader* r) { calls.push_back({"query", {uintptr_t(r)}}); }
void __stdcall sInstall(ElementHeader* r, uint32_t p)
{
    calls.push_back({"install", {uintptr_t(r), p}});
    // The gauge must find an image on its root once install returns: a 610 gauge is expected to
    // pass the address of this record's size on to mouseAreasInstall.
    elementAs<StaticImage>(r)->image = &image;
}
void __stdcall sInitialize(ElementHeader* r) { calls.push_back({"initialize", {uintptr_t(r)}}); }
void __stdcall sUpdate(ElementHeader* r) { calls.push_back({"update", {uintptr_t(r)}}); }
void __stdcall sGenerate(ElementHeader* r, uint32_t p) { calls.push_back({"generate", {uintptr_t(r), p}}); }
void __stdcall sPlot(ElementHeader* r) { calls.push_back({"plot", {uintptr_t(r)}}); }
void __stdcall sKill(ElementHeader* r) { calls.push_back({"kill", {uintptr_t(r)}}); }
void __stdcall sAreasInstall(MouseArea* l, GaugeHeader* g, ImageSize* s)
{
    calls.push_back({"areasInstall", {uintptr_t(l), uintptr_t(g), uintptr_t(s)}});
}
void __stdcall sAreasRegister(MouseArea* l, GaugeHeader* g) { calls.push_back({"areasRegister", {uintptr_t(l), uintptr_t(g)}}); }
void __stdcall sAreasUnregister(MouseArea* l, GaugeHeader* g) { calls.push_back({"areasUnregister", {uintptr_t(l), uintptr_t(g)}}); }

void checkRoutines(GaugeLinkage* linkage, GaugeImportEntry* imports)
{
    // Starts from quietServices so that entries not replaced below are filled as well. Being
    // static, the table outlives this call, as the module holds a pointer to it.
    static PanelServices table = quietServices();
    table.elementsQuery = sQuery;
    table.elementsInstall = sInstall;
    table.elementsInitialize = sInitialize;
    table.elementsUpdate = sUpdate;
    table.elementsGenerate = sGenerate;
    table.elementsPlot = sPlot;
    table.elementsKill = sKill;
    table.mouseAreasInstall = sAreasInstall;
    table.mouseAreasRegister = sAreasRegister;
    table.mouseAreasUnregister = sAreasUnregister;

    // Has to run before the table is handed over below. The two module hooks are also called while
    // services is still null.
    check(imports[0].groupId == 0xF && imports[0].services == nullptr, "ImportTable asks for group 0xF, services unset");
    check(imports[1].groupId == 0, "ImportTable ends after one entry");
    check(linkage->moduleId == 0x13, "Linkage module identifier 0x13");
    check(callMeasured(reinterpret_cast<const void*>(linkage->moduleInit), 0, nullptr) == 0 &&
              callMeasured(reinterpret_cast<const void*>(linkage->moduleDeinit), 0, nullptr) == 0,
          "moduleInit and moduleDeinit keep the stack");
    imports[0].services = &table;

    int gauges = 0;
    for (GaugeHeader** g = linkage->gauges; *g && gauges < 3; ++g, ++gauges) {
        GaugeHeader* gauge = *g;
        const std::string name = std::string("gauge \"") + gauge->name + "\" (" + std::to_string(gauge->version) + ")";
        const uintptr_t root = uintptr_t(gauge->elements[0]), header = uintptr_t(gauge);
        const bool v610 = gauge->version == 610;
        MouseArea* areas = v610 ? nullptr : gauge->mouseAreas;
        (void)areas;
        // Each step passes at most one argument; where argc is 0, arg is not read. Both test
        // values have the top bit set and differ from each other, so a truncated or mixed-up
        // argument shows in the comparison. The order matters: install attaches the image before
        // the later routines run, and kill comes last.
        struct Step {
            const char* routine;
            const void* fn;
            uint32_t argc;
            uint32_t arg;
        } steps[] = {
            {"query", reinterpret_cast<const void*>(gauge->routines.query), 0, 0},
            {"install", reinterpret_cast<const void*>(gauge->routines.install), 1, 0xDEADBEEF},
            {"initialize", reinterpret_cast<const void*>(gauge->routines.initialize), 0, 0},
            {"update", reinterpret_cast<const void*>(gauge->routines.update), 0, 0},
            {"generate", reinterpret_cast<const void*>(gauge->routines.generate), 1, 0x80000001},
            {"draw", reinterpret_cast<const void*>(gauge->routines.draw), 0, 0},
            {"kill", reinterpret_cast<const void*>(gauge->routines.kill), 0, 0},
        };
        bool stackKept = true;
        std::vector<Call> all;
        for (const Step& s : steps) {
            calls.clear();
            // The call stands to the left of && so that the routine still runs after an earlier
            // one has moved the stack. The other way round, one mismatch would skip all later
            // steps and their recorded calls.
            stackKept = callMeasured(s.fn, s.argc, &s.arg) == 0 && stackKept;
            all.insert(all.end(), calls.begin(), calls.end());
        }
        // The mouse list a 610 gauge registers is its own; read it off the first call.
        uintptr_t list = 0;
        // Because the expected list pointer comes from the recording, the comparison below proves
        // only that install, register and unregister agree on it. If no call was recorded it stays
        // 0, which the separate check on the list rejects.
        for (const Call& c : all) {
            if (c.name == "areasInstall") list = c.args[0];
        }
        std::vector<Call> expected = {{"query", {root}}, {"install", {root, 0xDEADBEEF}}};
        if (v610) {
            expected.push_back({"areasInstall", {list, header, uintptr_t(&image.size)}});
            expected.push_back({"areasRegister", {list, header}});
        }
        expected.insert(expected.end(), {{"initialize", {root}}, {"update", {root}}, {"generate", {root, 0x80000001}}, {"plot", {root}}});
        // A 610 gauge unregisters its mouse areas before its elements are killed. That makes ten
        // expected calls for a 610 gauge and seven for others, where a mouse-area call counts as a
        // mismatch.
        if (v610) expected.push_back({"areasUnregister", {list, header}});
        expected.push_back({"kill", {root}});
        check(all == expected, name + ": every routine forwards its own root, in order, with its argument");
        check(!v610 || list != 0, name + ": install hands over a mouse-area list");
        check(stackKept, name + ": every routine removes its own arguments (Windows API convention)");
    }
    // The loop stops after three gauges even if no null has appeared, so a count of 3 means the
    // list is too long or unterminated. An empty list fails with 0.
    check(gauges >= 1 && gauges <= 2, "Linkage lists " + std::to_string(gauges) + " gauge(s), then null");
    // Puts the entry back to null, as it was found, before main unloads the module.
    imports[0].services = nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: gau_check <Module.gau> <bitmap folder> <file description>\n");
        return 2;
    }
    checkFile(argv[1]);
    win32::Module module = LoadLibraryA(argv[1]);
    check(module != nullptr, std::string("loads, its entry hook succeeding: ") + argv[1]);
    if (module) {
        // Both exports are data, so GetProcAddress yields the address of the object itself. The
        // pointers are valid only until FreeLibrary.
        auto* linkage = static_cast<GaugeLinkage*>(GetProcAddress(module, "Linkage"));
        auto* imports = static_cast<GaugeImportEntry*>(GetProcAddress(module, "ImportTable"));
        check(linkage && imports, "Linkage and ImportTable are found by name");
        checkBitmaps(module, argv[2]);
        checkVersion(module, argv[3]);
        // Repeats the condition because a failed check does not stop the run, and checkRoutines
        // dereferences both pointers.
        if (linkage && imports) checkRoutines(linkage, imports);
        check(FreeLibrary(module) != 0, "unloads");
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    // Exit status 1 means at least one check failed; 2 is kept for wrong usage.
    return failed == 0 ? 0 : 1;
}
