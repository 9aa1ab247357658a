/*
 * Decodes the headers, sections, relocations, exports, imports and resource tree of a 32-bit
 * Windows image from its raw bytes. The parse goes in two stages: headers and section table are
 * read by file offset, then the directories by rva through PeImage::read, which works only once
 * sizeOfHeaders and the sections are filled in. Damage to the headers sets `error` and ends the
 * parse, while damage further in adds a line to `problems` and keeps what was read so far. The
 * lookups used after the parse go through the same section table and the file bytes kept in file_.
 */
#include "pe_image.h"

#include <algorithm>
#include <cstdio>

namespace gau {

namespace {

// Far beyond anything a gauge module holds; a count above it is damage.
constexpr uint32_t maxSections     = 96; // what the loader itself accepts
constexpr uint32_t maxExports      = 4096;
constexpr uint32_t maxLibraries    = 256;
constexpr uint32_t maxFunctions    = 4096;  // from one library
// Needed beside the per-library limit: 256 libraries of 4096 functions each would still allow
// about a million names.
constexpr uint32_t maxAllFunctions = 16384; // from all together
constexpr uint32_t maxResources    = 4096;
// Counts characters without the ending zero. For resource names it cuts the text; for export and
// import names a longer text counts as unreadable.
constexpr uint32_t maxNameLength   = 512;
// 1,048,576 entries, with the padding entries of type 0 counted too.
constexpr uint32_t maxRelocations  = 1 << 20;


} // namespace

std::string hex(uint64_t value)
{
    // The longest result is "0x", 16 digits and the ending zero, 19 characters.
    char text[24];
    std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
    return text;
}

// Check `error` first on the result: when it is set, the fields hold just what was read before the
// failure, and the lists may be empty or partial.
PeImage PeImage::parse(Bytes file)
{
    PeImage pe;
    pe.file_ = file;
    auto u16 = [&](uint64_t at) { return readAt<uint16_t>(file, at); };
    auto u32 = [&](uint64_t at) { return readAt<uint32_t>(file, at); };

    // An empty optional is unequal to any value, so a file too short to hold the signature is
    // turned away here as well.
    if (u16(0) != uint16_t{0x5A4D}) {
        pe.error = "not a Windows image: no MZ signature";
        return pe;
    }
    std::optional<uint32_t> peOffset = u32(0x3C);
    if (!peOffset || u32(*peOffset) != uint32_t{0x4550}) {
        pe.error = "not a Windows image: no PE signature where the DOS header points";
        return pe;
    }
    // Offsets are 64-bit so that a huge peOffset cannot wrap round to the file's start. With
    // peOffset 0x80 the COFF header is at 0x84 and, 20 bytes on, the optional header at 0x98.
    const uint64_t coff = uint64_t{*peOffset} + 4;
    std::optional<uint16_t> machine = u16(coff), sectionCount = u16(coff + 2), optionalSize = u16(coff + 16),
                            characteristics = u16(coff + 18);
    const uint64_t optional = coff + 20;
    std::optional<uint16_t> magic = u16(optional);
    if (!machine || !sectionCount || !optionalSize || !characteristics || !magic) {
        pe.error = "the file ends inside its headers";
        return pe;
    }
    pe.machine = *machine;
    pe.characteristics = *characteristics;
    // The field offsets used below are those of PE32; the 64-bit format places several of them
    // differently, so reading on would give wrong values.
    if (*magic != 0x10B) {
        pe.error = "not a 32-bit image (optional header magic " + hex(*magic) + ", PE32 is 0x10B)";
        return pe;
    }
    // Not fatal, since the layout read here depends on the optional header's magic and not on the
    // machine.
    if (pe.machine != 0x14C) pe.problems.push_back("machine " + hex(pe.machine) + " is not x86 (0x14C)");
    std::optional<uint32_t> entry = u32(optional + 16), base = u32(optional + 28), imageSize = u32(optional + 56),
                            headersSize = u32(optional + 60), directoryCount = u32(optional + 92);
    std::optional<uint16_t> dll = u16(optional + 70);
    // 96 bytes is the fixed part of a PE32 optional header; the data directories start right after
    // it.
    if (!entry || !base || !imageSize || !headersSize || !directoryCount || !dll || *optionalSize < 96) {
        pe.error = "the optional header is cut short";
        return pe;
    }
    pe.entryPoint = *entry;
    pe.imageBase = *base;
    pe.sizeOfImage = *imageSize;
    pe.sizeOfHeaders = *headersSize;
    pe.dllCharacteristics = *dll;

    if (*sectionCount > maxSections) {
        pe.error = "section count " + std::to_string(*sectionCount) + " is beyond what a loader accepts (96)";
        return pe;
    }
    // The table starts where the header's own size field says, not at a fixed distance. With the
    // optional header at 0x98 and a size of 0xE0 it starts at 0x178.
    const uint64_t sectionTable = optional + *optionalSize;
    for (uint32_t i = 0; i < *sectionCount; ++i) {
        const uint64_t at = sectionTable + 40ull * i;
        if (at + 40 > file.size()) {
            pe.error = "the section table runs past the end of the file";
            return pe;
        }
        Section s;
        // A name of full eight characters has no ending zero, so the count has to end the loop
        // too.
        for (int c = 0; c < 8 && file[at + c] != 0; ++c) {
            const char ch = static_cast<char>(file[at + c]);
            s.name += ch;
        }
        // The row was found to lie wholly inside the file, which is why these optionals are used
        // without a test.
        s.virtualSize = *u32(at + 8);
        s.virtualAddress = *u32(at + 12);
        s.rawSize = *u32(at + 16);
        s.rawOffset = *u32(at + 20);
        s.characteristics = *u32(at + 36);
        // The section is kept all the same: its bytes that are in the file stay readable, and read
        // and fileBytes check the file's end themselves.
        if (s.rawSize != 0 && uint64_t{s.rawOffset} + s.rawSize > file.size()) {
            pe.problems.push_back("section " + s.name + " claims file bytes past the end of the file (" +
                                  hex(s.rawOffset) + " + " + hex(s.rawSize) + " > " + hex(file.size()) + ")");
        }
        pe.sections.push_back(s);
    }

    // Data directories: 0 exports, 1 imports, 2 resources, 5 base relocations.
    auto directory = [&](uint32_t index) -> std::pair<uint32_t, uint32_t> {
        // A directory must lie within both the stated count and the stated header size. Index 2,
        // for example, needs a count of at least 3 and a header of at least 96 + 16 + 8 = 120
        // bytes. Otherwise it counts as absent, like one with rva 0.
        if (index >= *directoryCount || 96 + 8ull * index + 8 > *optionalSize) return {0, 0};
        return {u32(optional + 96 + 8ull * index).value_or(0), u32(optional + 100 + 8ull * index).value_or(0)};
    };
    if (auto [rva, size] = directory(5); rva != 0) pe.parseRelocations(rva, size);
    if (auto [rva, size] = directory(0); rva != 0) pe.parseExports(rva, size);
    if (auto [rva, size] = directory(1); rva != 0) pe.parseImports(rva, size);
    if (auto [rva, size] = directory(2); rva != 0) pe.parseResources(rva, size);
    return pe;
}

const Section* PeImage::sectionOf(uint32_t rva) const
{
    // The first match wins where sections overlap. The sum is 64-bit so that a section ending at
    // the top of the address space does not wrap to a small number.
    for (const Section& s : sections) {
        if (rva >= s.virtualAddress && uint64_t{rva} < uint64_t{s.virtualAddress} + s.span()) return &s;
    }
    return nullptr;
}

// Copies piece by piece, as one range may cross from headers to section or from file bytes to zero
// fill. Take a section at 0x1000 with rawSize 0x200 and span 0x1000: four bytes at 0x11FE give two
// from the file, then two zeros. On false, `out` may already be partly written; a size of 0
// succeeds for any rva.
bool PeImage::read(uint32_t rva, void* out, uint32_t size) const
{
    auto* to = static_cast<uint8_t*>(out);
    uint64_t at = rva;
    const uint64_t end = uint64_t{rva} + size;
    while (at < end) {
        uint64_t available = 0;
        // Headers are mapped at the image's start, so here the rva is the file offset. They are
        // tried before the sections and win where both cover an address.
        if (at < sizeOfHeaders && at < file_.size()) {
            available = std::min<uint64_t>({end, sizeOfHeaders, file_.size()}) - at;
            std::memcpy(to, file_.data() + at, available);
        } else if (const Section* s = at <= UINT32_MAX ? sectionOf(static_cast<uint32_t>(at)) : nullptr) {
            const uint64_t inSection = at - s->virtualAddress;
            const uint64_t sectionEnd = uint64_t{s->virtualAddress} + s->span();
            if (inSection < s->rawSize) {
                // From the file, as far as both the section's data and the file go.
                const uint64_t fileAt = uint64_t{s->rawOffset} + inSection;
                // The section promises data that the file does not have. That is a failure, not
                // zero fill, so that a cut file is not mistaken for real zeros.
                if (fileAt >= file_.size()) return false;
                available = std::min<uint64_t>({end - at, s->rawSize - inSection, file_.size() - fileAt,
                                                sectionEnd - at});
                std::memcpy(to, file_.data() + fileAt, available);
            } else {
                // Past its raw data a section's memory starts as zeros, as for uninitialised
                // variables.
                available = std::min(end, sectionEnd) - at;
                std::memset(to, 0, available);
            }
        } else {
            return false;
        }
        if (available == 0) return false;
        at += available;
        to += available;
    }
    return true;
}

std::optional<uint32_t> PeImage::u32(uint32_t rva) const
{
    uint32_t value = 0;
    if (!read(rva, &value, sizeof value)) return std::nullopt;
    return value;
}

// Gives a piece of file_ itself, so unlike read it needs the whole range inside one section's raw
// data. Zero-filled parts and the headers yield nothing.
std::optional<Bytes> PeImage::fileBytes(uint32_t rva, uint32_t size) const
{
    const Section* s = sectionOf(rva);
    if (s == nullptr) return std::nullopt;
    const uint64_t inSection = rva - s->virtualAddress;
    if (inSection + size > s->rawSize) return std::nullopt;
    const uint64_t fileAt = uint64_t{s->rawOffset} + inSection;
    if (fileAt + size > file_.size()) return std::nullopt;
    return file_.subspan(static_cast<size_t>(fileAt), size);
}

// Accepts at most maxLength characters plus the zero. With 512, a zero as the 513th byte is still
// found; without one by then the result is nothing, never a shortened text.
std::optional<std::string> PeImage::cString(uint32_t rva, uint32_t maxLength) const
{
    std::string text;
    char chunk[64];
    for (uint64_t at = rva; at <= uint64_t{rva} + maxLength && at <= UINT32_MAX;) {
        // In pieces where the bytes are there, byte by byte near an edge.
        uint32_t n = static_cast<uint32_t>(std::min<uint64_t>({sizeof chunk, uint64_t{rva} + maxLength + 1 - at, UINT32_MAX - at + 1}));
        if (!read(static_cast<uint32_t>(at), chunk, n)) {
            // A whole piece can fail just because it reaches past a section's end, though the
            // string stops earlier. One byte is taken, then a full piece is tried again; only an
            // unreadable single byte fails the string.
            n = 1;
            if (!read(static_cast<uint32_t>(at), chunk, 1)) return std::nullopt;
        }
        for (uint32_t i = 0; i < n; ++i) {
            if (chunk[i] == 0) return text;
            text += chunk[i];
        }
        at += n;
    }
    return std::nullopt;
}

// Turns a stored address into an rva: with image base 0x400000, 0x401234 becomes 0x1234. The
// result lies within the image's size but not necessarily in a section, so reading there can still
// fail.
std::optional<uint32_t> PeImage::rvaOf(uint32_t address) const
{
    if (address < imageBase) return std::nullopt;
    const uint32_t rva = address - imageBase;
    if (rva >= sizeOfImage) return std::nullopt;
    return rva;
}

// The binary search relies on finishRelocations having sorted the list. Without a relocation
// directory the list is empty and the answer is false.
bool PeImage::relocated(uint32_t rva) const { return std::binary_search(relocations.begin(), relocations.end(), rva); }

const Resource* PeImage::resource(uint32_t type, uint32_t id) const
{
    for (const Resource& r : resources) {
        // Entries with a text name keep the number 0 for that level, so the name has to be tested
        // to tell them from a real id 0. Where several languages exist, the first in tree order is
        // returned.
        if (r.type == type && r.id == id && r.name.empty()) return &r;
    }
    return nullptr;
}

void PeImage::parseRelocations(uint32_t rva, uint32_t size)
{
    // Set before any block is read, so that a directory with no usable entries can be told from
    // none at all.
    hasRelocationDirectory = true;
    uint32_t entries = 0;
    uint64_t at = rva;
    const uint64_t end = uint64_t{rva} + size;
    while (at + 8 <= end) {
        std::optional<uint32_t> page = u32(static_cast<uint32_t>(at)), blockSize = u32(static_cast<uint32_t>(at + 4));
        if (!page || !blockSize) {
            problems.push_back("base relocation block at rva " + hex(at) + " could not be read");
            break;
        }
        // A size below 8 would not even cover the block's own header, and 0 would keep the loop on
        // the same block.
        if (*blockSize < 8 || at + *blockSize > end) {
            problems.push_back("base relocation block at rva " + hex(at) + " has an impossible size " + hex(*blockSize));
            break;
        }
        // Entries are two bytes, type in the top four bits and page offset in the rest. With page
        // 0x1000 and block size 12 there are two: 0x3004 gives type 3 at 0x1004, and 0x0000 is
        // padding.
        for (uint64_t e = at + 8; e + 2 <= at + *blockSize; e += 2) {
            uint16_t entry = 0;
            if (!read(static_cast<uint32_t>(e), &entry, 2)) {
                problems.push_back("base relocation entry at rva " + hex(e) + " could not be read");
                break;
            }
            const uint32_t type = entry >> 12;
            if (++entries > maxRelocations) {
                problems.push_back("more than " + std::to_string(maxRelocations) + " base relocations; the rest not read");
                // The list must be sorted on this way out too, or relocated would search it
                // wrongly.
                return finishRelocations();
            }
            if (type == 3) relocations.push_back(*page + (entry & 0xFFF));
            else if (type != 0) problems.push_back("base relocation of type " + std::to_string(type) + " at rva " + hex(e) +
                                                   " is not one a 32-bit image uses");
        }
        at += *blockSize;
    }
    finishRelocations();
}

void PeImage::finishRelocations()
{
    std::sort(relocations.begin(), relocations.end());
    relocations.erase(std::unique(relocations.begin(), relocations.end()), relocations.end());
}

void PeImage::parseExports(uint32_t rva, uint32_t size)
{
    std::optional<uint32_t> functionCount = u32(rva + 20), nameCount = u32(rva + 24), functions = u32(rva + 28),
                            names = u32(rva + 32), ordinals = u32(rva + 36), base = u32(rva + 16);
    if (!functionCount || !nameCount || !functions || !names || !ordinals || !base) {
        problems.push_back("the export directory at rva " + hex(rva) + " could not be read");
        return;
    }
    // Checked before the loop, because a damaged count would otherwise bring a problem line for
    // each of its bogus names.
    if (*nameCount > maxExports || *functionCount > maxExports) {
        problems.push_back("the export directory claims " + std::to_string(*nameCount) + " names and " +
                           std::to_string(*functionCount) + " entries; none read");
        return;
    }
    // Goes by names, so an entry exported by ordinal alone does not appear. One bad name costs
    // just itself.
    for (uint32_t i = 0; i < *nameCount; ++i) {
        std::optional<uint32_t> nameRva = u32(*names + 4 * i);
        uint16_t index = 0;
        std::optional<std::string> name = nameRva ? cString(*nameRva, maxNameLength) : std::nullopt;
        if (!name || !read(*ordinals + 2 * i, &index, 2)) {
            problems.push_back("export name " + std::to_string(i) + " could not be read");
            continue;
        }
        // The ordinal table holds an index into the functions, without the base. With base 1 and
        // index 2 the ordinal is 3 and the address is the third in the table.
        Export e{.name = *name, .ordinal = *base + index};
        std::optional<uint32_t> target = index < *functionCount ? u32(*functions + 4 * index) : std::nullopt;
        if (!target) {
            problems.push_back("export " + *name + " names no readable entry");
            continue;
        }
        e.rva = *target;
        // An address inside the export directory itself leads to a text naming another library's
        // function, not to code.
        e.forwarded = e.rva >= rva && uint64_t{e.rva} < uint64_t{rva} + size;
        exports.push_back(e);
    }
}

// The directory's size is not used; the list runs until its end row, the library limit or an
// unreadable row.
void PeImage::parseImports(uint32_t rva, uint32_t /*size*/)
{
    uint32_t allFunctions = 0;
    for (uint32_t i = 0;; ++i) {
        if (i == maxLibraries) {
            problems.push_back("the import directory lists more than " + std::to_string(maxLibraries) +
                               " libraries; the rest not read");
            return;
        }
        const uint64_t d = uint64_t{rva} + 20ull * i;
        uint32_t descriptor[5] = {};
        if (d + 20 > UINT32_MAX || !read(static_cast<uint32_t>(d), descriptor, sizeof descriptor)) {
            problems.push_back("import descriptor " + std::to_string(i) + " could not be read");
            return;
        }
        if (descriptor[3] == 0 && descriptor[4] == 0) return; // the end row
        ImportedLibrary library;
        library.name = cString(descriptor[3], maxNameLength).value_or("");
        if (library.name.empty()) problems.push_back("import descriptor " + std::to_string(i) + " has no readable name");
        // The first table keeps the names; the second is the one the loader overwrites with
        // addresses and may already hold some in a bound image. It serves only when the first is
        // absent.
        const uint32_t thunks = descriptor[0] != 0 ? descriptor[0] : descriptor[4];
        for (uint32_t f = 0;; ++f) {
            std::optional<uint32_t> thunk = uint64_t{thunks} + 4ull * f <= UINT32_MAX ? u32(thunks + 4 * f) : std::nullopt;
            if (!thunk) {
                problems.push_back("the imports of " + library.name + " could not all be read");
                break;
            }
            if (*thunk == 0) break;
            // Once the total is used up, later libraries are still listed by name, but without
            // functions.
            if (f == maxFunctions || ++allFunctions > maxAllFunctions) {
                problems.push_back("more imports from " + library.name + " than a module needs; the rest not read");
                break;
            }
            // The top bit marks an import by number: 0x80000011 is listed as "#17". Otherwise the
            // value is the rva of a two-byte hint followed by the name, hence the + 2 below.
            if (*thunk & 0x80000000u) {
                library.functions.push_back("#" + std::to_string(*thunk & 0xFFFF));
            } else if (std::optional<std::string> name = cString(*thunk + 2, maxNameLength)) {
                library.functions.push_back(*name);
            } else {
                // A placeholder keeps the function's place in the list, so its position still
                // matches the thunk table.
                library.functions.push_back("?");
                problems.push_back("an import name of " + library.name + " could not be read");
            }
        }
        // Added even when its functions were cut short, so the library itself is not lost from the
        // report.
        imports.push_back(std::move(library));
    }
}

void PeImage::parseResources(uint32_t rva, uint32_t size)
{
    // Three levels: type, name, language. Offsets count from the directory's
    // start. The levels bound the depth; the leaf cap bounds trees whose
    // entries point at shared subdirectories.
    struct Walker {
        PeImage& pe;
        uint32_t root;
        uint32_t size;
        // Shared by the whole walk and counted for entries of each level, not just leaves.
        uint32_t visited = 0;

        // The text is a 16-bit length followed by that many UTF-16 units. Anything outside
        // printable ASCII becomes '?', so different names can come out alike.
        std::string stringName(uint32_t offset)
        {
            uint16_t length = 0;
            if (!pe.read(root + offset, &length, 2)) return "?";
            std::string text;
            for (uint32_t i = 0; i < length && i < maxNameLength; ++i) {
                uint16_t c = 0;
                if (!pe.read(root + offset + 2 + 2 * i, &c, 2)) break;
                text += c < 0x80 && c >= 0x20 ? static_cast<char>(c) : '?';
            }
            return text;
        }

        // `path` carries the type and id found on the way down. It is passed by value, so each
        // entry fills in its own copy and siblings do not affect one another.
        void walk(uint32_t offset, int level, Resource path)
        {
            uint16_t counts[2] = {};
            if (offset >= size || !pe.read(root + offset + 12, counts, sizeof counts)) {
                pe.problems.push_back("resource directory at offset " + hex(offset) + " could not be read");
                return;
            }
            // The two counts are named and numbered entries, which follow each other in one array
            // after the 16-byte header.
            const uint32_t entries = uint32_t{counts[0]} + counts[1];
            for (uint32_t i = 0; i < entries; ++i) {
                if (++visited > maxResources) {
                    // The count goes on rising while the outer levels return one after another;
                    // this test makes the message appear once.
                    if (visited == maxResources + 1)
                        pe.problems.push_back("the resource tree has more than " + std::to_string(maxResources) +
                                              " entries; the rest not read");
                    return;
                }
                uint32_t entry[2] = {};
                if (!pe.read(root + offset + 16 + 8 * i, entry, sizeof entry)) {
                    pe.problems.push_back("resource entry at offset " + hex(offset + 16 + 8 * i) + " could not be read");
                    return;
                }
                Resource here = path;
                const bool named = (entry[0] & 0x80000000u) != 0;
                const uint32_t key = named ? 0 : entry[0];
                const std::string name = named ? stringName(entry[0] & 0x7FFFFFFF) : "";
                if (level == 0) {
                    here.type = key;
                    if (named) here.name = name; // a named type: not one the modules use
                } else if (level == 1) {
                    here.id = key;
                    if (named) here.name = name;
                } else {
                    here.language = key;
                }
                const bool subdirectory = (entry[1] & 0x80000000u) != 0;
                // Levels 0 and 1 must lead to a directory and level 2 to data. This also ends the
                // recursion where an entry points back to its own directory.
                if (subdirectory != (level < 2)) {
                    pe.problems.push_back("resource entry at level " + std::to_string(level) +
                                          (subdirectory ? " points to a further directory" : " stops early") +
                                          "; skipped");
                    continue;
                }
                if (subdirectory) {
                    walk(entry[1] & 0x7FFFFFFF, level + 1, here);
                    continue;
                }
                uint32_t data[2] = {};
                if (entry[1] >= size || !pe.read(root + entry[1], data, sizeof data)) {
                    pe.problems.push_back("resource data entry at offset " + hex(entry[1]) + " could not be read");
                    continue;
                }
                // Unlike the other offsets in the tree, this one is already an rva and is not
                // added to root. Whether the data can be read is not tested here.
                here.rva = data[0];
                here.size = data[1];
                pe.resources.push_back(here);
            }
        }
    };
    Walker{.pe = *this, .root = rva, .size = size}.walk(0, 0, {});
}

} // namespace gau
