// The browser build's video decoder. There is no FFmpeg in the page: the
// browser's own <video> element decodes, and each picture the player asks for
// is the element's current frame, drawn into a canvas and copied out as RGBA.
// The game keeps the clock (pictures come at a steady pace in the player's
// time, the end is the file's length in that time), so a creative's flow
// (close button, end, reward) runs as it does on the desktop; the element is
// only kept near that clock.
//
// Until the element shows its first frame, and for good when it cannot play
// the file (a codec the browser lacks, a load error, nothing after a few
// seconds), the picture is a still made from the game's own video art: the
// creative's screen and buttons stay, and it ends after the file's length.
//
// Creatives play muted: browsers let only muted media start without a touch,
// and the game's mute button drives the game's sound, not the element's.
#ifdef __EMSCRIPTEN__
// Most of the decoder's fields hold FFmpeg's state on the desktop; this
// build leaves them unused.
#pragma clang diagnostic ignored "-Wunused-private-field"
#endif
#include "engine/media/VideoDecoder.h"

#ifdef __EMSCRIPTEN__

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>
#include <emscripten.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"

// clang-format off
// The page's side: one record per open file, keyed by a number.
EM_JS(int, tollway_video_open, (const char* path, const char* mime), {
  var videos = Module.tollwayVideos || (Module.tollwayVideos = { next: 1, all: {} });
  var bytes;
  try { bytes = FS.readFile(UTF8ToString(path)); } catch (e) { return 0; }
  var el = document.createElement("video");
  var rec = { el: el, url: URL.createObjectURL(new Blob([bytes], { type: UTF8ToString(mime) })),
              ready: false, failed: "", started: false, closed: false, canvas: null, ctx: null };
  el.muted = true;
  el.defaultMuted = true;
  el.playsInline = true;
  el.setAttribute("playsinline", "");
  el.setAttribute("muted", "");
  el.preload = "auto";
  el.disablePictureInPicture = true;
  // In the page (some browsers hold back detached media) but out of sight
  // and out of the way of touches: the game draws the pictures.
  el.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;opacity:0;pointer-events:none";
  el.addEventListener("loadeddata", function () { rec.ready = true; });
  el.addEventListener("error", function () {
    var names = ["", "loading was aborted", "a network error", "the browser cannot decode it",
                 "the browser does not support this file"];
    var e = el.error;
    rec.failed = (e && e.message) || (e && names[e.code]) || "the video element failed";
  });
  // Counts the frames the element presents, so a picture is copied only
  // when there is a new one (the game asks more often than most videos change).
  rec.presented = 0;
  if (el.requestVideoFrameCallback) {
    var onFrame = function () {
      rec.presented++;
      if (!rec.closed) el.requestVideoFrameCallback(onFrame);
    };
    el.requestVideoFrameCallback(onFrame);
  }
  el.src = rec.url;
  document.body.appendChild(el);
  var id = videos.next++;
  videos.all[id] = rec;
  return id;
});

// 0 loading, 1 showing frames, 2 failed (reason into `reason`). `out`:
// current time, duration (0 unknown), width, height, ended.
EM_JS(int, tollway_video_state, (int id, double* out, char* reason, int reasonBytes), {
  var rec = Module.tollwayVideos && Module.tollwayVideos.all[id];
  if (!rec) { stringToUTF8("the video was closed", reason, reasonBytes); return 2; }
  var el = rec.el;
  var d = el.duration;
  HEAPF64[(out >> 3) + 0] = el.currentTime || 0;
  HEAPF64[(out >> 3) + 1] = isFinite(d) && d > 0 ? d : 0;
  HEAPF64[(out >> 3) + 2] = el.videoWidth || 0;
  HEAPF64[(out >> 3) + 3] = el.videoHeight || 0;
  HEAPF64[(out >> 3) + 4] = el.ended ? 1 : 0;
  if (rec.failed) { stringToUTF8(rec.failed, reason, reasonBytes); return 2; }
  return rec.ready && el.videoWidth > 0 && el.videoHeight > 0 ? 1 : 0;
});

// Starts the element once, then keeps it within a third of a second of the
// game's time `t` (the game may have paused, or the page been hidden).
EM_JS(void, tollway_video_follow, (int id, double t), {
  var rec = Module.tollwayVideos && Module.tollwayVideos.all[id];
  if (!rec || rec.failed) return;
  var el = rec.el;
  if (!rec.started) {
    rec.started = true;
    var p = el.play();
    if (p && p.catch) p.catch(function (e) {
      if (!rec.closed && !rec.failed) rec.failed = "the browser did not start it (" + (e && e.name) + ")";
    });
    return;
  }
  if (!rec.ready || el.seeking) return;
  var d = el.duration;
  if (isFinite(d) && t >= d) return;
  if (Math.abs(el.currentTime - t) > 0.33) el.currentTime = t;
  if (el.paused && !el.ended) el.play().catch(function () {});
});

