// The browser build's video decoder: there is no FFmpeg in the page, so every
// file is refused with a message, and players of a video fail the way they
// do for a broken file.
#include "engine/media/VideoDecoder.h"

#ifdef __EMSCRIPTEN__

namespace engine::media {

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() = default;

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    error = "video is not decoded in the browser build: " + path;
    return false;
}

// Nothing decodes here, so no downloaded video is offered: creatives fall
// back as a broken file does.
bool VideoDecoder::Probe(const std::string& path, std::string& error) {
    error = "video is not decoded in the browser build: " + path;
    return false;
}

void VideoDecoder::Close() {}

VideoDecoder::Result VideoDecoder::DecodeNext(double&, std::string& error) {
    error = "no video open";
    return Result::Error;
}

void VideoDecoder::PromotePending() {}

bool VideoDecoder::ConvertShown(std::vector<uint8_t>&, int&, int&, std::string& error) {
    error = "no video open";
    return false;
}

bool VideoDecoder::Rewind(std::string& error) {
    error = "no video open";
    return false;
}

bool VideoDecoder::DecodeAudio(int, int, PcmFormat, double, std::vector<uint8_t>&, bool&, std::string& error) const {
    error = "video is not decoded in the browser build";
    return false;
}

double VideoDecoder::SecondsOf(const AVFrame*) { return 0; }

}  // namespace engine::media

#endif  // __EMSCRIPTEN__
