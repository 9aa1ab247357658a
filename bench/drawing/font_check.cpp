// The checks a font passes before the rasteriser sees it. stb_truetype reads
// a font's tables through raw offsets and trusts every one of them; here
// every table, character map, metric and glyph outline it will follow for
// the characters the bench draws is found to lie inside the file first, and
// what it would compute from them (glyph numbers, composite transforms) to
// stay in range.
#include "font_check.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace bench {
namespace {

// Only composites test their depth, counted from 0 at the character's own glyph: depths 0 to 7 may
// hold composites, and a simple glyph may still sit at depth 8. This also ends a composite that
// contains itself.
constexpr int maxCompositeDepth = 8;       // components of components ...
// Each visit counts, so a component used twice adds two. The depth limit alone would still allow a
// very wide tree.
constexpr int maxGlyphParts = 256;         // glyphs a composite glyph is drawn from in all
constexpr int64_t maxGlyphPoints = 65536;  // outline points of a glyph, its components' together

struct Table {
    uint64_t offset = 0, length = 0;
    bool found = false;
    uint64_t end() const { return offset + length; }
};

// Checks one font file in an order that later steps rely on: directory() proves that each table
// lies in the file, find() picks the tables, run() reads the counts from them, and only then can
// characterMap(), metrics() and outline() bound their reads. The span is borrowed, so the bytes
// must outlive the object.
class Check {
public:
    explicit Check(std::span<const uint8_t> file) : file_(file) {}

    bool run(std::string& problem);

private:
    std::span<const uint8_t> file_;
    std::string problem_;
    Table head_, hhea_, hmtx_, maxp_, cmap_, loca_, glyf_;
    uint32_t numGlyphs_ = 0, longMetrics_ = 0, locaFormat_ = 0;

    bool fail(std::string what)
    {
        if (problem_.empty()) problem_ = std::move(what);
        return false;
    }
    bool has(uint64_t offset, uint64_t count) const
    {
        return offset <= file_.size() && count <= file_.size() - offset;
    }
    uint32_t u8(uint64_t at) const { return file_[at]; }
    // TrueType numbers are big-endian: bytes 0x01 0x02 give 258. None of these readers tests its
    // position, so has(), within() or a length check must have covered it before.
    uint32_t u16(uint64_t at) const { return uint32_t(file_[at]) << 8 | file_[at + 1]; }
    uint32_t u32(uint64_t at) const { return u16(at) << 16 | u16(at + 2); }
    int32_t s16(uint64_t at) const { return static_cast<int16_t>(u16(at)); }
    // A read of `count` bytes at `at` inside `t`.
    bool within(const Table& t, uint64_t at, uint64_t count) const
    {
        return at >= t.offset && at <= t.end() && count <= t.end() - at;
    }