EM_JS(void, tollway_video_rewind, (int id), {
  var rec = Module.tollwayVideos && Module.tollwayVideos.all[id];
  if (!rec || rec.failed) return;
  rec.el.currentTime = 0;
  if (rec.started) rec.el.play().catch(function () {});
});

// The element's current frame scaled to w x h, as RGBA into dst: 1, or 2
// when `fresh` is 0 and the element still shows the frame copied last (dst
// is left as it is: reading a canvas back is the costly part).
EM_JS(int, tollway_video_frame, (int id, unsigned char* dst, int w, int h, int fresh), {
  var rec = Module.tollwayVideos && Module.tollwayVideos.all[id];
  if (!rec) return 0;
  var at = rec.el.requestVideoFrameCallback ? rec.presented : rec.el.currentTime;
  if (!fresh && rec.copiedAt === at && rec.canvas && rec.canvas.width === w && rec.canvas.height === h) return 2;
  try {
    if (!rec.canvas) {
      rec.canvas = document.createElement("canvas");
      rec.ctx = rec.canvas.getContext("2d", { willReadFrequently: true });
    }
    if (rec.canvas.width !== w || rec.canvas.height !== h) { rec.canvas.width = w; rec.canvas.height = h; }
    rec.ctx.drawImage(rec.el, 0, 0, w, h);
    HEAPU8.set(rec.ctx.getImageData(0, 0, w, h).data, dst);
    rec.copiedAt = at;
    return 1;
  } catch (e) {
    rec.failed = "its picture cannot be read (" + (e && e.message) + ")";
    return 0;
  }
});

EM_JS(void, tollway_video_close, (int id), {
  var rec = Module.tollwayVideos && Module.tollwayVideos.all[id];
  if (!rec) return;
  rec.closed = true;
  delete Module.tollwayVideos.all[id];
  var el = rec.el;
  el.pause();
  el.removeAttribute("src");
  el.load();
  el.remove();
  URL.revokeObjectURL(rec.url);
});
// clang-format on

// The browser build's open file: the page's video record and what the game
// knows of it. (The header names the FFmpeg context it holds on the desktop;
// this build has no FFmpeg, so the type is this one.)
struct AVFormatContext {
    int id = 0;
    enum class Mode { Loading, Element, Still } mode = Mode::Loading;
    double openedAt = 0;       // ms, the page's clock
    double fileLength = 0;     // seconds the file's header declares, 0 unknown
    double elementLength = 0;  // seconds the element reports, 0 unknown
    bool ended = false;
    bool first = true;  // the next picture is the first
    int videoW = 0, videoH = 0;
    std::vector<uint8_t> still;
    int stillW = 0, stillH = 0;
};

namespace engine::media {

namespace {

using WebVideo = AVFormatContext;

// Pictures are asked for at this pace; each is the element's frame of the time.
constexpr double kPace = 30.0;
// A file that shows no frame this long after it was opened counts as one the
// element cannot play.
constexpr double kLoadSeconds = 3.0;
// The still's length when neither the file nor the element tells one.
constexpr double kStillSeconds = 5.0;
// The still's shape when the file does not tell one: the game's portrait.
constexpr int kStillW = 360, kStillH = 640;

const char* MimeOf(const unsigned char* h, size_t n) {
    if (n >= 8 && std::memcmp(h + 4, "ftyp", 4) == 0) return "video/mp4";
    if (n >= 4 && h[0] == 0x1A && h[1] == 0x45 && h[2] == 0xDF && h[3] == 0xA3) return "video/webm";
    if (n >= 4 && std::memcmp(h, "OggS", 4) == 0) return "video/ogg";
    if (n >= 12 && std::memcmp(h, "RIFF", 4) == 0 && std::memcmp(h + 8, "AVI ", 4) == 0) return "video/x-msvideo";
    return nullptr;
}

bool ReadHead(const std::string& path, std::vector<unsigned char>& bytes, size_t max, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    bytes.resize(max);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(max));
    bytes.resize(size_t(in.gcount()));
    return true;
}

// The last `max` bytes: an MP4 written in one pass keeps its movie header
// at the end.
std::vector<unsigned char> ReadTail(const std::string& path, size_t max) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::vector<unsigned char> bytes;
    if (!in) return bytes;
    const std::streamoff size = in.tellg();
    const std::streamoff from = size > std::streamoff(max) ? size - std::streamoff(max) : 0;
    in.seekg(from);
    bytes.resize(size_t(size - from));
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
    bytes.resize(size_t(in.gcount()));
    return bytes;
}

