// Writes tiny test videos with FFmpeg's own encoders: solid-colour pictures
// at a chosen rate in an AVI file, optionally with a sine-tone sound track,
// so the player's tests need no media files on disk.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace mediatest {

// Fills one packed RGB buffer per colour, converts it to the encoder's pixel format and pushes it
// through FFmpeg's encode and mux calls into an AVI file. VideoWriter::Write drives the order:
// streams and encoders are set up first, then the header, the pictures, the optional sound and
// last the trailer. Encode is the shared step that turns a frame into packets for either stream.
// The FFmpeg objects live in members, so a return halfway through Write leaves them to Cleanup,
// which the destructor runs.
struct Rgb {
    uint8_t r, g, b;
};

// The first picture encoder this FFmpeg build has among the ones the test
// videos use; null if none.
inline const AVCodec* PictureEncoder() {
    // MPEG-4 is tried first, MJPEG only when that encoder is absent.
    for (AVCodecID id : {AV_CODEC_ID_MPEG4, AV_CODEC_ID_MJPEG})
        if (const AVCodec* c = avcodec_find_encoder(id)) return c;
    return nullptr;
}

class VideoWriter {
public:
    ~VideoWriter() { Cleanup(); }

    // One picture per colour at `fps`; a 440 Hz tone of the same length when
    // `withSound`. Returns false (with `error`) if anything fails.
    bool Write(const std::string& path, const std::vector<Rgb>& colours, int fps, bool withSound, std::string& error,
               int width = 64, int height = 48) {
        const AVCodec* venc = PictureEncoder();
        if (!venc) return Err(error, "no picture encoder");
        // The muxer is chosen by name, so the extension of `path` has no say in the format.
        if (avformat_alloc_output_context2(&m_out, nullptr, "avi", path.c_str()) < 0 || !m_out)
            return Err(error, "no AVI muxer");

        m_vst = avformat_new_stream(m_out, nullptr);
        m_video = avcodec_alloc_context3(venc);
        if (!m_vst || !m_video) return Err(error, "alloc video");
        m_video->width = width;
        m_video->height = height;
        m_video->time_base = AVRational{1, fps};
        m_video->framerate = AVRational{fps, 1};
        // With a group size of 1 each picture is a key frame, and without B-frames packets leave
        // in display order, so a picture's colour does not depend on its neighbours.
        m_video->gop_size = 1;
        m_video->max_b_frames = 0;
        // Takes the first format the encoder lists; YUV 4:2:0 is the fallback when it lists none.
        m_video->pix_fmt = venc->pix_fmts ? venc->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        // Fixed quantiser 2 instead of a bit rate: little compression loss, so decoded colours
        // stay close to the ones asked for.
        m_video->flags |= AV_CODEC_FLAG_QSCALE;
        m_video->global_quality = FF_QP2LAMBDA * 2;
        // Some containers keep the codec header in the file header, not in the packets. The
        // encoder must know this before avcodec_open2.
        if (m_out->oformat->flags & AVFMT_GLOBALHEADER) m_video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_video, venc, nullptr) < 0) return Err(error, "open video encoder");
        avcodec_parameters_from_context(m_vst->codecpar, m_video);
        m_vst->time_base = m_video->time_base;

        const int sampleRate = 22050;
        if (withSound) {
            const AVCodec* aenc = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
            if (!aenc) return Err(error, "no PCM encoder");
            m_ast = avformat_new_stream(m_out, nullptr);
            m_audio = avcodec_alloc_context3(aenc);
            if (!m_ast || !m_audio) return Err(error, "alloc audio");
            m_audio->sample_fmt = AV_SAMPLE_FMT_S16;
            m_audio->sample_rate = sampleRate;
            av_channel_layout_default(&m_audio->ch_layout, 1);
            // One tick is one sample, so the sound's pts below are plain sample positions.
            m_audio->time_base = AVRational{1, sampleRate};
            if (avcodec_open2(m_audio, aenc, nullptr) < 0) return Err(error, "open audio encoder");
            avcodec_parameters_from_context(m_ast->codecpar, m_audio);
            m_ast->time_base = m_audio->time_base;
        }

        if (avio_open(&m_out->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) return Err(error, "cannot write " + path);
        // The muxer may replace the streams' time bases here, which is why Encode rescales each
        // packet instead of relying on the values set above.
        if (avformat_write_header(m_out, nullptr) < 0) return Err(error, "write header");

        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        m_frame->format = m_video->pix_fmt;
        m_frame->width = width;
        m_frame->height = height;
        if (av_frame_get_buffer(m_frame, 0) < 0) return Err(error, "frame buffer");
        // Source and target sizes are equal, so this only converts colours.
        SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height, m_video->pix_fmt, SWS_BILINEAR,
                                         nullptr, nullptr, nullptr);
        if (!sws) return Err(error, "scaler");
        std::vector<uint8_t> rgb(size_t(width) * size_t(height) * 3);
        for (size_t i = 0; i < colours.size(); ++i) {
            for (size_t p = 0; p < rgb.size(); p += 3) {
                rgb[p] = colours[i].r;
                rgb[p + 1] = colours[i].g;
                rgb[p + 2] = colours[i].b;
            }
            // The encoder may still hold a reference to the previous picture's buffer; writing
            // into it unchecked could change a picture already sent.
            av_frame_make_writable(m_frame);
            const uint8_t* src[1] = {rgb.data()};
            const int stride[1] = {width * 3};
            sws_scale(sws, src, stride, 0, height, m_frame->data, m_frame->linesize);
            // Counted in ticks of 1/fps: at 10 fps picture 3 is shown at 0.3 s.
            m_frame->pts = int64_t(i);
            if (!Encode(m_video, m_vst, m_frame)) {
                // The scaler is a local that Cleanup does not know, so it is freed by hand on this
                // path.
                sws_freeContext(sws);
                return Err(error, "encode picture");
            }
        }
        sws_freeContext(sws);
        // A null frame drains pictures the encoder still holds; they must be in the file before
        // the trailer.
        if (!Encode(m_video, m_vst, nullptr)) return Err(error, "flush pictures");

        if (withSound) {
            // Five colours at 10 fps last 0.5 s, which gives 11025 samples: ten chunks of 1024 and
            // a last one of 785.
            const int total = int(double(colours.size()) / fps * sampleRate);
            const int chunk = 1024;
            AVFrame* af = av_frame_alloc();
            for (int at = 0; at < total; at += chunk) {
                // The fields are set again each round because av_frame_unref clears them along
                // with the buffer.
                af->format = AV_SAMPLE_FMT_S16;
                af->sample_rate = sampleRate;
                av_channel_layout_default(&af->ch_layout, 1);
                af->nb_samples = std::min(chunk, total - at);
                if (av_frame_get_buffer(af, 0) < 0) break;
                auto* s = reinterpret_cast<int16_t*>(af->data[0]);
                // The phase uses the absolute position at + k, so the tone runs on without a click
                // between chunks.
                for (int k = 0; k < af->nb_samples; ++k)
                    s[k] = int16_t(8000 * std::sin(2 * M_PI * 440.0 * (at + k) / sampleRate));
                af->pts = at;
                const bool ok = Encode(m_audio, m_ast, af);
                av_frame_unref(af);
                if (!ok) break;
            }
            av_frame_free(&af);
            Encode(m_audio, m_ast, nullptr);
        }
        if (av_write_trailer(m_out) < 0) return Err(error, "write trailer");
        Cleanup();
        return true;
    }

