// Builds small 32-bit gauge module files byte by byte, so tests can read a
// known module and damage it in known places without any other build.
//
// The image has five sections at fixed places: code, data (every record),
// resources, base relocations and exports, and a sixth of uninitialised data
// when a test asks for one. Records are reserved in the data
// section and their fields set afterwards, so pointers may point forwards
// (an element to its gauge header) as well as back.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_image {

class ImageBuilder {
public:
    static constexpr uint32_t imageBase = 0x10000000;
    static constexpr uint32_t codeRva   = 0x1000;
    static constexpr uint32_t dataRva   = 0x2000;
    static constexpr uint32_t bssRva    = 0x5000;

    // Data section.
    uint32_t reserve(uint32_t size, uint32_t alignment = 8); // address of `size` zero bytes
    void     set32(uint32_t address, uint32_t value);
    void     setPointer(uint32_t address, uint32_t target); // a word the loader moves
    void     setF64(uint32_t address, double value);
    void     setF32(uint32_t address, float value);
    void     setBytes(uint32_t address, const std::string& bytes);
    uint32_t string(const std::string& text);
    uint32_t pointerList(const std::vector<uint32_t>& targets); // ended by null
    // Address of `size` bytes in a section that holds no file data (.bss),
    // placed after the data section only when something is reserved there.
    uint32_t reserveUninitialised(uint32_t size);

    // Code section: a routine that only returns. `refersTo` puts the address
    // as an immediate operand (push imm32) before the return, relocated.
    uint32_t routine(uint32_t refersTo = 0);

    void exportSymbol(const std::string& name, uint32_t address) { exports_[name] = address; }
    // A bitmap resource of 8 bits per pixel: a grey frame around a coloured
    // field on a see-through (black) surround.
    void bitmap(uint32_t id, int32_t width, int32_t height);
    void version(const std::map<std::string, std::string>& strings);
    // `count` further entries in the bitmap directory, each naming the first
    // bitmap again (a tree that fans out onto one leaf).
    void repeatFirstBitmap(uint32_t count) { repeats_ = count; }

    std::vector<uint8_t> build() const;

    // Where a data address ends up in the built file.
    static uint32_t fileOffset(uint32_t address);

private:
    std::vector<uint8_t>               data_;
    std::vector<uint8_t>               code_;
    std::vector<uint32_t>              relocations_; // RVAs
    std::map<std::string, uint32_t>    exports_;
    std::map<uint32_t, std::vector<uint8_t>> bitmaps_;
    std::vector<uint8_t>               version_;
    uint32_t                           uninitialised_ = 0; // bytes reserved in .bss
    uint32_t                           repeats_ = 0;
};

// A complete small module: one gauge "test.gauge" (version 610 or 700) with a
// StaticImage root, an Icon child with two states, and a Needle below it with
// a three-row scale table and a failure list; a mouse list of a parent, a
// callback row, a key-event row and the two end rows; bitmaps 0x1000 (root,
// 40 x 30), 0x1100 and 0x1103 (icon states), 0x1200 (needle).
struct SmallModule {
    std::vector<uint8_t> file;
    ImageBuilder         image;
    // Data addresses of interesting records and fields.
    uint32_t header = 0, root = 0, icon = 0, needle = 0, rootChildren = 0, iconChildren = 0, scaleTable = 0,
             failures = 0, mouseList = 0, linkage = 0, name = 0;
};

enum class Version { v610 = 610, v700 = 700 };

// `tweak` runs on the builder before the file is built, to change records.
SmallModule smallModule(Version version, const std::function<void(SmallModule&)>& tweak = {});

// A small module's file whose root bitmap (0x1000, 40 x 30) claims another
// size in its header; the pixel data stays that of 40 x 30.
std::vector<uint8_t> withRootBitmapSize(std::vector<uint8_t> file, int32_t width, int32_t height);

} // namespace test_image