uint32_t Be32(const unsigned char* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The length an MP4 declares in its movie header, 0 when it is not in the
// bytes given.
double Mp4Length(const std::vector<unsigned char>& b) {
    for (size_t i = 4; i + 4 <= b.size(); ++i) {
        if (std::memcmp(&b[i], "mvhd", 4) != 0) continue;
        const size_t v = i + 4;
        if (v + 32 > b.size()) return 0;
        if (b[v] == 1) {
            const uint32_t scale = Be32(&b[v + 20]);
            const double length = double(uint64_t(Be32(&b[v + 24])) << 32 | Be32(&b[v + 28]));
            return scale ? length / scale : 0;
        }
        const uint32_t scale = Be32(&b[v + 12]);
        return scale ? Be32(&b[v + 16]) / double(scale) : 0;
    }
    return 0;
}

// The picture size of an MP4's first track that has one (its track header's
// 16.16 width and height), false when it is not in the bytes given.
bool Mp4Size(const std::vector<unsigned char>& b, int& w, int& h) {
    for (size_t i = 4; i + 4 <= b.size(); ++i) {
        if (std::memcmp(&b[i], "tkhd", 4) != 0) continue;
        const size_t v = i + 4;
        const size_t at = v + (b[v] == 1 ? 88 : 76);
        if (at + 8 > b.size()) return false;
        const int tw = int(Be32(&b[at]) >> 16), th = int(Be32(&b[at + 4]) >> 16);
        if (tw > 0 && th > 0 && tw <= kMaxVideoSide && th <= kMaxVideoSide) {
            w = tw;
            h = th;
            return true;
        }
    }
    return false;
}

// The game's video art centred on its own dark blue, at the given size.
void MakeStill(WebVideo& s, int w, int h) {
    s.stillW = w;
    s.stillH = h;
    s.still.assign(size_t(w) * size_t(h) * 4, 0);
    for (size_t i = 0; i < s.still.size(); i += 4) {
        s.still[i] = 0x2B;
        s.still[i + 1] = 0x3A;
        s.still[i + 2] = 0x55;
        s.still[i + 3] = 0xFF;
    }
    const int side = std::max(1, std::min(w, h) * 9 / 10);
    const std::string art = Paths::contentPath() + "/art/ads/video.svg";
    SDL_RWops* rw = SDL_RWFromFile(art.c_str(), "rb");
    SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, side, side) : nullptr;
    if (rw) SDL_RWclose(rw);
    SDL_Surface* rgba = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (raw) SDL_FreeSurface(raw);
    if (!rgba) {
        log::Warning("video: the still picture's art " + art + " did not load; the still is plain");
        return;
    }
    const int x0 = (w - rgba->w) / 2, y0 = (h - rgba->h) / 2;
    for (int y = 0; y < rgba->h; ++y) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) {
            const int dx = x0 + x, dy = y0 + y;
            if (dx < 0 || dy < 0 || dx >= w || dy >= h) continue;
            uint8_t* d = &s.still[(size_t(dy) * size_t(w) + size_t(dx)) * 4];
            const uint8_t* p = src + size_t(x) * 4;
            const unsigned a = p[3];
            for (int c = 0; c < 3; ++c) d[c] = uint8_t((p[c] * a + d[c] * (255 - a)) / 255);
        }
    }
    SDL_FreeSurface(rgba);
}

}  // namespace

VideoDecoder::VideoDecoder() = default;
VideoDecoder::~VideoDecoder() { Close(); }

bool VideoDecoder::Probe(const std::string& path, std::string& error) {
    // The element decides asynchronously; here a file is offered when it is a
    // video container at all, and one the element then refuses shows the
    // still.
    std::vector<unsigned char> head;
    if (!ReadHead(path, head, 16, error)) return false;
    if (!MimeOf(head.data(), head.size())) {
        error = path + " is not a video file";
        return false;
    }
    return true;
}

bool VideoDecoder::Open(const std::string& path, std::string& error) {
    Close();
    std::vector<unsigned char> head;
    if (!ReadHead(path, head, 256u << 10, error)) return false;
    const char* mime = MimeOf(head.data(), head.size());
    if (!mime) {
        error = path + " is not a video file";
        return false;
    }
    const int id = tollway_video_open(path.c_str(), mime);
    if (id <= 0) {
        error = "cannot read " + path;
        return false;
    }
    auto* s = new WebVideo;
    s->id = id;
    s->openedAt = emscripten_get_now();
    if (std::strcmp(mime, "video/mp4") == 0) {
        s->fileLength = Mp4Length(head);
        std::vector<unsigned char> tail;
        if (s->fileLength <= 0 || !Mp4Size(head, s->videoW, s->videoH)) tail = ReadTail(path, 256u << 10);
        if (s->fileLength <= 0) s->fileLength = Mp4Length(tail);
        if (s->videoW <= 0) Mp4Size(tail, s->videoW, s->videoH);
    }
    m_format = s;
    m_path = path;
    m_frameRate = kPace;
    m_length = s->fileLength;
    m_frameCount = 0;
    m_audioStream = -1;  // the element plays muted
    m_videoStream = 0;
    m_lastSeconds = -1;
    return true;
}