private:
    // Sends one frame, then collects packets until the encoder wants more input (EAGAIN) or is
    // fully drained (EOF); both count as success. A null frame starts the draining.
    bool Encode(AVCodecContext* ctx, AVStream* st, AVFrame* frame) {
        if (avcodec_send_frame(ctx, frame) < 0) return false;
        for (;;) {
            const int rc = avcodec_receive_packet(ctx, m_packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
            if (rc < 0) return false;
            av_packet_rescale_ts(m_packet, ctx->time_base, st->time_base);
            m_packet->stream_index = st->index;
            // Takes over the packet's data and leaves m_packet blank for the next round. It also
            // orders packets by time, so sound may be encoded after the pictures.
            if (av_interleaved_write_frame(m_out, m_packet) < 0) return false;
        }
    }

    static bool Err(std::string& error, const std::string& what) {
        error = what;
        return false;
    }

    // The free calls accept null and reset their pointers, so running this again from the
    // destructor after a successful Write does nothing. The file is closed before the context that
    // holds its handle is freed.
    void Cleanup() {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_video);
        avcodec_free_context(&m_audio);
        if (m_out) {
            if (m_out->pb) avio_closep(&m_out->pb);
            avformat_free_context(m_out);
            m_out = nullptr;
        }
    }

    AVFormatContext* m_out = nullptr;
    AVCodecContext* m_video = nullptr;
    AVCodecContext* m_audio = nullptr;
    // Both streams belong to m_out and are freed with it.
    AVStream* m_vst = nullptr;
    AVStream* m_ast = nullptr;
    AVFrame* m_frame = nullptr;
    AVPacket* m_packet = nullptr;
};

}  // namespace mediatest
