// FFmpeg demuxing, decoding and conversion behind VideoDecoder. Only the
// "file" protocol is allowed: a container that points elsewhere (playlists,
// references) cannot make the game open network addresses or other
// protocols.
#include "engine/media/VideoDecoder.h"

// The browser build has no FFmpeg: VideoDecoderWeb.cpp stands in.
#ifndef __EMSCRIPTEN__

#include <dlfcn.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace engine::media {

namespace {

// FFmpeg is opened on the first video, not when the game starts: its
// libraries are a fifth of the start-up's library loading and most sessions
// never play a video. They are the ones the build was compiled against (the
// major version names the ABI); when they are missing, every video is
// refused with the reason and the creatives that need one are not offered.
#define TOLLWAY_FFMPEG_FUNCTIONS(X)           \
    X(avutil, av_channel_layout_copy)         \
    X(avutil, av_channel_layout_default)      \
    X(avutil, av_channel_layout_uninit)       \
    X(avutil, av_dict_free)                   \
    X(avutil, av_dict_set)                    \
    X(avutil, av_frame_alloc)                 \
    X(avutil, av_frame_free)                  \
    X(avutil, av_frame_move_ref)              \
    X(avutil, av_frame_unref)                 \
    X(avutil, av_get_pix_fmt_name)            \
    X(avutil, av_log_set_level)               \
    X(avutil, av_strerror)                    \
    X(avcodec, av_packet_alloc)               \
    X(avcodec, av_packet_free)                \
    X(avcodec, av_packet_unref)               \
    X(avcodec, avcodec_alloc_context3)        \
    X(avcodec, avcodec_find_decoder)          \
    X(avcodec, avcodec_flush_buffers)         \
    X(avcodec, avcodec_free_context)          \
    X(avcodec, avcodec_get_name)              \
    X(avcodec, avcodec_open2)                 \
    X(avcodec, avcodec_parameters_to_context) \
    X(avcodec, avcodec_receive_frame)         \
    X(avcodec, avcodec_send_packet)           \
    X(avformat, av_find_best_stream)          \
    X(avformat, av_read_frame)                \
    X(avformat, av_seek_frame)                \
    X(avformat, avformat_close_input)         \
    X(avformat, avformat_find_stream_info)    \
    X(avformat, avformat_open_input)          \
    X(avformat, avio_feof)                    \
    X(swresample, swr_alloc_set_opts2)        \
    X(swresample, swr_convert)                \
    X(swresample, swr_free)                   \
    X(swresample, swr_get_out_samples)        \
    X(swresample, swr_init)                   \
    X(swscale, sws_freeContext)               \
    X(swscale, sws_getCachedContext)          \
    X(swscale, sws_scale)

// Loads FFmpeg at run time into a table of function pointers and uses it to demux, decode and
// convert one video file. LoadFfmpeg must succeed before a call goes through Ff(), so Open runs it
// first. After that DecodeNext fills m_pending, PromotePending moves the picture to m_shown and
// ConvertShown turns it into RGBA, while Rewind starts the stream over. DecodeAudio opens the file
// a second time with its own demuxer and decoder, so it leaves the picture position alone.
struct FfmpegApi {
#define TOLLWAY_FFMPEG_POINTER(lib, fn) decltype(&::fn) fn = nullptr;
    // Each list entry becomes a null pointer with the type of the header's declaration, so calls
    // through the table are type-checked. The same list drives the lookup in LoadFfmpegOnce, which
    // keeps declaring and resolving in step.
    TOLLWAY_FFMPEG_FUNCTIONS(TOLLWAY_FFMPEG_POINTER)
#undef TOLLWAY_FFMPEG_POINTER
};

// Written inside the call_once of LoadFfmpeg and only read afterwards.
FfmpegApi g_ffmpeg;
std::string g_ffmpegError;  // empty once loaded

// In dependency order, so each finds the ones below it already mapped.
struct FfmpegLibrary {
    const char* name;
    int major;
    // Stays open once loaded, because the pointers in g_ffmpeg lead into the library.
    void* handle = nullptr;
};
FfmpegLibrary g_libraries[] = {
    {"avutil", LIBAVUTIL_VERSION_MAJOR},   {"swresample", LIBSWRESAMPLE_VERSION_MAJOR},
    {"avcodec", LIBAVCODEC_VERSION_MAJOR}, {"avformat", LIBAVFORMAT_VERSION_MAJOR},
    {"swscale", LIBSWSCALE_VERSION_MAJOR},
};

// The library names in the function list must match an entry of g_libraries; another name gives
// null.
void* HandleOf(const char* lib) {
    for (const auto& l : g_libraries)
        if (std::strcmp(l.name, lib) == 0) return l.handle;
    return nullptr;
}

// Returns an empty string on success, otherwise the reason. All libraries are opened before the
// first function is looked up.
std::string LoadFfmpegOnce() {
    for (auto& lib : g_libraries) {
        // A major version of 58 for avutil, for example, gives libavutil.so.58.
        const std::string file = "lib" + std::string(lib.name) + ".so." + std::to_string(lib.major);
        // RTLD_NOW makes unresolved functions fail here instead of at a later call; RTLD_LOCAL
        // keeps the library's symbols out of the global lookup.
        lib.handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.handle) {
            // dlerror clears its message when read, so it is called once and the result kept.
            const char* why = dlerror();
            return "video playback is unavailable: " + (why ? std::string(why) : file + " cannot be loaded");
        }
    }
// Returns from LoadFfmpegOnce at the first function that is not found, which leaves the table
// partly filled; LoadFfmpeg then resets it.
#define TOLLWAY_FFMPEG_RESOLVE(lib, fn)                                          \
    g_ffmpeg.fn = reinterpret_cast<decltype(&::fn)>(dlsym(HandleOf(#lib), #fn)); \
    if (!g_ffmpeg.fn) return "video playback is unavailable: lib" #lib " has no " #fn;
    TOLLWAY_FFMPEG_FUNCTIONS(TOLLWAY_FFMPEG_RESOLVE)
#undef TOLLWAY_FFMPEG_RESOLVE
    // Its chatter about files it probes stays off the console; what went wrong
    // comes back in our own messages.
    g_ffmpeg.av_log_set_level(AV_LOG_ERROR);
    return {};
}

// True once the libraries are in; the reason they are not otherwise. A
// failure is final for the session (nothing is retried frame by frame).
bool LoadFfmpeg(std::string& error) {
    static std::once_flag once;
    static bool loaded = false;
    // Threads arriving during the first load wait here until it has finished, so they read a
    // settled `loaded`.
    std::call_once(once, [] {
        g_ffmpegError = LoadFfmpegOnce();
        loaded = g_ffmpegError.empty();
        if (!loaded) g_ffmpeg = {};
    });
    // Later calls after a failure get the same stored reason again.
    if (!loaded) error = g_ffmpegError;
    return loaded;
}

const FfmpegApi& Ff() { return g_ffmpeg; }

std::string AvError(int code) {
    char buf[AV_ERROR_MAX_STRING_SIZE] = {};
    Ff().av_strerror(code, buf, sizeof buf);
    return buf;
}

// Opens a file for reading with only local files allowed.
int OpenLocal(AVFormatContext** ctx, const std::string& path);

int OpenLocal(AVFormatContext** ctx, const std::string& path) {
    AVDictionary* opts = nullptr;
    // The whitelist must be set before the open call, since the container is already probed there.
    Ff().av_dict_set(&opts, "protocol_whitelist", "file", 0);
    // `*ctx` must be null on entry so that FFmpeg allocates the context; on failure it frees it
    // itself.
    const int rc = Ff().avformat_open_input(ctx, path.c_str(), nullptr, &opts);
    // The open call leaves the options it did not use in the dictionary, so it is freed whether or
    // not the open succeeded.
    Ff().av_dict_free(&opts);
    return rc;
}

// This and the deleters below let unique_ptr own FFmpeg objects. The free functions take the
// address of a pointer and null it, which here only touches the by-value parameter.
struct FormatCloser {
    void operator()(AVFormatContext* f) const { Ff().avformat_close_input(&f); }
};
struct CodecCloser {
    void operator()(AVCodecContext* c) const { Ff().avcodec_free_context(&c); }
};
struct FrameCloser {
    void operator()(AVFrame* f) const { Ff().av_frame_free(&f); }
};
struct PacketCloser {
    void operator()(AVPacket* p) const { Ff().av_packet_free(&p); }
};
struct SwrCloser {
    void operator()(SwrContext* s) const { Ff().swr_free(&s); }
};

// Opens the decoder of one stream; null with `error` set on failure.
AVCodecContext* OpenDecoder(AVFormatContext* fmt, int stream, const std::string& path, std::string& error) {
    const AVCodecParameters* par = fmt->streams[stream]->codecpar;
    const AVCodec* codec = Ff().avcodec_find_decoder(par->codec_id);
    if (!codec) {
        error = "No decoder for the " + std::string(Ff().avcodec_get_name(par->codec_id)) + " stream of " + path;
        return nullptr;
    }
    AVCodecContext* ctx = Ff().avcodec_alloc_context3(codec);
    if (!ctx) {
        error = "Out of memory opening " + path;
        return nullptr;
    }
    // Copies size, format and codec setup data from the container into the context; the decoder
    // needs them before avcodec_open2.
    int rc = Ff().avcodec_parameters_to_context(ctx, par);
    if (rc >= 0) {
        ctx->thread_count = 1;  // decoded on the game's thread, frame by frame
        // Tells the decoder the unit of the packet time stamps.
        ctx->pkt_timebase = fmt->streams[stream]->time_base;
        rc = Ff().avcodec_open2(ctx, codec, nullptr);
    }
    if (rc < 0) {
        error = "Cannot open the " + std::string(codec->name) + " decoder for " + path + ": " + AvError(rc);
        // Freed here on failure, so the caller owns a context only when the result is not null.
        Ff().avcodec_free_context(&ctx);
        return nullptr;
    }
    return ctx;
}

}  // namespace

VideoDecoder::VideoDecoder() = default;

VideoDecoder::~VideoDecoder() { Close(); }

// Returns the decoder to its unopened state and can be called repeatedly, because the freed
// members end up null. m_path is kept.
void VideoDecoder::Close() {
    // Nothing to free unless a file was opened, and then the libraries are in.
    if (m_sws || m_pending || m_shown || m_packet || m_codec || m_format) {
        Ff().sws_freeContext(m_sws);
        // sws_freeContext takes the pointer by value, so it has to be nulled by hand; the calls
        // below null theirs through the address.
        m_sws = nullptr;
        Ff().av_frame_free(&m_pending);
        Ff().av_frame_free(&m_shown);
        Ff().av_packet_free(&m_packet);
        Ff().avcodec_free_context(&m_codec);
        if (m_format) Ff().avformat_close_input(&m_format);
    }
    m_videoStream = m_audioStream = -1;
    m_width = m_height = 0;
    m_frameRate = m_length = 0;
    m_frameCount = 0;
    m_startPts = 0;
    // -1 means that no picture has been timed yet, which SecondsOf relies on.
    m_lastSeconds = -1;
    m_draining = false;
}

// Decodes one picture as well as opening the file, so a file with readable headers but undecodable
// content is refused too. The local decoder closes itself on every return.
bool VideoDecoder::Probe(const std::string& path, std::string& error) {
    VideoDecoder decoder;
    if (!decoder.Open(path, error)) return false;
    double seconds = 0;
    switch (decoder.DecodeNext(seconds, error)) {
        case Result::Picture: return true;
        case Result::End: error = "no picture in " + path; return false;
        case Result::Error: break;
    }
    if (error.empty()) error = "cannot decode " + path;
    return false;
}

// Closes the previous file first, so one decoder can be reused. Failures after the demuxer is open
// go through Close, so no half-open state remains.
bool VideoDecoder::Open(const std::string& path, std::string& error) {
    Close();
    m_path = path;
    if (!LoadFfmpeg(error)) return false;
    std::error_code ec;
    // The error_code overload reports a bad path as false instead of throwing; a directory is
    // refused as well.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "Video file not found: " + path;
        return false;
    }
    int rc = OpenLocal(&m_format, path);
    if (rc < 0) {
        m_format = nullptr;
        error = "Cannot open video " + path + ": " + AvError(rc);
        return false;
    }
    // Reads ahead into the file to fill in stream details that the header may lack, so it must
    // come before the stream choice and the size check.
    rc = Ff().avformat_find_stream_info(m_format, nullptr);
    if (rc < 0) {
        error = "Cannot read the streams of " + path + ": " + AvError(rc);
        Close();
        return false;
    }
    m_videoStream = Ff().av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m_videoStream < 0) {
        error = "No picture stream in " + path;
        Close();
        return false;
    }
    // Passing the picture stream as the related one prefers sound from the same program. A file
    // without sound still opens, with m_audioStream at -1.
    const int audio = Ff().av_find_best_stream(m_format, AVMEDIA_TYPE_AUDIO, -1, m_videoStream, nullptr, 0);
    m_audioStream = audio >= 0 ? audio : -1;
    const AVStream* vs = m_format->streams[m_videoStream];
    const AVCodecParameters* par = vs->codecpar;
    // Checks the size the container declares before a decoder is opened; DecodeNext checks each
    // decoded picture again, since the size can differ there.
    if (par->width <= 0 || par->height <= 0 || par->width > kMaxVideoSide || par->height > kMaxVideoSide) {
        error = "Unsupported picture size " + std::to_string(par->width) + "x" + std::to_string(par->height) + " in " +
                path;
        Close();
        return false;
    }
    m_codec = OpenDecoder(m_format, m_videoStream, path, error);
    if (!m_codec) {
        Close();
        return false;
    }
    // Only the picture stream (and nothing else) is read from here on.
    for (unsigned i = 0; i < m_format->nb_streams; ++i)
        m_format->streams[i]->discard = int(i) == m_videoStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    // The packet and both frames are allocated once and reused. Two frames let the next picture be
    // decoded while the shown one stays available for conversion.
    m_packet = Ff().av_packet_alloc();
    m_pending = Ff().av_frame_alloc();
    m_shown = Ff().av_frame_alloc();
    if (!m_packet || !m_pending || !m_shown) {
        error = "Out of memory opening " + path;
        Close();
        return false;
    }
    m_width = par->width;
    m_height = par->height;
    // Prefers the average rate and falls back to r_frame_rate. 30000/1001 becomes about 29.97; an
    // unusable rate becomes 0, meaning unknown.
    const AVRational rate = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
    m_frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0.0;
    // SecondsOf subtracts this offset, so a stream whose first stamp is not zero still starts at 0
    // seconds.
    m_startPts = vs->start_time != AV_NOPTS_VALUE ? vs->start_time : 0;
    // The stream's own duration comes first, in its time base: 900000 ticks of 1/90000 are 10
    // seconds. The container's duration counts in AV_TIME_BASE units; with neither, the length
    // stays 0.
    if (vs->duration != AV_NOPTS_VALUE && vs->duration > 0)
        m_length = double(vs->duration) * av_q2d(vs->time_base);
    else if (m_format->duration != AV_NOPTS_VALUE && m_format->duration > 0)
        m_length = double(m_format->duration) / AV_TIME_BASE;
    // Without a stored count it is estimated by rounding: 2.5 s at 29.97 gives 74.9, so 75. It is
    // 0 when the rate or the length is unknown.
    m_frameCount = vs->nb_frames > 0 ? vs->nb_frames : (m_frameRate > 0 ? int64_t(m_length * m_frameRate + 0.5) : 0);
    return true;
}

