// PNG and animated PNG output. Each frame is compressed by stb_image_write,
// built from the same source on both platforms, so equal pixels give equal
// bytes; the animation is put together here from the frames' chunks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#if !defined(__wasm__)
#include <filesystem>
#endif
#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#endif

#include "error.h"
#include "image.h"

extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride, int x, int y, int n, int* outLength);

namespace bench {
namespace {

uint32_t crc32(const uint8_t* data, size_t length, uint32_t crc = 0)
{
    static const auto table = [] {
        std::vector<uint32_t> t(256);
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    crc = ~crc;
    for (size_t i = 0; i < length; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

uint32_t get32(const std::vector<uint8_t>& in, size_t at)
{
    return uint32_t(in[at]) << 24 | uint32_t(in[at + 1]) << 16 | uint32_t(in[at + 2]) << 8 | in[at + 3];
}

void putChunk(std::vector<uint8_t>& out, const char type[4], const uint8_t* data, size_t length)
{
    put32(out, uint32_t(length));
    const size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + length);
    put32(out, crc32(out.data() + typeAt, length + 4));
}

struct Chunk {
    std::string type;
    size_t data = 0, length = 0;
};

// The chunks of a PNG this file wrote.
std::vector<Chunk> chunksOf(const std::vector<uint8_t>& png)
{
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= png.size();) {
        const size_t length = get32(png, at);
        if (length > png.size() - at - 12) throw Error("damaged PNG frame");
        chunks.push_back({std::string(reinterpret_cast<const char*>(&png[at + 4]), 4), at + 8, length});
        at += 12 + length;
    }
    return chunks;
}

} // namespace

Image::Image(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}

void Image::fill(uint32_t pixel)
{
    if (pixel == 0)
        std::memset(pixels.data(), 0, pixels.size() * sizeof(uint32_t)); // the C library's fastest stores
    else
        std::fill(pixels.begin(), pixels.end(), pixel);
}

void checkPictureSize(int64_t width, int64_t height, const std::string& what)
{
    const std::string size = what + " of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    if (width > maxPictureSide || height > maxPictureSide)
        throw Error(size + " is larger than " + std::to_string(maxPictureSide) + " pixels a side, the most the bench draws");
    if (width * height > maxPicturePixels)
        throw Error(size + " has more than " + std::to_string(maxPicturePixels) + " pixels, the most the bench draws");
}

std::vector<uint8_t> encodePng(const Image& image)
{
    if (image.width <= 0 || image.height <= 0) throw Error("cannot write an empty picture");
    checkPictureSize(image.width, image.height, "a picture");
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(reinterpret_cast<const unsigned char*>(image.pixels.data()),
                                               image.width * 4, image.width, image.height, 4, &length);
    if (!png) throw Error("PNG encoding failed");
    std::vector<uint8_t> bytes(png, png + length);
    std::free(png);
    return bytes;
}

AnimationEncoder::AnimationEncoder(uint32_t frameCount, int delayMs) : frameCount_(frameCount), delayMs_(delayMs) {}

std::vector<uint8_t> AnimationEncoder::add(const std::vector<uint8_t>& png)
{
    if (framesAdded_ == frameCount_) throw Error("an animation of " + std::to_string(frameCount_) + " frames given one more");
    const std::vector<Chunk> chunks = chunksOf(png);
    if (png.size() < 8 || chunks.empty() || chunks[0].type != "IHDR" || chunks[0].length != 13)
        throw Error("damaged PNG frame");
    const uint32_t w = get32(png, chunks[0].data), h = get32(png, chunks[0].data + 4);
    std::vector<uint8_t> out;
    const bool first = framesAdded_ == 0;
    if (first) {
        width_ = w;
        height_ = h;
        out.assign(png.begin(), png.begin() + 8); // signature
        putChunk(out, "IHDR", &png[chunks[0].data], 13);
        std::vector<uint8_t> actl;
        put32(actl, frameCount_);
        put32(actl, 0); // repeat for ever
        putChunk(out, "acTL", actl.data(), actl.size());
    } else if (w != width_ || h != height_) {
        throw Error("every frame of an animation must have the size of the first");
    }
    std::vector<uint8_t> fctl;
    put32(fctl, sequence_++);
    put32(fctl, width_);
    put32(fctl, height_);
    put32(fctl, 0);
    put32(fctl, 0);
    const uint32_t delay = uint32_t(delayMs_ < 0 ? 0 : delayMs_ > 65535 ? 65535 : delayMs_);
    fctl.insert(fctl.end(), {uint8_t(delay >> 8), uint8_t(delay), 0x03, 0xE8}); // delay / 1000 s
    fctl.insert(fctl.end(), {0, 0});                                             // no dispose, source
    putChunk(out, "fcTL", fctl.data(), fctl.size());
    for (const Chunk& c : chunks) {
        if (c.type != "IDAT") continue;
        if (first) {
            putChunk(out, "IDAT", &png[c.data], c.length);
        } else {
            std::vector<uint8_t> fdat;
            put32(fdat, sequence_++);
            fdat.insert(fdat.end(), png.begin() + c.data, png.begin() + c.data + c.length);
            putChunk(out, "fdAT", fdat.data(), fdat.size());
        }
    }
    ++framesAdded_;
    if (framesAdded_ == frameCount_) putChunk(out, "IEND", nullptr, 0);
    return out;
}

std::vector<uint8_t> encodeAnimatedPng(const std::vector<std::vector<uint8_t>>& framePngs, int delayMs)
{
    if (framePngs.empty()) throw Error("an animation needs at least one frame");
    AnimationEncoder encoder(uint32_t(framePngs.size()), delayMs);
    std::vector<uint8_t> out;
    for (const std::vector<uint8_t>& png : framePngs) {
        const std::vector<uint8_t> piece = encoder.add(png);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

namespace {

// A file as the system knows it, whatever the path: its device and inode
// where there are such, else its path (compared by std::filesystem).
struct FileIdentity {
    std::string path;
    uint64_t    device = 0, inode = 0;
    bool        known  = false;
};

FileIdentity identityOf(const std::string& path)
{
    FileIdentity id{.path = path};
#if defined(__unix__) || defined(__APPLE__)
    struct stat st = {};
    if (::stat(path.c_str(), &st) == 0) {
        id.device = uint64_t(st.st_dev);
        id.inode  = uint64_t(st.st_ino);
        id.known  = true;
    }
#endif
    return id;
}

bool sameFile(const FileIdentity& a, const FileIdentity& b)
{
    if (a.known || b.known) return a.known && b.known && a.device == b.device && a.inode == b.inode;
#if defined(__wasm__)
    return a.path == b.path;
#else
    std::error_code ec;
    return std::filesystem::equivalent(a.path, b.path, ec) && !ec;
#endif
}

// The run's inputs (the bench runs on one thread).
std::vector<FileIdentity> inputs;

} // namespace

void noteInput(const std::string& path)
{
    FileIdentity id = identityOf(path);
    for (const FileIdentity& in : inputs)
        if (sameFile(in, id)) return;
    inputs.push_back(std::move(id));
}

std::string inputAt(const std::string& path)
{
    const FileIdentity id = identityOf(path);
    for (const FileIdentity& in : inputs)
        if (sameFile(in, id)) return in.path;
    return {};
}

void releaseInput(const std::string& path)
{
    const FileIdentity id = identityOf(path);
    std::erase_if(inputs, [&](const FileIdentity& in) { return sameFile(in, id); });
}

void refuseInput(const std::string& path, const std::string& doing)
{
    const std::string input = inputAt(path);
    if (!input.empty())
        throw Error("cannot " + doing + " " + escaped(path) + ": " +
                    (input == path ? std::string("the run reads it") : "it is " + escaped(input) + ", which the run reads"));
}

std::vector<uint8_t> readFile(const std::string& path)
{
    noteInput(path);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw Error("cannot open " + escaped(path));
    // Read to the limit and one byte past it, whatever the file is: a
    // device or a pipe tells no size beforehand.
    std::vector<uint8_t> bytes;
    uint8_t buffer[65536];
    for (size_t n; bytes.size() <= maxFileBytes && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        bytes.insert(bytes.end(), buffer, buffer + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) throw Error("cannot read " + escaped(path));
    if (bytes.size() > maxFileBytes)
        throw Error(escaped(path) + " is larger than " + std::to_string(maxFileBytes >> 20) + " MiB, the most the bench reads");
    return bytes;
}

// Written beside the file under another name and renamed over it when
// complete, so that a failed write leaves the earlier file as it was.
#if defined(__wasm__)
// The wasm32 libc++ has no std::filesystem; there the C library's remove and
// rename (which replaces the file it renames to, as POSIX does) stand in.
namespace {
bool removeFile(const std::string& path) { return std::remove(path.c_str()) == 0; }
bool renameFile(const std::string& from, const std::string& to, std::string& why)
{
    if (std::rename(from.c_str(), to.c_str()) == 0) return true;
    why = "cannot rename " + escaped(from);
    return false;
}
} // namespace
#else
namespace {
bool removeFile(const std::string& path)
{
    std::error_code ec;
    return std::filesystem::remove(path, ec) && !ec;
}
bool renameFile(const std::string& from, const std::string& to, std::string& why)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (ec) why = ec.message();
    return !ec;
}
} // namespace
#endif

FileWriter::FileWriter(const std::string& path) : path_(path), partial_(path + ".partial")
{
    if (path.empty()) throw Error("cannot write a file of no name");
    refuseInput(path, "write");
    // A temporary file left by a run cut short, or a link planted under its
    // name, is removed and the file made afresh: the bytes never go through a
    // link to somewhere else. Where the C library can ("x"), the file is only
    // ever created, so one put back in between is refused, not written into.
    removeFile(partial_);
#if defined(_WIN32)
    file_ = std::fopen(partial_.c_str(), "wb");
#else
    file_ = std::fopen(partial_.c_str(), "wbx");
#endif
    if (!file_) throw Error("cannot create " + escaped(path));
}

FileWriter::~FileWriter()
{
    if (!file_) return;
    std::fclose(file_);
    removeFile(partial_);
}

void FileWriter::write(const std::vector<uint8_t>& bytes)
{
    if (!file_) throw Error("cannot write " + escaped(path_) + ": already closed");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size())
        throw Error("cannot write " + escaped(path_));
}

void FileWriter::commit()
{
    if (!file_) throw Error("cannot write " + escaped(path_) + ": already closed");
    std::FILE* f = file_;
    file_ = nullptr;
    if (std::fclose(f) != 0) {
        removeFile(partial_);
        throw Error("cannot write " + escaped(path_));
    }
    std::string why;
    if (!renameFile(partial_, path_, why)) {
        removeFile(partial_);
        throw Error("cannot write " + escaped(path_) + ": " + why);
    }
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FileWriter out(path);
    out.write(bytes);
    out.commit();
}

void writeFile(const std::string& path, const std::string& text)
{
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void savePng(const Image& image, const std::string& path) { writeFile(path, encodePng(image)); }

} // namespace bench
