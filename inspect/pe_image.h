// A 32-bit Windows image (PE32) read as data: headers, sections, exports,
// imports, base relocations and resources. Nothing in the file is executed
// and every offset is checked against the bytes that are there; what cannot
// be read is named in `problems` and left out.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace gau {

using Bytes = std::span<const uint8_t>;

// A number as the tables write identifiers, flags and addresses: "0x1F".
std::string hex(uint64_t value);

// Little-endian value at `offset`, or nothing when it does not fit.
template <class T>
std::optional<T> readAt(Bytes bytes, uint64_t offset)
{
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

struct Section {
    std::string name            = {};
    uint32_t    virtualAddress  = 0;
    uint32_t    virtualSize     = 0;
    uint32_t    rawOffset       = 0;
    uint32_t    rawSize         = 0;
    uint32_t    characteristics = 0;

    bool executable() const { return (characteristics & 0x20000000) != 0 || (characteristics & 0x20) != 0; }
    bool writable() const { return (characteristics & 0x80000000) != 0; }
    // How far the section reaches in memory.
    uint32_t span() const { return virtualSize != 0 ? virtualSize : rawSize; }
};

struct Export {
    std::string name      = {};
    uint32_t    ordinal   = 0;
    uint32_t    rva       = 0;
    bool        forwarded = false;
};

struct ImportedLibrary {
    std::string              name      = {};
    std::vector<std::string> functions = {}; // by name, or "#<ordinal>"
};

// One leaf of the resource tree: type, name and language.
struct Resource {
    uint32_t    type     = 0;
    uint32_t    id       = 0; // 0 when the resource is named by a string
    std::string name     = {};         // the string name, if any
    uint32_t    language = 0;
    uint32_t    rva      = 0;
    uint32_t    size     = 0;
};

class PeImage {
public:
    // Reads the headers and every directory. `error` is set when the file is
    // not a readable 32-bit image at all; damage further in lands in
    // `problems` and the parts that could be read stay usable.
    static PeImage parse(Bytes file);

    std::string              error    = {};
    std::vector<std::string> problems = {};

    uint16_t machine            = 0;
    uint16_t characteristics    = 0;
    uint16_t dllCharacteristics = 0;
    uint32_t imageBase          = 0;
    uint32_t sizeOfImage        = 0;
    uint32_t sizeOfHeaders      = 0;
    uint32_t entryPoint         = 0;

    std::vector<Section>         sections               = {};
    std::vector<Export>          exports                = {};
    std::vector<ImportedLibrary> imports                = {};
    std::vector<Resource>        resources              = {};
    std::vector<uint32_t>        relocations            = {}; // sorted addresses (RVA) of the 32-bit words the loader moves
    bool                         hasRelocationDirectory = false;

    bool ok() const { return error.empty(); }
    bool isDll() const { return (characteristics & 0x2000) != 0; }

    // Copies `size` bytes from the image as the loader lays it out (the part
    // of a section past its file data reads as zeros). False when any byte
    // lies outside every section or past the end of the file.
    bool read(uint32_t rva, void* out, uint32_t size) const;
    std::optional<uint32_t> u32(uint32_t rva) const;

    // The bytes of [rva, rva + size) where they lie in the file in one piece.
    std::optional<Bytes> fileBytes(uint32_t rva, uint32_t size) const;

    // A NUL-terminated string of at most `maxLength` characters.
    std::optional<std::string> cString(uint32_t rva, uint32_t maxLength) const;

    // The address inside the image of a stored 32-bit address, or nothing
    // when it lies outside the image.
    std::optional<uint32_t> rvaOf(uint32_t address) const;

    const Section* sectionOf(uint32_t rva) const;
    uint64_t       fileSize() const { return file_.size(); }
    bool           relocated(uint32_t rva) const;
    const Resource* resource(uint32_t type, uint32_t id) const;

private:
    Bytes file_;
    void  parseExports(uint32_t rva, uint32_t size);
    void  parseImports(uint32_t rva, uint32_t size);
    void  parseRelocations(uint32_t rva, uint32_t size);
    void  finishRelocations();
    void  parseResources(uint32_t rva, uint32_t size);
};

// Where the resource tree keeps the two types the modules use.
constexpr uint32_t bitmapResource  = 2;
constexpr uint32_t versionResource = 16;

} // namespace gau