// Updates m_lastSeconds, so it must run once per decoded picture, in decoding order.
double VideoDecoder::SecondsOf(const AVFrame* f) {
    const AVStream* vs = m_format->streams[m_videoStream];
    double s;
    if (f->best_effort_timestamp != AV_NOPTS_VALUE) {
        // With a time base of 1/90000 and a start of 3000, a stamp of 93000 gives 1.0 second.
        s = double(f->best_effort_timestamp - m_startPts) * av_q2d(vs->time_base);
    } else {
        // No stamp: one frame after the last one.
        s = m_lastSeconds < 0 ? 0.0 : m_lastSeconds + (m_frameRate > 0 ? 1.0 / m_frameRate : 1.0 / 30.0);
    }
    // Stamps never go backwards, whatever the file claims.
    if (s < m_lastSeconds) s = m_lastSeconds;
    // Serves the next call both as a lower bound and as the base for a picture without a stamp: at
    // 25 pictures a second, 2.00 is followed by 2.04.
    m_lastSeconds = s;
    return s;
}

// Asks the decoder for a picture first and feeds it a packet only when it wants more input,
// because one packet may yield no picture or several.
VideoDecoder::Result VideoDecoder::DecodeNext(double& seconds, std::string& error) {
    if (!m_format) {
        error = "No video is open";
        return Result::Error;
    }
    // Drops the previous picture if PromotePending did not take it; after a promotion the frame is
    // already empty.
    Ff().av_frame_unref(m_pending);
    for (;;) {
        int rc = Ff().avcodec_receive_frame(m_codec, m_pending);
        if (rc == 0) {
            if (m_pending->width <= 0 || m_pending->height <= 0 || m_pending->width > kMaxVideoSide ||
                m_pending->height > kMaxVideoSide) {
                error = "Unsupported picture size in " + m_path;
                return Result::Error;
            }
            seconds = SecondsOf(m_pending);
            return Result::Picture;
        }
        if (rc == AVERROR_EOF) return Result::End;
        // EAGAIN only means that the decoder needs another packet; other codes are real failures.
        if (rc != AVERROR(EAGAIN)) {
            error = "Decoding " + m_path + " failed: " + AvError(rc);
            return Result::Error;
        }
        // No input is left to give once draining has begun, so a decoder asking for more has
        // reached the end.
        if (m_draining) return Result::End;
        rc = Ff().av_read_frame(m_format, m_packet);
        // A read error at the physical end of the file counts as a normal end, so a file that is
        // cut short plays as far as it goes.
        if (rc == AVERROR_EOF || (rc < 0 && Ff().avio_feof(m_format->pb))) {
            // Flush what the decoder still holds.
            m_draining = true;
            // A null packet starts draining: pictures the decoder held back for reordering come
            // out in the following rounds.
            Ff().avcodec_send_packet(m_codec, nullptr);
            continue;
        }
        if (rc < 0) {
            error = "Reading " + m_path + " failed: " + AvError(rc);
            return Result::Error;
        }
        if (m_packet->stream_index == m_videoStream) {
            rc = Ff().avcodec_send_packet(m_codec, m_packet);
            // A damaged packet is skipped, as players do; the next key frame
            // picks the picture up again.
            if (rc < 0 && rc != AVERROR(EAGAIN) && rc != AVERROR_INVALIDDATA) {
                Ff().av_packet_unref(m_packet);
                error = "Decoding " + m_path + " failed: " + AvError(rc);
                return Result::Error;
            }
        }
        // The packet is reused for each read, so its data is released whether or not it belonged
        // to the picture stream.
        Ff().av_packet_unref(m_packet);
    }
}

