/*
 * Assembles a 32-bit PE DLL in memory from growing byte buffers, then offers a ready-made gauge
 * module built that way. Records are reserved first and filled in later; what callers hold are
 * absolute addresses, which stay valid while the buffers grow. Each pointer word also leaves its
 * RVA in a shared relocation list. build() turns the buffers into sections, derives exports,
 * resources and relocations from the collected maps and lists, and writes the headers last, when
 * sizes are known. smallModule() fills one builder, lets the caller alter it, and only then builds
 * the file.
 */
#include "image_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "layout32.h"

namespace test_image {

namespace L = layout32;

namespace {

// The headers fill the file up to 0x400 and code gets a fixed 0x400 bytes, so data starts at file
// offset 0x800 however short the code is. fileOffset() depends on this.
constexpr uint32_t fileAlignment    = 0x200;
constexpr uint32_t sectionAlignment = 0x1000;
constexpr uint32_t headersSize      = 0x400;
constexpr uint32_t codeFile         = 0x400;
constexpr uint32_t codeCapacity     = 0x400;
constexpr uint32_t dataFile         = codeFile + codeCapacity;

// Rounds up by division, so `a` need not be a power of two but must not be zero. 11 to 4 gives 12;
// 12 and 0 stay as they are.
uint32_t alignUp(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// Writing past the end grows the buffer with zeros, which is how append16 and pre-sized tables
// share one function. The value is copied in host byte order, so the host must be little-endian to
// match the file format.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v)
{
    if (b.size() < at + 2) b.resize(at + 2);
    std::memcpy(b.data() + at, &v, 2);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    if (b.size() < at + 4) b.resize(at + 4);
    std::memcpy(b.data() + at, &v, 4);
}
void append16(std::vector<uint8_t>& b, uint16_t v) { put16(b, b.size(), v); }
void append32(std::vector<uint8_t>& b, uint32_t v) { put32(b, b.size(), v); }
void pad4(std::vector<uint8_t>& b) { b.resize(alignUp(static_cast<uint32_t>(b.size()), 4)); }

// Widens each byte to one 16-bit unit and adds the terminating zero, so it is right for ASCII text
// only.
std::vector<uint8_t> utf16(const std::string& s)
{
    std::vector<uint8_t> out;
    for (char c : s) append16(out, static_cast<uint8_t>(c));
    append16(out, 0);
    return out;
}

// One block of a version resource.
std::vector<uint8_t> versionNode(const std::string& key, uint16_t type, const std::vector<uint8_t>& value,
                                 uint16_t valueLength, const std::vector<std::vector<uint8_t>>& children)
{
    // Six bytes are held back for the total length, value length and type, filled in at the end
    // because the total is known only after the children are in.
    std::vector<uint8_t> b(6);
    const std::vector<uint8_t> k = utf16(key);
    b.insert(b.end(), k.begin(), k.end());
    pad4(b);
    b.insert(b.end(), value.begin(), value.end());
    // Padding goes before each child and not after it, so a node's own length leaves out the gap
    // to its next sibling.
    for (const auto& c : children) {
        pad4(b);
        b.insert(b.end(), c.begin(), c.end());
    }
    put16(b, 0, static_cast<uint16_t>(b.size()));
    put16(b, 2, valueLength);
    put16(b, 4, type);
    return b;
}

} // namespace

// The offset is aligned within the section, which aligns the address too because dataRva is a page
// multiple. With 11 bytes in use and alignment 4, the record starts at offset 12 and the result is
// 0x1000200C.
uint32_t ImageBuilder::reserve(uint32_t size, uint32_t alignment)
{
    data_.resize(alignUp(static_cast<uint32_t>(data_.size()), alignment));
    const uint32_t at = static_cast<uint32_t>(data_.size());
    data_.resize(at + size);
    return imageBase + dataRva + at;
}

// Takes an absolute address and subtracts the base and section start to get the buffer offset, so
// the address must lie in the data section.
void ImageBuilder::set32(uint32_t address, uint32_t value) { put32(data_, address - imageBase - dataRva, value); }

// Records the word's RVA so that build() lists it for relocation. Use it once per word: duplicates
// are kept, and a second entry would make the loader move the word twice. To change the value
// afterwards, set32 is enough.
void ImageBuilder::setPointer(uint32_t address, uint32_t target)
{
    set32(address, target);
    relocations_.push_back(address - imageBase);
}

// Unlike set32, this does not grow the buffer: the eight bytes must already be reserved. The same
// holds for setF32 and setBytes with their own sizes.
void ImageBuilder::setF64(uint32_t address, double value)
{
    std::memcpy(data_.data() + (address - imageBase - dataRva), &value, 8);
}

void ImageBuilder::setF32(uint32_t address, float value)
{
    std::memcpy(data_.data() + (address - imageBase - dataRva), &value, 4);
}

void ImageBuilder::setBytes(uint32_t address, const std::string& bytes)
{
    std::memcpy(data_.data() + (address - imageBase - dataRva), bytes.data(), bytes.size());
}

// The extra byte stays zero from reserve() and ends the string, since setBytes copies no
// terminator.
uint32_t ImageBuilder::string(const std::string& text)
{
    const uint32_t at = reserve(static_cast<uint32_t>(text.size()) + 1, 4);
    setBytes(at, text);
    return at;
}

// One slot more than the targets is reserved and left zero as the end mark. It gets no relocation,
// so it stays null wherever the module is loaded; an empty list is just that null.
uint32_t ImageBuilder::pointerList(const std::vector<uint32_t>& targets)
{
    const uint32_t at = reserve(4 * static_cast<uint32_t>(targets.size() + 1), 4);
    for (size_t i = 0; i < targets.size(); ++i) setPointer(at + 4 * static_cast<uint32_t>(i), targets[i]);
    return at;
}

// Only a counter moves; no bytes are stored. The limit is one page because .bss starts at 0x5000
// and the exports have their fixed place at 0x6000.
uint32_t ImageBuilder::reserveUninitialised(uint32_t size)
{
    const uint32_t at = alignUp(uninitialised_, 4);
    uninitialised_ = at + size;
    if (uninitialised_ > 0x1000) throw std::length_error("uninitialised data too large");
    return imageBase + bssRva + at;
}

// The push is balanced by the pop, so the routine returns with the stack as it found it. Each
// routine takes 16 bytes after padding (7 used with an operand, 1 without), so 64 fit in the code
// capacity.
uint32_t ImageBuilder::routine(uint32_t refersTo)
{
    const uint32_t at = static_cast<uint32_t>(code_.size());
    if (refersTo != 0) {
        code_.push_back(0x68); // push imm32
        append32(code_, refersTo);
        // The operand begins one byte after the opcode: for a routine at code offset 0x20 the
        // relocated word is at RVA 0x1021.
        relocations_.push_back(codeRva + at + 1);
        code_.push_back(0x58); // pop eax
    }
    code_.push_back(0xC3); // ret
    code_.resize(alignUp(static_cast<uint32_t>(code_.size()), 16), 0xCC);
    if (code_.size() > codeCapacity) throw std::length_error("too many routines");
    return imageBase + codeRva + at;
}

// Stores the bitmap as a resource holds it: info header, palette, pixels, with no file header in
// front. Header fields not set here stay zero. A second call with the same id replaces the first.
void ImageBuilder::bitmap(uint32_t id, int32_t width, int32_t height)
{
    std::vector<uint8_t> dib(40);
    put32(dib, 0, 40);
    put32(dib, 4, static_cast<uint32_t>(width));
    put32(dib, 8, static_cast<uint32_t>(height));
    put16(dib, 12, 1);
    put16(dib, 14, 8);
    put32(dib, 32, 256);
    // Palette: 0 black (see-through), 1 grey, 2 a colour from the id.
    for (uint32_t i = 0; i < 256; ++i) {
        // The field colour tells bitmaps apart: red comes from the id's third hex digit, blue from
        // its last. 0x1000 gives (0, 120, 200), 0x1100 gives (40, 120, 200) and 0x1103 gives (40,
        // 120, 110).
        const uint8_t rgb[3] = {static_cast<uint8_t>(i == 1 ? 160 : i == 2 ? (id >> 8 & 0xF) * 40 : 0),
                                static_cast<uint8_t>(i == 1 ? 160 : i == 2 ? 120 : 0),
                                static_cast<uint8_t>(i == 1 ? 160 : i == 2 ? 200 - (id & 0xF) * 30 : 0)};
        // Palette entries are stored blue, green, red and a zero byte.
        dib.push_back(rgb[2]);
        dib.push_back(rgb[1]);
        dib.push_back(rgb[0]);
        dib.push_back(0);
    }
    // Rows are padded to a multiple of four bytes, as the bitmap format demands; the padding
    // pixels get index 0.
    const uint32_t stride = alignUp(static_cast<uint32_t>(width), 4);
    for (int32_t row = 0; row < height; ++row) {
        for (uint32_t x = 0; x < stride; ++x) {
            // A positive height means rows are stored bottom up, so the first row written is the
            // lowest of the picture.
            const int32_t y = height - 1 - row;
            const bool inside = static_cast<int32_t>(x) < width;
            const bool frame = x == 1 || static_cast<int32_t>(x) == width - 2 || y == 1 || y == height - 2;
            const bool surround = x == 0 || static_cast<int32_t>(x) == width - 1 || y == 0 || y == height - 1;
            // The surround is tested before the frame, because the frame lines run on into the
            // outermost pixels. In a 40-wide bitmap columns 0 and 39 are black, 1 and 38 grey. At
            // height 3 the only inner row is all frame, so 12 x 3 shows no field colour.
            dib.push_back(!inside || surround ? 0 : frame ? 1 : 2);
        }
    }
    bitmaps_[id] = dib;
}

void ImageBuilder::version(const std::map<std::string, std::string>& strings)
{
    std::vector<uint8_t> fixed(52);
    put32(fixed, 0, 0xFEEF04BD);
    put32(fixed, 4, 0x00010000);
    put32(fixed, 8, 0x00010000);  // file 1.0
    put32(fixed, 12, 0x00000000); // .0.0
    put32(fixed, 16, 0x00010000); // product 1.0
    put32(fixed, 20, 0x00000000);
    std::vector<std::vector<uint8_t>> entries;
    for (const auto& [key, value] : strings)
        entries.push_back(versionNode(key, 1, utf16(value), static_cast<uint16_t>(value.size() + 1), {}));
    // Nodes are built from the inside out, since each one copies its finished children and counts
    // them in its length.
    const auto table = versionNode("040904B0", 1, {}, 0, entries);
    const auto stringInfo = versionNode("StringFileInfo", 1, {}, 0, {table});
    version_ = versionNode("VS_VERSION_INFO", 0, fixed, 52, {stringInfo});
}

// Valid for data section addresses only. 0x1000200C maps to 0x80C.
uint32_t ImageBuilder::fileOffset(uint32_t address) { return address - imageBase - dataRva + dataFile; }

// Works on copies and leaves the builder unchanged, so it may be called again after further edits.
// Sections must be pushed in ascending RVA order, because nextRva() looks only at the last one.
std::vector<uint8_t> ImageBuilder::build() const
{
    struct Section {
        const char*          name;
        uint32_t             rva = 0;
        std::vector<uint8_t> bytes;
        uint32_t             characteristics = 0;
        uint32_t             file = 0;
        uint32_t             virtualSize = 0; // when larger than the bytes: the rest is zero, not in the file
    };
    std::vector<Section> sections;
    sections.push_back({".text", codeRva, code_, 0x60000020});
    sections.push_back({".data", dataRva, data_, 0xC0000040});
    // Data may run from 0x2000 up to 0x5000, where .bss begins.
    if (data_.size() > 0x3000) throw std::length_error("data section too large");
    if (uninitialised_ > 0) sections.push_back({".bss", bssRva, {}, 0xC0000080, 0, uninitialised_});

    // Gives the first free page after the last section pushed, so each call must come after that
    // push. An empty section still counts as one byte and takes a page.
    auto nextRva = [&]() {
        const Section& s = sections.back();
        return alignUp(s.rva + std::max<uint32_t>(static_cast<uint32_t>(s.bytes.size()), 1), sectionAlignment);
    };

    // Exports, names in sorted order as the loader expects; a page of
    // nothing lies between the data and the exports.
    const uint32_t exportRva = 0x6000;
    std::vector<uint8_t> ed(40);
    {
        const uint32_t n = static_cast<uint32_t>(exports_.size());
        // Three tables follow the 40-byte directory, then the strings. With two exports they start
        // at 40, 48 and 56, and the strings at 60.
        const uint32_t functions = 40, names = functions + 4 * n, ordinals = names + 4 * n;
        uint32_t strings = ordinals + 2 * n;
        put32(ed, 16, 1);
        put32(ed, 20, n);
        put32(ed, 24, n);
        put32(ed, 28, exportRva + functions);
        put32(ed, 32, exportRva + names);
        put32(ed, 36, exportRva + ordinals);
        ed.resize(strings);
        uint32_t i = 0;
        for (const auto& [name, address] : exports_) {
            put32(ed, functions + 4 * i, address - imageBase);
            // The ordinal table holds the plain index into the function table, without the ordinal
            // base of 1 set above.
            put16(ed, ordinals + 2 * i, static_cast<uint16_t>(i));
            put32(ed, names + 4 * i, exportRva + static_cast<uint32_t>(ed.size()));
            for (char c : name) ed.push_back(static_cast<uint8_t>(c));
            ed.push_back(0);
            ++i;
        }
        put32(ed, 12, exportRva + static_cast<uint32_t>(ed.size()));
        for (char c : std::string("test.gau")) ed.push_back(static_cast<uint8_t>(c));
        ed.push_back(0);
        (void)strings;
    }
    sections.push_back({".edata", exportRva, ed, 0x40000040});

    // Resources: type, id, language directories, then data entries, then data.
    std::map<uint32_t, std::map<uint32_t, std::vector<uint8_t>>> tree;
    // Resource types 2 and 16 are bitmap and version. The nested maps keep types and ids
    // ascending, the order a resource directory requires.
    for (const auto& [id, dib] : bitmaps_) tree[2][id] = dib;
    if (!version_.empty()) tree[16][1] = version_;
    const uint32_t resourceRva = nextRva();
    std::vector<uint8_t> rs;
    {
        // Appends an empty directory, a 16-byte header and 8 bytes per entry, and returns its
        // offset in the section. An offset survives the growth of `rs`, where a pointer would not.
        auto directory = [&](uint32_t entries) {
            const uint32_t at = static_cast<uint32_t>(rs.size());
            rs.resize(at + 16 + 8 * entries);
            put16(rs, at + 14, static_cast<uint16_t>(entries));
            return at;
        };
        std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> leaves; // data-entry slot, data
        const uint32_t root = directory(static_cast<uint32_t>(tree.size()));
        uint32_t t = 0;
        for (const auto& [type, ids] : tree) {
            const uint32_t extra = type == 2 ? repeats_ : 0;
            const uint32_t names = directory(static_cast<uint32_t>(ids.size()) + extra);
            put32(rs, root + 16 + 8 * t, type);
            // The high bit marks an offset to a further directory, counted from the start of the
            // resource section. The leaf slots filled further down leave it clear.
            put32(rs, root + 20 + 8 * t, 0x80000000u | names);
            uint32_t n = 0, first = 0;
            for (const auto& [id, bytes] : ids) {
                const uint32_t languages = directory(1);
                put32(rs, names + 16 + 8 * n, id);
                put32(rs, names + 20 + 8 * n, 0x80000000u | languages);
                put32(rs, languages + 16, 0x409);
                leaves.push_back({languages + 20, &bytes});
                if (n == 0) first = languages;
                ++n;
            }
            // Repeated entries carry the lowest bitmap id and point at its existing language
            // directory, so no data is copied. With four bitmaps and three repeats the directory
            // has seven entries. Without a bitmap there is no such directory and repeats do
            // nothing.
            for (uint32_t k = 0; k < extra; ++k, ++n) {
                put32(rs, names + 16 + 8 * n, ids.begin()->first);
                put32(rs, names + 20 + 8 * n, 0x80000000u | first);
            }
            ++t;
        }
        for (const auto& [slot, bytes] : leaves) {
            const uint32_t entry = static_cast<uint32_t>(rs.size());
            rs.resize(entry + 16);
            put32(rs, slot, entry);
            put32(rs, entry + 4, static_cast<uint32_t>(bytes->size()));
            // The data is aligned before its address is taken. That address is an RVA, unlike the
            // section offsets used in the directories.
            rs.resize(alignUp(static_cast<uint32_t>(rs.size()), 8));
            put32(rs, entry, resourceRva + static_cast<uint32_t>(rs.size()));
            rs.insert(rs.end(), bytes->begin(), bytes->end());
        }
    }
    sections.push_back({".rsrc", resourceRva, rs, 0x40000040});

    // Base relocations, one block per page.
    std::vector<uint32_t> relocations = relocations_;
    // Words were recorded in the order they were set, code and data mixed; sorting brings each
    // page's entries together, so each page gets one block.
    std::sort(relocations.begin(), relocations.end());
    std::vector<uint8_t> rl;
    for (size_t i = 0; i < relocations.size();) {
        const uint32_t page = relocations[i] & ~0xFFFu;
        const size_t start = rl.size();
        append32(rl, page);
        append32(rl, 0);
        // Each entry holds type 3 (a full 32-bit word) in the top four bits and the offset within
        // the page below: RVA 0x2034 becomes 0x3034 in the block for 0x2000.
        for (; i < relocations.size() && (relocations[i] & ~0xFFFu) == page; ++i)
            append16(rl, static_cast<uint16_t>(0x3000 | (relocations[i] & 0xFFF)));
        // An odd number of entries gets a zero entry that the loader skips, keeping blocks
        // four-byte aligned. Three entries make 14 bytes, padded to 16, and the size written next
        // includes the padding.
        if (rl.size() % 4) append16(rl, 0);
        put32(rl, start + 4, static_cast<uint32_t>(rl.size() - start));
    }
    const uint32_t relocationRva = nextRva();
    sections.push_back({".reloc", relocationRva, rl, 0x42000040});

    // File layout.
    uint32_t file = codeFile;
    for (Section& s : sections) {
        // Data jumps to its fixed offset even when the code is shorter; the gap stays zero. An
        // empty .bss adds nothing to the file offset.
        if (s.rva == dataRva) file = dataFile;
        s.file = file;
        file += alignUp(static_cast<uint32_t>(s.bytes.size()), fileAlignment);
    }
    std::vector<uint8_t> out(file);
    put16(out, 0, 0x5A4D);
    put32(out, 0x3C, 0x40);
    put32(out, 0x40, 0x4550);
    const size_t coff = 0x44, optional = coff + 20;
    put16(out, coff, 0x14C);
    put16(out, coff + 2, static_cast<uint16_t>(sections.size()));
    // The optional header is 96 bytes plus 16 directories of 8 bytes, 224 in all.
    put16(out, coff + 16, 224);
    put16(out, coff + 18, 0x2102);
    put16(out, optional, 0x10B);
    put32(out, optional + 16, codeRva); // entry point
    put32(out, optional + 28, imageBase);
    put32(out, optional + 32, sectionAlignment);
    put32(out, optional + 36, fileAlignment);
    // The first page after the last section is also the size of the whole image in memory.
    put32(out, optional + 56, nextRva());
    put32(out, optional + 60, headersSize);
    put16(out, optional + 68, 3);
    put16(out, optional + 70, 0x140);
    put32(out, optional + 92, 16);
    // Index 0 is exports, 2 resources and 5 base relocations; the others, imports among them, stay
    // zero.
    auto directory = [&](int index, uint32_t rva, uint32_t size) {
        put32(out, optional + 96 + 8 * index, rva);
        put32(out, optional + 100 + 8 * index, size);
    };
    directory(0, exportRva, static_cast<uint32_t>(ed.size()));
    directory(2, resourceRva, static_cast<uint32_t>(rs.size()));
    directory(5, relocationRva, static_cast<uint32_t>(rl.size()));
    size_t header = optional + 224;
    for (const Section& s : sections) {
        std::memcpy(out.data() + header, s.name, std::strlen(s.name));
        // For .bss the reserved size wins over its zero bytes, so the loader supplies zeroed
        // memory while the raw size below is 0.
        put32(out, header + 8, std::max(s.virtualSize, static_cast<uint32_t>(s.bytes.size())));
        put32(out, header + 12, s.rva);
        put32(out, header + 16, alignUp(static_cast<uint32_t>(s.bytes.size()), fileAlignment));
        put32(out, header + 20, s.file);
        put32(out, header + 36, s.characteristics);
        std::copy(s.bytes.begin(), s.bytes.end(), out.begin() + s.file);
        header += 40;
    }
    return out;
}

// Records are made before whatever needs their address: the mouse list before the install routine,
// the header before the elements, and each child before its parent's list.
SmallModule smallModule(Version version, const std::function<void(SmallModule&)>& tweak)
{
    SmallModule m;
    ImageBuilder& b = m.image;
    const bool v700 = version == Version::v700;

    m.name = b.string("test.gauge");
    m.failures = b.reserve(2 * L::FailureRecord::size, 4);
    b.set32(m.failures + L::FailureRecord::failureKey, 3);
    b.set32(m.failures + L::FailureRecord::action, 1);
    b.set32(m.failures + L::FailureRecord::size + L::FailureRecord::action, 7); // end row

    // Rows: point, value.
    m.scaleTable = b.reserve(3 * L::ScalePoint::size);
    // Seen from the needle's place at (20, 15), the points lie above, to the right and below, so
    // values 0 to 100 sweep a half turn.
    const int32_t rows[3][3] = {{20, 5, 0}, {35, 15, 50}, {20, 25, 100}};
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t row = m.scaleTable + i * L::ScalePoint::size;
        b.set32(row + L::ScalePoint::point, static_cast<uint32_t>(rows[i][0]));
        b.set32(row + L::ScalePoint::point + 4, static_cast<uint32_t>(rows[i][1]));
        b.setF64(row + L::ScalePoint::value, rows[i][2]);
    }

