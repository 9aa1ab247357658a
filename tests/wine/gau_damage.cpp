// Writes damaged copies of one .gau file, each in a folder of its own named
// after the damage, for the test that feeds them to the bench:
//
//   gau_damage <Module.gau> <folder>     writes <folder>/<damage>/<Module>.gau
//
// The damages: the file cut in half, emptied or replaced by noise; the PE
// signature overwritten; the first bitmap resource's data entry pointing far
// outside the image, running past its end or claiming 2 GiB; the bitmap's
// bytes zeroed; the resource directory's first entry pointing back at the
// directory itself. One damage name per line goes to standard output.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" __declspec(dllimport) int __stdcall CreateDirectoryA(const char* path, void* security);

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t u32(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    if (at + 4 <= b.size()) std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint16_t u16(const Bytes& b, size_t at)
{
    uint16_t v = 0;
    if (at + 2 <= b.size()) std::memcpy(&v, b.data() + at, 2);
    return v;
}
void put32(Bytes& b, size_t at, uint32_t v)
{
    if (at + 4 <= b.size()) std::memcpy(b.data() + at, &v, 4);
}

// The parts of the file the damages aim at.
struct Layout {
    size_t pe = 0;            // the PE signature
    size_t rootDirectory = 0; // the resource directory, as a file offset
    size_t bitmapEntry = 0;   // the first bitmap's data entry
    size_t bitmapData = 0;    // its bytes
    uint32_t bitmapSize = 0;
    uint32_t imageSize = 0;
    bool found = false;
};

Layout layoutOf(const Bytes& b)
{
    Layout l;
    l.pe = u32(b, 0x3C);
    const size_t optional = l.pe + 24;
    l.imageSize = u32(b, optional + 56);
    const uint16_t sections = u16(b, l.pe + 6);
    const size_t table = optional + u16(b, l.pe + 20);
    auto offsetOf = [&](uint32_t rva) -> size_t {
        for (uint16_t i = 0; i < sections; ++i) {
            const size_t s = table + 40u * i;
            const uint32_t virtualSize = u32(b, s + 8), address = u32(b, s + 12), raw = u32(b, s + 16),
                           rawAt = u32(b, s + 20);
            if (rva >= address && rva < address + (virtualSize > raw ? virtualSize : raw)) return rawAt + (rva - address);
        }
        return 0;
    };
    const uint32_t resources = u32(b, optional + 96 + 8 * 2);
    l.rootDirectory = offsetOf(resources);
    if (!resources || !l.rootDirectory) return l;
    // Type 2 (bitmaps), its first name, its first language: a data entry.
    auto firstEntry = [&](size_t directory, uint32_t wanted, bool any) -> uint32_t {
        const uint32_t count = u16(b, directory + 12) + u16(b, directory + 14);
        for (uint32_t i = 0; i < count && i < 4096; ++i) {
            const size_t e = directory + 16 + 8 * i;
            if (any || u32(b, e) == wanted) return u32(b, e + 4);
        }
        return 0;
    };
    uint32_t next = firstEntry(l.rootDirectory, 2, false);
    for (int level = 0; level < 2 && (next & 0x80000000u); ++level) {
        next = firstEntry(l.rootDirectory + (next & 0x7FFFFFFF), 0, true);
    }
    if (!next || (next & 0x80000000u)) return l;
    l.bitmapEntry = l.rootDirectory + next;
    l.bitmapData = offsetOf(u32(b, l.bitmapEntry));
    l.bitmapSize = u32(b, l.bitmapEntry + 4);
    l.found = l.bitmapData != 0 && l.bitmapData + l.bitmapSize <= b.size();
    return l;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gau_damage <Module.gau> <folder>\n");
        return 2;
    }
    const std::string path = argv[1], folder = argv[2];
    Bytes original;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        for (int c; (c = std::fgetc(f)) != EOF;) original.push_back(static_cast<uint8_t>(c));
        std::fclose(f);
    }
    const Layout l = layoutOf(original);
    if (original.size() < 1024 || !l.found) {
        std::fprintf(stderr, "gau_damage: %s has no bitmap resource to damage\n", path.c_str());
        return 1;
    }
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);

    struct Damage {
        const char* name;
        Bytes bytes;
    };
    std::vector<Damage> damages;
    auto damaged = [&](const char* what) -> Bytes& { return damages.emplace_back(Damage{what, original}).bytes; };

    damaged("cut_in_half").resize(original.size() / 2);
    damaged("empty").clear();
    {
        Bytes& noise = damaged("noise");
        uint32_t seed = 2463534242u;
        for (uint8_t& byte : noise) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            byte = static_cast<uint8_t>(seed);
        }
    }
    std::memcpy(damaged("no_signature").data() + l.pe, "XX\0\0", 4);
    put32(damaged("bitmap_far_outside"), l.bitmapEntry, 0x7FFF0000);
    put32(damaged("bitmap_past_the_end"), l.bitmapEntry + 4, l.imageSize);
    put32(damaged("bitmap_of_2_GiB"), l.bitmapEntry + 4, 0x7FFFFFF0);
    {
        Bytes& zeroed = damaged("bitmap_zeroed");
        std::memset(zeroed.data() + l.bitmapData, 0, l.bitmapSize);
    }
    put32(damaged("directory_loop"), l.rootDirectory + 16 + 4, 0x80000000);

    for (const Damage& d : damages) {
        const std::string dir = folder + "/" + d.name;
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA(dir.c_str(), nullptr);
        std::FILE* f = std::fopen((dir + "/" + name).c_str(), "wb");
        if (!f || std::fwrite(d.bytes.data(), 1, d.bytes.size(), f) != d.bytes.size()) {
            std::fprintf(stderr, "gau_damage: cannot write %s/%s\n", dir.c_str(), name.c_str());
            return 1;
        }
        std::fclose(f);
        std::printf("%s\n", d.name);
    }
    return 0;
}