void VideoDecoder::PromotePending() {
    // An empty buf[0] means no picture is waiting, and the shown one is then kept.
    if (!m_pending || !m_pending->buf[0]) return;
    // av_frame_move_ref overwrites its destination without releasing it, so the old picture must
    // go first or its buffers would leak. The move hands over references and copies no pixels.
    Ff().av_frame_unref(m_shown);
    Ff().av_frame_move_ref(m_shown, m_pending);
}

bool VideoDecoder::ConvertShown(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error) {
    if (!m_shown || !m_shown->buf[0]) {
        error = "No picture decoded yet";
        return false;
    }
    // The size comes from the frame and not from m_width and m_height, since a stream may change
    // size midway.
    w = m_shown->width;
    h = m_shown->height;
    // Returns the same context while size and format are unchanged, otherwise frees it and makes a
    // new one; the result must therefore replace m_sws.
    m_sws = Ff().sws_getCachedContext(m_sws, w, h, AVPixelFormat(m_shown->format), w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR,
                                      nullptr, nullptr, nullptr);
    if (!m_sws) {
        error = "Cannot convert the pictures of " + m_path + " (" +
                std::string(Ff().av_get_pix_fmt_name(AVPixelFormat(m_shown->format))
                                ? Ff().av_get_pix_fmt_name(AVPixelFormat(m_shown->format))
                                : "unknown format") +
                ")";
        return false;
    }
    // The scaler's vector code may store past the last pixel of the picture
    // (seen with 360-pixel rows); give it room, then drop the room again (the
    // vector keeps its capacity, so later pictures write into owned memory).
    const size_t bytes = size_t(w) * size_t(h) * 4;
    // A 360 x 640 picture needs 921600 bytes and gets 1440 + 64 more during the conversion.
    rgba.resize(bytes + size_t(w) * 4 + 64);
    uint8_t* dst[4] = {rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding, so callers can read the result as w * 4 bytes per row.
    const int dstStride[4] = {w * 4, 0, 0, 0};
    const int rows = Ff().sws_scale(m_sws, m_shown->data, m_shown->linesize, 0, h, dst, dstStride);
    rgba.resize(bytes);
    if (rows != h) {
        error = "Converting a picture of " + m_path + " failed";
        return false;
    }
    return true;
}

bool VideoDecoder::Rewind(std::string& error) {
    if (!m_format) {
        error = "No video is open";
        return false;
    }
    // The backward flag picks a key frame at or before the start, from which decoding can begin.
    const int rc = Ff().av_seek_frame(m_format, m_videoStream, m_startPts, AVSEEK_FLAG_BACKWARD);
    if (rc < 0) {
        // Some containers cannot seek; reading them again from the top can.
        const std::string path = m_path;
        // Open assigns m_path, so it is given a separate copy. This route also frees m_shown,
        // whereas a successful seek keeps the shown picture.
        return Open(path, error);
    }
    // Clears pictures left from the old position and ends the drained state; without it a decoder
    // that had reached the end would keep reporting the end.
    Ff().avcodec_flush_buffers(m_codec);
    Ff().av_frame_unref(m_pending);
    // If the old time were kept, SecondsOf would raise every early picture to it: after stopping
    // at 12 s, the restarted ones would all read 12.
    m_lastSeconds = -1;
    m_draining = false;
    return true;
}

bool VideoDecoder::DecodeAudio(int rate, int channels, PcmFormat format, double maxSeconds, std::vector<uint8_t>& pcm,
                               bool& truncated, std::string& error) const {
    pcm.clear();
    truncated = false;
    // Also the case when no video is open, so past this point Open has succeeded and the FFmpeg
    // table is filled.
    if (m_audioStream < 0) {
        error = "No sound track in " + m_path;
        return false;
    }
    AVFormatContext* raw = nullptr;
    int rc = OpenLocal(&raw, m_path);
    if (rc < 0) {
        error = "Cannot open video " + m_path + ": " + AvError(rc);
        return false;
    }
    std::unique_ptr<AVFormatContext, FormatCloser> fmt(raw);
    rc = Ff().avformat_find_stream_info(fmt.get(), nullptr);
    // The stream index comes from the first opening, so it is checked again against this one
    // before use.
    if (rc < 0 || unsigned(m_audioStream) >= fmt->nb_streams ||
        fmt->streams[m_audioStream]->codecpar->codec_type != AVMEDIA_TYPE_AUDIO) {
        error = "Cannot read the sound track of " + m_path;
        return false;
    }
    for (unsigned i = 0; i < fmt->nb_streams; ++i)
        fmt->streams[i]->discard = int(i) == m_audioStream ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
    std::unique_ptr<AVCodecContext, CodecCloser> codec(OpenDecoder(fmt.get(), m_audioStream, m_path, error));
    if (!codec) return false;

    // Some files give only a channel count without a layout; the default layout for that count is
    // used then, with at least one channel.
    AVChannelLayout in{};
    if (codec->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC && codec->ch_layout.nb_channels > 0)
        Ff().av_channel_layout_copy(&in, &codec->ch_layout);
    else
        Ff().av_channel_layout_default(&in, std::max(1, codec->ch_layout.nb_channels));
    AVChannelLayout out{};
    Ff().av_channel_layout_default(&out, channels);
    const AVSampleFormat outFormat = format == PcmFormat::S16 ? AV_SAMPLE_FMT_S16 : AV_SAMPLE_FMT_FLT;
    SwrContext* swrRaw = nullptr;
    rc = Ff().swr_alloc_set_opts2(&swrRaw, &out, outFormat, rate, &in, codec->sample_fmt, codec->sample_rate, 0,
                                  nullptr);
    // The resampler keeps its own copies of the layouts, so these are released before the error
    // check and no return path leaks them.
    Ff().av_channel_layout_uninit(&in);
    Ff().av_channel_layout_uninit(&out);
    std::unique_ptr<SwrContext, SwrCloser> swr(swrRaw);
    if (rc < 0 || !swr || (rc = Ff().swr_init(swr.get())) < 0) {
        error = "Cannot convert the sound of " + m_path + ": " + AvError(rc);
        return false;
    }

    // One sample for every channel: stereo S16 takes 4 bytes, stereo float 8.
    const size_t frameBytes = size_t(channels) * (format == PcmFormat::S16 ? 2 : 4);
    // Cut to whole sample frames before multiplying, so the limit never splits one: 10 s of stereo
    // S16 at 48000 Hz is 1920000 bytes. A negative limit counts as 0.
    const size_t maxBytes = size_t(std::max(0.0, maxSeconds) * rate) * frameBytes;
    std::unique_ptr<AVPacket, PacketCloser> packet(Ff().av_packet_alloc());
    std::unique_ptr<AVFrame, FrameCloser> frame(Ff().av_frame_alloc());
    if (!packet || !frame) {
        error = "Out of memory decoding the sound of " + m_path;
        return false;
    }
    // Appends converted samples; `in` null flushes the resampler.
    auto append = [&](const AVFrame* f) -> bool {
        const int inSamples = f ? f->nb_samples : 0;
        // An upper bound that includes samples still held in the resampler; the buffer grows by it
        // and shrinks to the real count after the conversion.
        const int room = Ff().swr_get_out_samples(swr.get(), inSamples);
        if (room < 0) return false;
        if (room == 0) return true;
        const size_t at = pcm.size();
        pcm.resize(at + size_t(room) * frameBytes);
        uint8_t* dst = pcm.data() + at;
        const int got = Ff().swr_convert(swr.get(), &dst, room,
                                         f ? const_cast<const uint8_t**>(f->extended_data) : nullptr, inSamples);
        if (got < 0) return false;
        pcm.resize(at + size_t(got) * frameBytes);
        // Sound that ends exactly at the limit is reported as truncated too.
        if (pcm.size() >= maxBytes) {
            pcm.resize(maxBytes);
            truncated = true;
        }
        return true;
    };
    bool draining = false;
    while (!truncated) {
        rc = Ff().avcodec_receive_frame(codec.get(), frame.get());
        if (rc == 0) {
            const bool ok = append(frame.get());
            Ff().av_frame_unref(frame.get());
            if (!ok) {
                error = "Converting the sound of " + m_path + " failed";
                return false;
            }
            continue;
        }
        // While draining, a request for more input also ends the loop, since none is left.
        if (rc == AVERROR_EOF || draining) break;
        if (rc != AVERROR(EAGAIN)) {
            error = "Decoding the sound of " + m_path + " failed: " + AvError(rc);
            return false;
        }
        rc = Ff().av_read_frame(fmt.get(), packet.get());
        // Unlike in DecodeNext, any read failure counts as the end, so the sound decoded so far is
        // kept.
        if (rc < 0) {
            draining = true;
            Ff().avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == m_audioStream) Ff().avcodec_send_packet(codec.get(), packet.get());
        Ff().av_packet_unref(packet.get());
    }
    // Rate conversion holds back the last samples until flushed. After a cut the limit is already
    // reached, so they are not needed.
    if (!truncated) append(nullptr);
    return true;
}

}  // namespace engine::media

#endif  // __EMSCRIPTEN__