    const uint32_t clickCallback = b.routine();
    m.mouseList = b.reserve(5 * L::MouseArea::size, 4);
    auto row = [&](uint32_t i, uint32_t kind, int32_t x, int32_t y, int32_t w, int32_t h, int32_t cursor,
                   uint32_t flags, uint32_t key, uint32_t callback) {
        const uint32_t at = m.mouseList + i * L::MouseArea::size;
        b.set32(at + L::MouseArea::areaKind, kind);
        b.set32(at + L::MouseArea::box + L::Box::x, static_cast<uint32_t>(x));
        b.set32(at + L::MouseArea::box + L::Box::y, static_cast<uint32_t>(y));
        b.set32(at + L::MouseArea::box + L::Box::width, static_cast<uint32_t>(w));
        b.set32(at + L::MouseArea::box + L::Box::height, static_cast<uint32_t>(h));
        b.set32(at + L::MouseArea::cursor, static_cast<uint32_t>(cursor));
        b.set32(at + L::MouseArea::mouseFlags, flags);
        b.set32(at + L::MouseArea::keyEvent, key);
        // A null callback is left as the zero already there; setPointer would add a relocation and
        // the loader would turn null into an address.
        if (callback) b.setPointer(at + L::MouseArea::mouseCallback, callback);
    };
    row(0, 1, 0, 0, 0, 0, -1, 0, 0, 0);
    row(1, 2, 2, 2, 16, 12, 1, 0x20000000, 0, clickCallback);
    row(2, 2, 22, 2, 16, 12, 2, 0x20200000, 0x1015C, 0);
    row(3, 3, 0, 0, 0, 0, -1, 0, 0, 0);
    row(4, 0, 0, 0, 0, 0, -1, 0, 0, 0);