void VideoDecoder::Close() {
    if (m_format) {
        tollway_video_close(m_format->id);
        delete m_format;
        m_format = nullptr;
    }
    m_width = m_height = 0;
    m_videoStream = m_audioStream = -1;
}

VideoDecoder::Result VideoDecoder::DecodeNext(double& seconds, std::string& error) {
    WebVideo* s = m_format;
    if (!s) {
        error = "no video open";
        return Result::Error;
    }
    const double t = s->first ? 0.0 : m_lastSeconds + 1.0 / kPace;
    double st[5] = {0, 0, 0, 0, 0};
    char reason[256] = "";
    const int state = tollway_video_state(s->id, st, reason, int(sizeof reason));
    if (st[1] > 0) s->elementLength = st[1];
    if (s->mode != WebVideo::Mode::Still) {
        std::string why;
        if (state == 2) why = reason;
        if (state == 1 && (st[2] > kMaxVideoSide || st[3] > kMaxVideoSide)) why = "its picture is larger than allowed";
        if (state == 0 && emscripten_get_now() - s->openedAt > kLoadSeconds * 1000)
            why = "it showed no picture within " + std::to_string(int(kLoadSeconds)) + " s";
        if (!why.empty()) {
            s->mode = WebVideo::Mode::Still;
            log::Warning("video: the browser's video element cannot play " + m_path + " (" + why +
                         "); showing a still picture");
        } else if (state == 1 && s->mode == WebVideo::Mode::Loading) {
            s->mode = WebVideo::Mode::Element;
            s->videoW = int(st[2]);
            s->videoH = int(st[3]);
            log::Info("video: " + m_path + " plays through the browser's video element (" + std::to_string(s->videoW) +
                      "x" + std::to_string(s->videoH) + ")");
        }
    }
    if (!s->first) {
        const double length = s->elementLength > 0                 ? s->elementLength
                              : s->fileLength > 0                  ? s->fileLength
                              : s->mode == WebVideo::Mode::Element ? 0.0
                                                                   : kStillSeconds;
        const bool elementDone = s->mode == WebVideo::Mode::Element && st[4] != 0 && t > st[0] + 1.0 / kPace;
        if ((length > 0 && t >= length) || elementDone) return Result::End;
        tollway_video_follow(s->id, t);
    }
    s->first = false;
    m_lastSeconds = t;
    seconds = t;
    return Result::Picture;
}

void VideoDecoder::PromotePending() {}

bool VideoDecoder::ConvertShown(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) {
    WebVideo* s = m_format;
    if (!s) {
        error = "no video open";
        return false;
    }
    if (s->mode == WebVideo::Mode::Element) {
        w = s->videoW;
        h = s->videoH;
        const size_t bytes = size_t(w) * size_t(h) * 4;
        // The caller's pixels are the ones copied last unless their size says otherwise.
        const int fresh = rgba.size() == bytes && m_width == w && m_height == h ? 0 : 1;
        rgba.resize(bytes);
        if (tollway_video_frame(s->id, rgba.data(), w, h, fresh)) {
            m_width = w;
            m_height = h;
            return true;
        }
        s->mode = WebVideo::Mode::Still;
        log::Warning("video: the picture of " + m_path + " cannot be read from the page; showing a still picture");
    }
    if (s->still.empty()) {
        // The file's own shape when the element told it, the game's otherwise.
        int sw = kStillW, sh = kStillH;
        if (s->videoW > 0 && s->videoH > 0) {
            sw = s->videoW;
            sh = s->videoH;
        }
        MakeStill(*s, sw, sh);
    }
    rgba = s->still;
    w = m_width = s->stillW;
    h = m_height = s->stillH;
    return true;
}

bool VideoDecoder::Rewind(std::string& error) {
    WebVideo* s = m_format;
    if (!s) {
        error = "no video open";
        return false;
    }
    if (s->mode == WebVideo::Mode::Element) tollway_video_rewind(s->id);
    s->first = true;
    m_lastSeconds = -1;
    return true;
}

bool VideoDecoder::DecodeAudio(int, int, PcmFormat, double, std::vector<uint8_t>&, bool&, std::string& error) const {
    error = "a creative's sound is not played in the browser build";
    return false;
}

double VideoDecoder::SecondsOf(const AVFrame*) { return 0; }

}  // namespace engine::media

#endif  // __EMSCRIPTEN__
