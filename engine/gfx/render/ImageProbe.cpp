// PNG and JPEG headers read to the picture's size, and the size bound.
#include "engine/gfx/render/ImageProbe.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {

// Finds the pixel size that a PNG, JPEG or SVG declares by parsing header bytes or the root tag's
// text, without decoding the picture. Read picks a parser from the leading signature bytes, and
// Check runs Read and then applies the side and pixel bounds. SVG text takes its own path:
// Attribute cuts values out of the tag, SvgLength turns them into pixels, and SvgSizeWithin
// applies the same bounds. A refusal comes back as an empty optional or false with the reason in
// `error`, which a success leaves untouched.
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint32_t Be16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }

// Read has already matched the 8 signature bytes. The chunk length then sits at offset 8, the type
// at 12, the width at 16 and the height at 20, hence the minimum of 24 bytes.
std::optional<ImageProbe::Header> ReadPng(std::span<const uint8_t> b, std::string& error) {
    // Signature, then the first chunk, which must be IHDR: length 13, type,
    // width, height.
    if (b.size() < 24 || Be32(b.data() + 8) != 13 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) {
        error = "a PNG without its header chunk";
        return std::nullopt;
    }
    ImageProbe::Header h{ImageProbe::Format::Png, Be32(b.data() + 16), Be32(b.data() + 20)};
    if (h.width == 0 || h.height == 0 || h.width > 0x7fffffffu || h.height > 0x7fffffffu) {
        error = "a PNG with an impossible size";
        return std::nullopt;
    }
    return h;
}

bool IsStartOfFrame(uint8_t marker) {
    // SOF0..SOF15 without DHT (C4), JPG (C8) and DAC (CC).
    return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

// Walks the marker segments until a frame header gives the size. Every `break` means the bytes ran
// out and ends in the "cut short" error at the bottom.
std::optional<ImageProbe::Header> ReadJpeg(std::span<const uint8_t> b, std::string& error) {
    // Skips the two start-of-image bytes that Read matched.
    size_t i = 2;
    while (i < b.size()) {
        if (b[i] != 0xff) {
            error = "a JPEG whose segments do not follow each other";
            return std::nullopt;
        }
        // Any number of fill bytes may stand before a marker.
        while (i < b.size() && b[i] == 0xff) ++i;
        if (i >= b.size()) break;
        const uint8_t marker = b[i++];
        // These markers stand alone. Taking the next two bytes for a length would throw the walk
        // off the segment boundaries.
        if (marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) continue;  // no length
        if (marker == 0xd9 || marker == 0xda) {
            error = "a JPEG whose picture data starts before its size";
            return std::nullopt;
        }
        if (i + 2 > b.size()) break;
        const uint32_t length = Be16(b.data() + i);
        // The length counts its own two bytes, so 2 is the smallest valid value.
        if (length < 2) {
            error = "a JPEG segment with an impossible length";
            return std::nullopt;
        }
        if (IsStartOfFrame(marker)) {
            // Length, precision, height, width.
            if (length < 7 || i + 7 > b.size()) break;
            // `i` is at the length field and height comes before width: 00 11 08 01 E0 02 80 gives
            // height 0x01E0 = 480 and width 0x0280 = 640.
            ImageProbe::Header h{ImageProbe::Format::Jpeg, Be16(b.data() + i + 5), Be16(b.data() + i + 3)};
            if (h.width == 0 || h.height == 0) {
                // A height of 0 means "given later" (DNL): the size is not known up front.
                error = "a JPEG that does not declare its size";
                return std::nullopt;
            }
            return h;
        }
        // `i` still points at the length field, which counts itself, so this lands on the next
        // marker: 4 + 16 = 20. A length running past the end just stops the loop.
        i += length;
    }
    error = "a JPEG cut short before its size";
    return std::nullopt;
}

}  // namespace

std::optional<ImageProbe::Header> ImageProbe::Read(std::span<const uint8_t> bytes, std::string& error) {
    static constexpr uint8_t kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return ReadPng(bytes, error);
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff) return ReadJpeg(bytes, error);
    error = "not a PNG or JPEG picture";
    return std::nullopt;
}

