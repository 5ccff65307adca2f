// Reads the pictures of a local video file one at a time (demuxing and
// decoding with FFmpeg) and converts the one on show to RGBA; decodes the
// first audio track to PCM in one go. Knows nothing of the engine, so it can
// be driven from any loop; every failure comes back as a readable message.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine::media {

// Largest picture side accepted; bigger streams are refused before any
// frame memory is allocated for them.
inline constexpr int kMaxVideoSide = 4096;

enum class PcmFormat { S16, F32 };

class VideoDecoder {
public:
    enum class Result { Picture, End, Error };

    VideoDecoder();
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens `path` (a plain local path). False with `error` set when the
    // file is missing, not a video, or has a picture stream we cannot decode.
    bool Open(const std::string& path, std::string& error);
    // Opens the file and decodes its first picture: true when the player
    // would show something. Anything else (missing, not a video, a stream
    // that fails at the first picture) is false with the reason in `error`.
    static bool Probe(const std::string& path, std::string& error);
    void Close();
    bool isOpen() const { return m_format != nullptr; }

    int width() const { return m_width; }
    int height() const { return m_height; }
    double frameRate() const { return m_frameRate; }     // 0 when the file does not say
    double length() const { return m_length; }           // seconds; 0 when unknown
    int64_t frameCount() const { return m_frameCount; }  // 0 when unknown
    bool hasAudio() const { return m_audioStream >= 0; }

    // Decodes the next picture into the pending slot; `seconds` is its time
    // from the start of the stream.
    Result DecodeNext(double& seconds, std::string& error);
    // The pending picture becomes the one on show.
    void PromotePending();
    // RGBA of the picture on show (row-major, 4 bytes a pixel). Sets its size;
    // false (with `error`) if it cannot be converted.
    bool ConvertShown(std::vector<uint8_t>& rgba, int& w, int& h, std::string& error);
    // Back to the first picture.
    bool Rewind(std::string& error);

    // Decodes the whole first audio track, resampled to interleaved PCM of the
    // given rate and channel count, stopping after `maxSeconds`. Uses its own
    // reader, so the picture position is untouched. `truncated` tells whether
    // the cap cut it short.
    bool DecodeAudio(int rate, int channels, PcmFormat format, double maxSeconds, std::vector<uint8_t>& pcm,
                     bool& truncated, std::string& error) const;

private:
    double SecondsOf(const AVFrame* f);

    std::string m_path;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_codec = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_pending = nullptr;
    AVFrame* m_shown = nullptr;
    SwsContext* m_sws = nullptr;
    int m_videoStream = -1;
    int m_audioStream = -1;
    int m_width = 0, m_height = 0;
    double m_frameRate = 0, m_length = 0;
    int64_t m_frameCount = 0;
    int64_t m_startPts = 0;
    double m_lastSeconds = -1;
    bool m_draining = false;
};

}  // namespace engine::media