    m.header = b.reserve(v700 ? L::GaugeHeader::size700 : L::GaugeHeader::size, 4);
    b.set32(m.header + L::GaugeHeader::version, v700 ? 700 : 610);
    b.setPointer(m.header + L::GaugeHeader::name, m.name);
    for (uint32_t i = 0; i < L::GaugeHeader::routineCount; ++i) {
        // install refers to the mouse list, as a version 610 install does.
        const uint32_t r = b.routine(i == 1 && !v700 ? m.mouseList : 0);
        b.setPointer(m.header + L::GaugeHeader::routines + 4 * i, r);
    }
    b.set32(m.header + L::GaugeHeader::defaultSize, 100);
    if (v700) {
        b.setPointer(m.header + L::GaugeHeader::mouseAreas, m.mouseList);
        b.setPointer(m.header + L::GaugeHeader::gaugeCallback, b.routine());
    }

    // Each element points back to the gauge header, so m.header must be reserved before this is
    // used.
    auto elementHeader = [&](uint32_t at, uint32_t kind, uint32_t bitmap, int32_t x, int32_t y, uint32_t flags) {
        b.set32(at + L::ElementHeader::kind, kind);
        b.set32(at + L::ElementHeader::bitmapId, bitmap);
        b.set32(at + L::ElementHeader::position, static_cast<uint32_t>(x));
        b.set32(at + L::ElementHeader::position + 4, static_cast<uint32_t>(y));
        b.setPointer(at + L::ElementHeader::gauge, m.header);
        b.set32(at + L::ElementHeader::imageFlags, flags);
    };