std::optional<ImageProbe::Header> ImageProbe::Check(std::span<const uint8_t> bytes, std::string& error) {
    std::optional<Header> h = Read(bytes, error);
    if (!h) return std::nullopt;
    // Both limits matter: 8192x2048 is exactly kMaxPixels and passes, while 8192x4096 has allowed
    // sides but too many pixels.
    if (h->width > kMaxSide || h->height > kMaxSide || uint64_t(h->width) * h->height > kMaxPixels) {
        error = "a " + std::to_string(h->width) + "x" + std::to_string(h->height) +
                " picture, larger than the game draws (at most " + std::to_string(kMaxSide) + " a side and " +
                std::to_string(kMaxPixels) + " pixels)";
        return std::nullopt;
    }
    return h;
}

const char* ImageProbe::DecoderName(Format format) { return format == Format::Png ? "PNG" : "JPG"; }

namespace {

// A length as SVG writes it ("120", "12.5px", "3in"), in pixels; nothing
// for a relative one ("50%") or no number at all.
std::optional<double> SvgLength(std::string_view v) {
    size_t i = 0;
    while (i < v.size() && (v[i] == ' ' || v[i] == '\t' || v[i] == '\n' || v[i] == '\r')) ++i;
    const size_t start = i;
    while (i < v.size() &&
           ((v[i] >= '0' && v[i] <= '9') || v[i] == '.' || v[i] == '-' || v[i] == '+' || v[i] == 'e' || v[i] == 'E'))
        ++i;
    if (i == start) return std::nullopt;
    // strtod needs a terminated string, which a view does not promise, so the digits are copied
    // first.
    const double n = std::strtod(std::string(v.substr(start, i - start)).c_str(), nullptr);
    const std::string_view unit = v.substr(i, 2);
    double scale = 1;
    if (unit == "in")
        scale = 96;
    else if (unit == "cm")
        scale = 96 / 2.54;
    else if (unit == "mm")
        scale = 96 / 25.4;
    else if (unit == "pt")
        scale = 96 / 72.0;
    else if (unit == "pc")
        scale = 16;
    else if (!unit.empty() && unit[0] == '%')
        return std::nullopt;
    // "3in" gives 3 * 96 = 288. "px", no unit and units not listed above keep the scale of 1.
    return n * scale;
}

// The value of `name="..."` (or '...') inside one tag's text.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const char before = at > 0 ? tag[at - 1] : ' ';
        // Only a whole name counts: looking for "width" must pass over the end of "stroke-width".
        if (before != ' ' && before != '\t' && before != '\n' && before != '\r') continue;
        size_t i = at + name.size();
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && tag[i] == ' ') ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        // The result is a view into the caller's text and must not outlive it.
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

}  // namespace

bool ImageProbe::SvgSizeWithin(std::string_view text, std::string& error) {
    const size_t open = text.find("<svg");
    if (open == std::string_view::npos) return true;
    const size_t close = text.find('>', open);
    // With no closing '>' the rest of the text is taken as the tag.
    const std::string_view tag =
        text.substr(open, close == std::string_view::npos ? std::string_view::npos : close - open);
    std::optional<double> w, h;
    if (auto v = Attribute(tag, "width")) w = SvgLength(*v);
    if (auto v = Attribute(tag, "height")) h = SvgLength(*v);
    // The viewBox fills only the sides still missing: width="100" with viewBox="0 0 300 150" is
    // checked as 100x150. A percentage counts as missing.
    if (auto box = Attribute(tag, "viewBox"); box && (!w || !h)) {
        // "minX minY width height", separated by spaces or commas.
        std::string b(*box);
        // sscanf's %lf skips white space but stops at a comma.
        for (char& c : b)
            if (c == ',') c = ' ';
        double x = 0, y = 0, bw = 0, bh = 0;
        if (std::sscanf(b.c_str(), "%lf %lf %lf %lf", &x, &y, &bw, &bh) == 4) {
            if (!w) w = bw;
            if (!h) h = bh;
        }
    }
    // A negative or zero side draws nothing; only what is too large (or not
    // a number at all) is refused.
    const double width = std::max(0.0, w.value_or(0)), height = std::max(0.0, h.value_or(0));
    if (!(width <= kMaxSide) || !(height <= kMaxSide) || !(width * height <= double(kMaxPixels))) {
        char size[64];
        // A huge double can print hundreds of digits; snprintf cuts the text to fit the buffer.
        std::snprintf(size, sizeof size, "%.0fx%.0f", width, height);
        error = std::string("an SVG declaring ") + size + " pixels, larger than the game draws";
        return false;
    }
    return true;
}

}  // namespace engine
