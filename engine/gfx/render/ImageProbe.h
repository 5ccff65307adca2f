// Reading a bitmap's size from its header before anything decodes it. A
// picture from outside the game (a campaign's creative, a file a player
// dropped in) can claim any size: a few megabytes of PNG can unpack into
// gigabytes. Decoders only see pictures whose header was read here and whose
// size is within what the game can draw.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

class ImageProbe {
public:
    enum class Format { Png, Jpeg };
    struct Header {
        Format format = Format::Png;
        uint32_t width = 0;
        uint32_t height = 0;
    };

    // The largest side and the most pixels a picture may have: a full-screen
    // picture on the largest display with room to spare, 64 MiB as RGBA.
    static constexpr uint32_t kMaxSide = 8192;
    static constexpr uint64_t kMaxPixels = uint64_t{4096} * 4096;
    // Files past this are not pictures the game shows.
    static constexpr uint64_t kMaxFileBytes = uint64_t{32} << 20;

    // The format and size the header declares; nothing when the bytes are
    // not a PNG or JPEG header this reads to its size (`error` says why).
    static std::optional<Header> Read(std::span<const uint8_t> bytes, std::string& error);
    // Read, then the bounds above. `error` names the size when it is refused.
    static std::optional<Header> Check(std::span<const uint8_t> bytes, std::string& error);

    // SDL_image's name for the decoder of a format ("PNG", "JPG").
    static const char* DecoderName(Format format);

    // The size an SVG document's root element declares (its width and height,
    // else its viewBox), in pixels at 96 dpi, checked against the bounds
    // above: the vector decoder rasterises a picture at that size when asked
    // for its natural one. True when within (or when it declares none);
    // false with `error` naming the size.
    static bool SvgSizeWithin(std::string_view text, std::string& error);
};

}  // namespace engine