    m.needle = b.reserve(L::Needle::valueCallback700 + 8);
    elementHeader(m.needle, 1, 0x1200, 20, 15, 0x4003);
    b.set32(m.needle + L::ElementHeader::offset, 2);
    b.set32(m.needle + L::ElementHeader::offset + 4, 1);
    b.setPointer(m.needle + L::ElementHeader::failures, m.failures);
    b.set32(m.needle + L::Needle::source + L::ModuleVar::token, 61);
    // The callback's offset depends on the version, while the record is reserved at one size that
    // is based on the 700 offset.
    b.setPointer(m.needle + (v700 ? L::Needle::valueCallback700 : L::Needle::valueCallback), b.routine());
    b.set32(m.needle + L::Needle::extentPoint, 10);
    b.set32(m.needle + L::Needle::extentPoint + 4, 1);
    b.setPointer(m.needle + L::Needle::scaleTable, m.scaleTable);
    b.set32(m.needle + L::Needle::scaleRowCount, 3);
    b.set32(m.needle + L::Needle::maxDegreesPerTick, 6);

    m.iconChildren = b.pointerList({m.needle});
    m.icon = b.reserve(L::Icon::valueCallback700 + 4);
    elementHeader(m.icon, 4, 0x1100, 0, 0, 0x3);
    b.setPointer(m.icon + L::ElementHeader::children, m.iconChildren);
    b.set32(m.icon + L::Icon::source + L::ModuleVar::token, 335);
    b.setPointer(m.icon + (v700 ? L::Icon::valueCallback700 : L::Icon::valueCallback), b.routine());
    b.set32(m.icon + L::Icon::stateCount, 2);