    bool directory();
    Table find(const char tag[4]) const;
    bool characterMap(uint64_t map);
    bool metrics(uint32_t glyph);
    // The outline of `glyph`: its points' largest coordinate (as stb_truetype
    // keeps them, 16-bit) in `reach`.
    bool outline(uint32_t glyph, int depth, int& parts, int64_t& points, double& reach);
};

bool Check::directory()
{
    if (file_.size() < 12) return fail("it is too short for a TrueType header");
    const uint32_t tables = u16(4);
    // The table count sits in the 12-byte header just tested; nine tables need 12 + 9 * 16 = 156
    // bytes. find() later walks the same entries without testing again.
    if (!has(12, uint64_t(tables) * 16)) return fail("its table directory runs past the end of the file");
    for (uint32_t k = 0; k < tables; ++k) {
        const uint64_t at = 12 + uint64_t(k) * 16;
        if (!has(u32(at + 8), u32(at + 12))) {
            char tag[5] = {char(file_[at]), char(file_[at + 1]), char(file_[at + 2]), char(file_[at + 3]), 0};
            // The tag comes from the file, so unprintable bytes become '?' before they reach a
            // message. A zero byte is left alone and ends the text there.
            for (char& c : tag)
                if (c && (c < 0x20 || c > 0x7E)) c = '?';
            return fail(std::string("its table '") + tag + "' lies outside the file");
        }
    }
    return true;
}

// As stb_truetype finds a table: the first entry of the tag; one at offset
// 0 counts as none.
Table Check::find(const char tag[4]) const
{
    const uint32_t tables = u16(4);
    for (uint32_t k = 0; k < tables; ++k) {
        const uint64_t at = 12 + uint64_t(k) * 16;
        if (std::equal(tag, tag + 4, file_.begin() + at)) return {u32(at + 8), u32(at + 12), u32(at + 8) != 0};
    }
    return {};
}

bool Check::characterMap(uint64_t map)
{
    if (!within(cmap_, map, 4)) return fail("its character map lies outside the 'cmap' table");
    const uint32_t format = u16(map);
    switch (format) {
    case 0:
        if (u16(map + 2) < 6 || !within(cmap_, map, u16(map + 2))) return fail("its character map runs past its table");
        return true;
    case 4: {
        if (!within(cmap_, map, 14)) return fail("its character map runs past its table");
        const uint32_t segments = u16(map + 6) >> 1;
        if (segments == 0) return fail("its character map has no segments");
        // The four arrays and the pad between the first two.
        if (!within(cmap_, map, 16 + uint64_t(segments) * 8)) return fail("its character map runs past its table");
        // The binary search stays within the segments only with the search
        // fields the segment count gives.
        uint32_t power = 1, log2 = 0;
        // Finds the largest power of two not above the segment count. With 5 segments it stops at
        // power 4 and log2 2, so the three fields must read 8, 2 and 2.
        while (power * 2 <= segments) {
            power *= 2;
            ++log2;
        }
        if (u16(map + 8) != 2 * power || u16(map + 10) != log2 || u16(map + 12) != 2 * (segments - power))
            return fail("its character map's search fields do not match its segment count");
        // With 5 segments the ends start at byte 14, the starts at 14 + 10 + 2 = 26 and the range
        // offsets at 26 + 20 = 46, past the starts and the deltas that follow them.
        const uint64_t ends = map + 14, starts = ends + 2 * uint64_t(segments) + 2;
        const uint64_t rangeOffsets = starts + 4 * uint64_t(segments);
        for (uint32_t k = 0; k < segments; ++k) {
            const uint32_t first = u16(starts + 2 * k), last = u16(ends + 2 * k), offset = u16(rangeOffsets + 2 * k);
            if (k > 0 && last <= u16(ends + 2 * (k - 1))) return fail("its character map's segments are out of order");
            if (offset == 0 || first > last) continue;
            // A range offset counts from its own position in the array, and the glyph numbers it
            // leads to take 2 bytes each: characters 65 to 90 need 52. The bound here is the file,
            // so glyph numbers beyond the 'cmap' table still pass.
            if (!has(rangeOffsets + 2 * k + offset, 2 * (uint64_t(last - first) + 1)))
                return fail("its character map points outside the file");
        }
        return true;
    }
    case 6:
        if (!within(cmap_, map, 10) || !within(cmap_, map, 10 + 2 * uint64_t(u16(map + 8))))
            return fail("its character map runs past its table");
        return true;
    case 12:
    case 13:
        // The group count is a full 32-bit value, so it is widened before the multiplication by 12
        // bytes a group; in 32 bits a large count could wrap to a small size.
        if (!within(cmap_, map, 16) || !within(cmap_, map, 16 + 12 * uint64_t(u32(map + 12))))
            return fail("its character map runs past its table");
        return true;
    default: return fail("its character map is of format " + std::to_string(format) + ", which the bench does not read");
    }
}

bool Check::metrics(uint32_t glyph)
{
    // The first longMetrics_ glyphs have 4-byte entries, advance and left bearing; later ones
    // store only a 2-byte bearing and share the last advance. With 3 long entries, glyph 5 has its
    // bearing at 12 + 2 * 2 = 16 and its advance at 8, which is why two places are tested.
    const uint64_t at = glyph < longMetrics_ ? hmtx_.offset + 4 * uint64_t(glyph)
                                             : hmtx_.offset + 4 * uint64_t(longMetrics_) + 2 * uint64_t(glyph - longMetrics_);
    if (!within(hmtx_, glyph < longMetrics_ ? at : hmtx_.offset + 4 * uint64_t(longMetrics_) - 4, 4) ||
        !within(hmtx_, at, 2))
        return fail("the metrics of glyph " + std::to_string(glyph) + " lie outside the 'hmtx' table");
    return true;
}

bool Check::outline(uint32_t glyph, int depth, int& parts, int64_t& points, double& reach)
{
    reach = 0;
    const std::string which = "glyph " + std::to_string(glyph);
    // `parts` and `points` run on through the recursion, so their limits hold for the whole
    // character and not for one component.
    if (++parts > maxGlyphParts) return fail(which + " is drawn from more than 256 glyphs");
    if (glyph >= numGlyphs_) return true; // drawn as nothing
    // A glyph ends where the next one starts, so two neighbouring entries are read. Format 0 holds
    // half the offset in 2 bytes (150 means byte 300), format 1 the full offset in 4.
    const uint64_t entry = loca_.offset + (locaFormat_ == 0 ? 2 : 4) * uint64_t(glyph);
    if (!within(loca_, entry, locaFormat_ == 0 ? 4 : 8)) return fail("the place of " + which + " lies outside the 'loca' table");
    const uint64_t start = glyf_.offset + (locaFormat_ == 0 ? 2 * uint64_t(u16(entry)) : u32(entry));
    const uint64_t end = glyf_.offset + (locaFormat_ == 0 ? 2 * uint64_t(u16(entry + 2)) : u32(entry + 4));
    if (start == end) return true; // no outline
    if (end < start || !within(glyf_, start, end - start)) return fail(which + " lies outside the 'glyf' table");
    // From here on, reads are held to this glyph's own bytes, not to the whole 'glyf' table.
    const Table g{start, end - start, true};
    if (g.length < 10) return fail(which + " is too short");
    const int32_t contours = s16(start);
    if (contours == 0) return true;
    if (contours > 0) {
        const uint64_t endPoints = start + 10;
        if (!within(g, endPoints, 2 * uint64_t(contours) + 2)) return fail(which + "'s contours run past its end");
        for (int32_t k = 1; k < contours; ++k)
            if (u16(endPoints + 2 * k) <= u16(endPoints + 2 * (k - 1)))
                return fail(which + "'s contours are out of order");
        const uint32_t count = 1 + u16(endPoints + 2 * uint64_t(contours) - 2);
        if ((points += count) > maxGlyphPoints) return fail(which + " has more than 65536 points");
        uint64_t at = endPoints + 2 * uint64_t(contours);
        // The length is not tested here: a jump past the glyph's end is caught at the first flag
        // read.
        at += 2 + u16(at); // the instructions
        std::vector<uint8_t> flags(count);
        for (uint32_t i = 0; i < count;) {
            if (!within(g, at, 1)) return fail(which + "'s points run past its end");
            const uint8_t f = static_cast<uint8_t>(u8(at++));
            uint32_t repeat = 0;
            if (f & 8) {
                if (!within(g, at, 1)) return fail(which + "'s points run past its end");
                repeat = u8(at++);
            }
            for (uint32_t r = 0; r <= repeat && i < count; ++r) flags[i++] = f;
        }
        // A contour that starts off the curve is joined to its next point:
        // there must be one.
        for (int32_t k = 0; k < contours; ++k) {
            const uint32_t first = k == 0 ? 0 : 1 + u16(endPoints + 2 * (k - 1));
            // Only a contour starting at the very last point lacks a next one in the array: with
            // contours ending at 3 and 4, the second starts at 4 and 4 + 1 equals the count of 5.
            if (!(flags[first] & 1) && first + 1 == count) return fail(which + " ends in a lone point off its curve");
        }
        // All x deltas come before all y deltas, and `at` runs on from one axis to the next. A
        // short delta is one byte whose sign is in sameBit: byte 20 without it moves v by -20. For
        // a long delta, sameBit means no bytes and no movement.
        for (int axis = 0; axis < 2; ++axis) {
            const uint8_t shortBit = axis == 0 ? 2 : 4, sameBit = axis == 0 ? 16 : 32;
            int32_t v = 0;
            for (uint32_t i = 0; i < count; ++i) {
                if (flags[i] & shortBit) {
                    if (!within(g, at, 1)) return fail(which + "'s points run past its end");
                    v += flags[i] & sameBit ? int32_t(u8(at)) : -int32_t(u8(at));
                    at += 1;
                } else if (!(flags[i] & sameBit)) {
                    if (!within(g, at, 2)) return fail(which + "'s points run past its end");
                    // The sum fits in 32 bits: at most 65536 steps of -32768 reach exactly -2^31.
                    v += s16(at);
                    at += 2;
                }
                reach = std::max(reach, std::fabs(double(static_cast<int16_t>(v))));
            }
        }
        return true;
    }
    // A composite: components, each a glyph moved and scaled.
    if (depth >= maxCompositeDepth) return fail(which + " nests components more than 8 deep");
    uint64_t at = start + 10;
    for (bool more = true; more;) {
        if (!within(g, at, 4)) return fail(which + "'s components run past its end");
        const uint32_t flags = u16(at), component = u16(at + 2);
        at += 4;
        if (!(flags & 2)) return fail(which + " places a component by matching points, which the bench does not draw");
        double m[6] = {1, 0, 0, 1, 0, 0};
        const uint64_t offsets = flags & 1 ? 4 : 2;
        if (!within(g, at, offsets)) return fail(which + "'s components run past its end");
        m[4] = flags & 1 ? s16(at) : static_cast<int8_t>(u8(at));
        m[5] = flags & 1 ? s16(at + 2) : static_cast<int8_t>(u8(at + 1));
        at += offsets;
        const int scales = flags & 8 ? 1 : flags & 0x40 ? 2 : flags & 0x80 ? 4 : 0;
        if (!within(g, at, 2 * uint64_t(scales))) return fail(which + "'s components run past its end");
        if (scales == 1) {
            // Scales are signed numbers with 14 fraction bits: 24576 / 16384 = 1.5.
            m[0] = m[3] = s16(at) / 16384.0;
        } else if (scales == 2) {
            m[0] = s16(at) / 16384.0;
            m[3] = s16(at + 2) / 16384.0;
        } else if (scales == 4) {
            m[0] = s16(at) / 16384.0;
            m[1] = s16(at + 2) / 16384.0;
            m[2] = s16(at + 4) / 16384.0;
            m[3] = s16(at + 6) / 16384.0;
        }
        at += 2 * uint64_t(scales);
        double inner = 0;
        // `inner` is separate because outline() first resets the reach it is given; passing
        // `reach` would lose the components already measured.
        if (!outline(component, depth + 1, parts, points, inner)) return false;
        // The component's points moved as stb_truetype moves them, which
        // converts the result to 16 bits: it must fit.
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        // An upper bound, with signs ignored and both coordinates taken at the full inner reach.
        // Scaled by 0.5 and offset by 100, a component reaching 1000 gives 0.5 * (0.5 * 1000 +
        // 100) = 300.
        const double rx = sx * ((std::fabs(m[0]) + std::fabs(m[2])) * inner + std::fabs(m[4]));
        const double ry = sy * ((std::fabs(m[1]) + std::fabs(m[3])) * inner + std::fabs(m[5]));
        if (rx >= 32767 || ry >= 32767) return fail(which + " moves a component beyond the coordinates a glyph has");
        reach = std::max({reach, rx, ry});
        more = flags & 0x20;
    }
    return true;
}

bool Check::run(std::string& problem)
{
    const bool fine = [&] {
        if (!directory()) return false;
        head_ = find("head");
        hhea_ = find("hhea");
        hmtx_ = find("hmtx");
        maxp_ = find("maxp");
        cmap_ = find("cmap");
        loca_ = find("loca");
        glyf_ = find("glyf");
        for (const auto& [table, tag] : {std::pair{&head_, "head"}, {&hhea_, "hhea"}, {&hmtx_, "hmtx"},
                                         {&maxp_, "maxp"}, {&cmap_, "cmap"}, {&loca_, "loca"}, {&glyf_, "glyf"}})
            if (!table->found) return fail(std::string("it has no '") + tag + "' table");
        // These minimum lengths are what allow the direct reads below, at 50 in 'head', up to 34
        // in 'hhea' and at 4 in 'maxp', without tests of their own.
        if (head_.length < 54) return fail("its 'head' table is too short");
        if (hhea_.length < 36) return fail("its 'hhea' table is too short");
        if (maxp_.length < 6) return fail("its 'maxp' table is too short");
        locaFormat_ = u16(head_.offset + 50);
        if (locaFormat_ > 1) return fail("its glyph places are of format " + std::to_string(locaFormat_));
        numGlyphs_ = u16(maxp_.offset + 4);
        longMetrics_ = u16(hhea_.offset + 34);
        // metrics() steps back 4 bytes from the end of the long entries, which needs at least one
        // of them.
        if (longMetrics_ == 0) return fail("its 'hhea' table gives no glyph metrics");
        if (s16(hhea_.offset + 4) - s16(hhea_.offset + 6) <= 0) return fail("its line has no height");

        // The character map stb_truetype takes: the last Unicode one.
        if (!within(cmap_, cmap_.offset, 4) || !within(cmap_, cmap_.offset + 4, 8 * uint64_t(u16(cmap_.offset + 2))))
            return fail("its 'cmap' table is too short");
        // 0 can stand for none because a table at offset 0 was already refused, so a real map's
        // position is above 0.
        uint64_t map = 0;
        for (uint32_t k = 0; k < u16(cmap_.offset + 2); ++k) {
            const uint64_t record = cmap_.offset + 4 + 8 * uint64_t(k);
            const uint32_t platform = u16(record), encoding = u16(record + 2);
            if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) map = cmap_.offset + u32(record + 4);
        }
        if (map == 0) return fail("it has no Unicode character map");
        if (!characterMap(map)) return false;

        // Now that the tables hold, stb_truetype may look up the characters.
        stbtt_fontinfo info{};
        if (!stbtt_InitFont(&info, file_.data(), 0)) return fail("the rasteriser cannot read it");
        for (uint32_t c = 0x20; c < 0x100; ++c) {
            const uint32_t cp = fontCodePoint(static_cast<uint8_t>(c));
            if (cp == 0) continue;
            // A character the font lacks comes back as glyph 0, which is then checked like the
            // others.
            const int glyph = stbtt_FindGlyphIndex(&info, static_cast<int>(cp));
            if (glyph < 0 || uint32_t(glyph) >= numGlyphs_)
                return fail("it maps character " + std::to_string(cp) + " to glyph " + std::to_string(glyph) +
                            " of " + std::to_string(numGlyphs_));
            int parts = 0;
            int64_t points = 0;
            double reach = 0;
            if (!metrics(uint32_t(glyph)) || !outline(uint32_t(glyph), 0, parts, points, reach)) return false;
        }
        return true;
    }();
    if (!fine) problem = problem_;
    return fine;
}

} // namespace

// Gives the Unicode code point of a one-byte character: bytes 0x80 to 0x9F go through the table,
// the rest stand for themselves. So 0x80 gives 0x20AC and 0x41 gives 0x41. A 0 in the table marks
// a byte with no character, such as 0x81, and run() skips it.
uint32_t fontCodePoint(uint8_t c)
{
    static constexpr uint16_t high[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
    };
    if (c >= 0x80 && c < 0xA0) return high[c - 0x80];
    return c;
}

bool checkFont(std::span<const uint8_t> file, std::string& problem)
{
    return Check(file).run(problem);
}

} // namespace bench
