// libFuzzer target for pictures that come from outside the game (campaign
// creatives): the header probes that bound a picture's size (bitmap headers,
// an SVG's declared size), then SDL_image's
// decoder on whatever the probe lets through, as the texture cache does.
// Every refusal must say why; the allocation limit of the run catches a
// decoder that allocates more than a picture within the bound needs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/gfx/render/ImageProbe.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    // The same bytes as an SVG document: its declared size is read before
    // the vector decoder rasterises it.
    if (!engine::ImageProbe::SvgSizeWithin({reinterpret_cast<const char*>(data), size}, error) && error.empty())
        std::abort();
    error.clear();
    const auto header = engine::ImageProbe::Check({data, size}, error);
    if (!header) {
        if (error.empty()) std::abort();  // every refusal says why
        return 0;
    }
    if (header->width > engine::ImageProbe::kMaxSide || header->height > engine::ImageProbe::kMaxSide) std::abort();
    SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* surface = IMG_LoadTyped_RW(rw, 1, engine::ImageProbe::DecoderName(header->format));
    // A decoder that disagrees with the header is refused by the cache; here
    // only its crashes and allocations count.
    if (surface) SDL_FreeSurface(surface);
    return 0;
}