    m.rootChildren = b.pointerList({m.icon});
    m.root = b.reserve(L::StaticImage::image + 4 + 4 * L::hostRunWords);
    elementHeader(m.root, 0, 0x1000, 0, 0, 0x3);
    b.setPointer(m.root + L::ElementHeader::children, m.rootChildren);
    b.setPointer(m.header + L::GaugeHeader::elements, b.pointerList({m.root}));

    // The 12 bytes hold the one gauge pointer and two words left zero after it.
    m.linkage = b.reserve(L::GaugeLinkage::gauges + 12, 4);
    b.set32(m.linkage + L::GaugeLinkage::moduleId, 0x13);
    b.setPointer(m.linkage + L::GaugeLinkage::moduleInit, b.routine());
    b.setPointer(m.linkage + L::GaugeLinkage::moduleDeinit, b.routine());
    b.setPointer(m.linkage + L::GaugeLinkage::gauges, m.header);
    const uint32_t imports = b.reserve(2 * L::GaugeImportEntry::size, 4);
    b.set32(imports + L::GaugeImportEntry::groupId, 0xF);
    b.exportSymbol("Linkage", m.linkage);
    b.exportSymbol("ImportTable", imports);

    b.bitmap(0x1000, 40, 30);
    b.bitmap(0x1100, 40, 30);
    b.bitmap(0x1103, 40, 30);
    b.bitmap(0x1200, 12, 3);
    b.version({{"FileDescription", "Flight Simulator Gauge"}, {"FileVersion", "1.0.0.0"}, {"ProductVersion", "1.0.0.0"}});

    // At this point all records and addresses are set but m.file is still empty, so changes belong
    // in m.image; they reach the file through the build that follows.
    if (tweak) tweak(m);
    m.file = b.build();
    return m;
}

std::vector<uint8_t> withRootBitmapSize(std::vector<uint8_t> file, int32_t width, int32_t height)
{
    // The start of a bitmap header in little-endian bytes: header size 40, width 40, height 30.
    // The icon bitmaps carry the same twelve bytes, but build() writes ids in ascending order, so
    // the first match is 0x1000.
    const uint8_t header[12] = {40, 0, 0, 0, 40, 0, 0, 0, 30, 0, 0, 0};
    const auto at = std::search(file.begin(), file.end(), std::begin(header), std::end(header));
    if (at == file.end()) throw std::logic_error("no bitmap header of 40 x 30 in the file");
    const size_t offset = static_cast<size_t>(at - file.begin());
    // Only the two size fields change; the length of the file and its resource entries stay as
    // they were.
    std::memcpy(file.data() + offset + 4, &width, 4);
    std::memcpy(file.data() + offset + 8, &height, 4);
    return file;
}

} // namespace test_image
