// Playback state, picture pacing, texture upload and the sound track of the
// video player.
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/core/Time.h"
#include "engine/fx/AudioDevice.h"
#include "engine/gfx/Graphics.h"
#include "engine/media/VideoDecoder.h"

namespace engine {

namespace {

// Pictures decoded in one frame at most: a slow frame skips ahead over a few
// frames instead of stalling the game to catch up at once.
constexpr int kMaxDecodesPerUpdate = 32;
// Longest sound track kept in memory (five minutes of 44.1 kHz stereo is
// about 50 MB); longer tracks are cut.
constexpr double kMaxAudioSeconds = 300.0;
// In seconds. Picture times and the clock are sums of small steps, so a picture that is due right
// now may miss by a rounding error; this slack lets it count as due.
constexpr double kEpsilon = 1e-6;

// Gives 0 to 15, or -1 for anything but a hex digit; ResolveLocal uses the -1 to tell a real
// percent escape from a stray '%'.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A "file://" URL or a path to a local file; false for any other scheme.
bool ResolveLocal(const std::string& url, std::string& path) {
    std::string p = url;
    size_t schemeEnd = 0;
    while (schemeEnd < p.size() && (std::isalnum(static_cast<unsigned char>(p[schemeEnd])) || p[schemeEnd] == '+' ||
                                    p[schemeEnd] == '-' || p[schemeEnd] == '.'))
        ++schemeEnd;
    // A scheme needs a leading letter and a colon right after the scanned characters.
    // "ads/clip.mp4" stops at the slash and "clip.mp4" runs to the end of the text, so both are
    // taken as paths.
    const bool hasScheme =
        schemeEnd > 0 && schemeEnd < p.size() && p[schemeEnd] == ':' && std::isalpha(static_cast<unsigned char>(p[0]));
    if (hasScheme) {
        std::string scheme = p.substr(0, schemeEnd);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        if (scheme != "file" || p.compare(schemeEnd, 3, "://") != 0) return false;
        std::string rest = p.substr(schemeEnd + 3);
        // Erases 9 of the 10 characters matched, so the slash stays and the rest is still an
        // absolute path.
        if (rest.rfind("localhost/", 0) == 0) rest.erase(0, 9);
        if (rest.empty() || rest[0] != '/') return false;  // another host
        std::string decoded;
        for (size_t i = 0; i < rest.size(); ++i) {
            // Both digits must exist before they are read. "%20" becomes 2 * 16 + 0 = 32, a space,
            // while "%zz" or a "%2" at the very end is copied as it stands.
            if (rest[i] == '%' && i + 2 < rest.size() && HexValue(rest[i + 1]) >= 0 && HexValue(rest[i + 2]) >= 0) {
                decoded += char(HexValue(rest[i + 1]) * 16 + HexValue(rest[i + 2]));
                i += 2;
            } else {
                decoded += rest[i];
            }
        }
        // A decoded "%00" would end the name early wherever it is passed on as a C string, so
        // another file than the one named could be opened.
        if (decoded.find('\0') != std::string::npos) return false;
        path = decoded;
        return true;
    }
    std::filesystem::path fp(p);
    // A relative name is looked up in the content folder first and falls back to the working
    // directory when nothing is there.
    if (fp.is_relative()) {
        std::error_code ec;
        const std::filesystem::path inContent = std::filesystem::path(Paths::contentPath()) / fp;
        fp = std::filesystem::exists(inContent, ec) ? inContent : std::filesystem::absolute(fp, ec);
    }
    // Absolute, so no part of the name can be read as a protocol prefix.
    path = fp.lexically_normal().string();
    return true;
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() {
    // The mixer must let go of the sound before its samples are freed.
    if (m_directChannel >= 0 && m_audio) detail::AudioDevice::Stop(m_directChannel, m_audio->chunk());
}

// Setting the same URL again changes nothing, so a prepared or playing video goes on. A different
// one drops the open file, and the next Play has to prepare anew.
void VideoPlayer::SetUrl(std::string url) {
    if (url == m_url) return;
    Release();
    m_url = std::move(url);
}

// Transparent black outside the picture or before there is one. Release leaves the pixels and
// their size alone, so the last picture can still be read after Stop.
Color VideoPlayer::PixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_pixels.empty()) return Color{0, 0, 0, 0};
    const size_t i = (size_t(y) * size_t(m_width) + size_t(x)) * 4;
    return Color{m_pixels[i] / 255.f, m_pixels[i + 1] / 255.f, m_pixels[i + 2] / 255.f, m_pixels[i + 3] / 255.f};
}

// Releases before it tells the listeners, so a handler finds the player already reset. The decoder
// is gone afterwards: a caller must return at once and not touch m_decoder.
void VideoPlayer::Fail(const std::string& message) {
    log::Error("VideoPlayer: " + message);
    Release();
    errorReceived.Invoke(this, message);
}

// StopAudio comes first because it does nothing once m_audio is empty, which would leave the sound
// running. The URL, the pixels and the texture are kept; a frame of -1 means that no picture has
// been reached.
void VideoPlayer::Release() {
    StopAudio();
    m_decoder.reset();
    m_audio.reset();
    m_prepared = m_playing = m_paused = false;
    m_pendingReady = m_atEnd = false;
    m_frame = -1;
    m_time = m_clock = m_pendingTime = 0;
}

// Does all its work before returning: opens the file, decodes and shows the first picture, then
// loads the whole sound track. The outcome is told through m_prepared and the events, not by a
// return value.
void VideoPlayer::Prepare() {
    if (m_prepared) return;
    Release();
    if (m_url.empty()) {
        Fail("No video file set");
        return;
    }
    if (!ResolveLocal(m_url, m_path)) {
        Fail("Only local video files can be played: " + m_url);
        return;
    }
    // Held locally until a first picture exists, so m_decoder is not set to a decoder that has
    // nothing to show.
    auto decoder = std::make_unique<media::VideoDecoder>();
    std::string error;
    if (!decoder->Open(m_path, error)) {
        Fail(error);
        return;
    }
    double first = 0;
    const media::VideoDecoder::Result r = decoder->DecodeNext(first, error);
    if (r == media::VideoDecoder::Result::Error) {
        Fail(error);
        return;
    }
    if (r == media::VideoDecoder::Result::End) {
        Fail("No picture could be decoded from " + m_path);
        return;
    }
    decoder->PromotePending();
    m_decoder = std::move(decoder);
    m_frameCount = uint64_t(std::max<int64_t>(0, m_decoder->frameCount()));
    m_frameRate = m_decoder->frameRate();
    m_length = m_decoder->length();
    m_hadAudioTrack = m_decoder->hasAudio();
    m_frame = 0;
    // The clock starts at the first picture's own time, so playback does not wait when that time
    // is not zero.
    m_time = m_clock = first;
    // On failure ShowPicture has already called Fail, so there is nothing left to clean up here.
    if (!ShowPicture()) return;
    PrepareAudio();
    // Set before the event, so a handler that calls Play starts playback instead of preparing a
    // second time.
    m_prepared = true;
    prepareCompleted.Invoke(this);
}

void VideoPlayer::Play() {
    if (!m_prepared) {
        Prepare();
        if (!m_prepared) return;
    }
    // Also covers a prepareCompleted handler that called Play during Prepare above: the sound and
    // the started event are not set off twice.
    if (m_playing) return;
    const bool resuming = m_paused;
    // The end can be reached while the last picture is still up. A pause at that moment must
    // resume there and not rewind, hence the test for resuming.
    if (!resuming && m_atEnd && !m_pendingReady) {
        // Played to the end before: start over.
        std::string error;
        if (!m_decoder->Rewind(error)) {
            Fail(error);
            return;
        }
        m_atEnd = false;
        // Advance adds one for each picture it promotes, so the first picture after the rewind
        // becomes frame 0.
        m_frame = -1;
        m_time = m_clock = 0;
    }
    m_playing = true;
    m_paused = false;
    if (resuming)
        PauseAudio(false);
    else
        StartAudio();
    started.Invoke(this);
}

void VideoPlayer::Pause() {
    // A player that is not playing must not be marked as paused, or the next Play would try to
    // resume a sound that was never started.
    if (!m_playing) return;
    m_playing = false;
    m_paused = true;
    PauseAudio(true);
}

void VideoPlayer::Stop() { Release(); }

void VideoPlayer::Start() {
    if (playOnAwake && !m_url.empty()) Play();
}

void VideoPlayer::Update() {
    if (!m_playing) return;
    const double dt = useGameTime ? Time::deltaTime() : Time::unscaledDeltaTime();
    // A negative speed counts as 0: the clock stands still and does not run backwards.
    Advance(dt * std::max(0.f, playbackSpeed));
}

void VideoPlayer::OnDisable() { Pause(); }

void VideoPlayer::OnDestroy() { Release(); }

// Moves the clock, then promotes each picture whose time has come and keeps the first one that
// lies ahead in the pending slot. At 30 pictures a second, from clock 0 with dt 0.1, the pictures
// at 0.033, 0.067 and 0.1 are promoted and the one at 0.133 waits. Only the last promoted one is
// converted and uploaded, as that is all the screen can show.
void VideoPlayer::Advance(double dt) {
    m_clock += dt;
    bool changed = false;
    // When the cap is hit the clock keeps its lead, so the next update goes on catching up from
    // there.
    for (int guard = 0; guard < kMaxDecodesPerUpdate; ++guard) {
        // A picture left waiting by an earlier update is tested again; decoding now would
        // overwrite it.
        if (!m_pendingReady && !m_atEnd) {
            std::string error;
            double seconds = 0;
            const media::VideoDecoder::Result r = m_decoder->DecodeNext(seconds, error);
            if (r == media::VideoDecoder::Result::Error) {
                Fail(error);
                return;
            }
            if (r == media::VideoDecoder::Result::End) {
                m_atEnd = true;
            } else {
                m_pendingReady = true;
                m_pendingTime = seconds;
            }
        }
        if (m_pendingReady) {
            if (m_pendingTime > m_clock + kEpsilon) break;
            m_decoder->PromotePending();
            m_pendingReady = false;
            m_time = m_pendingTime;
            ++m_frame;
            changed = true;
            continue;
        }
        // No pictures left: the last one stays up for its own duration.
        const double frameDuration = m_frameRate > 0 ? 1.0 / m_frameRate : 1.0 / 30.0;
        // With the last picture at 4.9 s and 10 pictures a second, the end is at 5.0 s. Without a
        // known rate, a thirtieth of a second is assumed.
        const double end = m_time + frameDuration;
        if (m_clock + kEpsilon < end) break;
        // Puts the last picture up before the handlers run and before a rewind; clearing the flag
        // keeps it from being converted again below.
        if (changed) {
            changed = false;
            if (!ShowPicture()) return;
        }
        loopPointReached.Invoke(this);
        // A handler may have stopped, paused or re-pointed the player.
        if (!m_decoder || !m_playing) return;
        if (!isLooping) {
            // m_atEnd stays set, which is how a later Play knows it has to rewind.
            m_playing = false;
            StopAudio();
            return;
        }
        std::string error;
        if (!m_decoder->Rewind(error)) {
            Fail(error);
            return;
        }
        // Carries the overshoot into the next round, so loops do not drift: a clock of 5.02 with
        // the end at 5.0 goes on from 0.02.
        m_clock = std::max(0.0, m_clock - end);
        m_atEnd = false;
        m_frame = -1;
        StartAudio();
    }
    if (changed) ShowPicture();
}

// False only when the conversion failed, and then Fail has already released the decoder, so
// callers must stop there. Lacking a renderer or a texture still counts as success.
bool VideoPlayer::ShowPicture() {
    std::string error;
    int w = 0, h = 0;
    if (!m_decoder->ConvertShown(m_pixels, w, h, error)) {
        Fail(error);
        return false;
    }
    // A texture has a fixed size, so a picture of another size needs a new one.
    if (w != m_width || h != m_height) m_texture.reset();
    m_width = w;
    m_height = h;
    if (!Graphics::initialized()) return true;
    if (!m_texture || !m_texture->valid()) {
        SDL_Renderer* sdl = Graphics::Get().renderer().sdl();
        SDL_Texture* tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!tex) {
            // Still playing: the pixels are there, only the screen misses them.
            static bool reported = false;
            if (!reported) log::Error(std::string("VideoPlayer: cannot make a video texture: ") + SDL_GetError());
            reported = true;
            return true;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        m_texture = std::make_shared<Texture>(tex, w, h, "video:" + m_path);
    }
    // The last argument is the length of a row in bytes: a picture 360 wide has rows of 1440.
    SDL_UpdateTexture(m_texture->sdl(), nullptr, m_pixels.data(), w * 4);
    m_texture->PixelsChanged();
    // Assigned with every picture, so a target set during playback, or a texture that was remade,
    // is picked up by the next one.
    if (ui::RawImage* image = targetRawImage.get()) image->texture = m_texture;
    return true;
}

uint16_t VideoPlayer::audioTrackCount() const { return m_hadAudioTrack ? 1 : 0; }

// Only stores the choice, which PrepareAudio reads. During playback it neither silences nor loads
// the track; it counts from the next Prepare.
void VideoPlayer::EnableAudioTrack(uint16_t track, bool enabled) {
    if (track != 0) return;
    m_audioEnabled = enabled;
}

void VideoPlayer::SetTargetAudioSource(uint16_t track, AudioSource* source) {
    if (track != 0) return;
    m_targetSource = source;
    // Hands over a sound that is already loaded but does not play it; StartAudio does that at the
    // next start or loop.
    if (source && m_audio && audioOutputMode == VideoAudioOutputMode::AudioSource) source->clip = m_audio;
}

AudioSource* VideoPlayer::GetTargetAudioSource(uint16_t track) const {
    return track == 0 ? m_targetSource.get() : nullptr;
}

// The volume itself is kept and the muted sound runs on at zero, so unmuting brings back the old
// level at the current position.
void VideoPlayer::SetDirectAudioMute(uint16_t track, bool mute) {
    if (track != 0) return;
    m_directMute = mute;
    ApplyDirectVolume();
}

bool VideoPlayer::GetDirectAudioMute(uint16_t track) const { return track == 0 && m_directMute; }

void VideoPlayer::ApplyDirectVolume() {
    if (m_directChannel >= 0 && m_audio)
        detail::AudioDevice::SetVolume(m_directChannel, m_audio->chunk(), m_directMute ? 0.f : m_directVolume);
}

// Decodes the track straight into the sound device's own rate, channel count and sample format.
// Whatever goes wrong, m_audio stays empty, which the other sound methods take as silence, and the
// pictures play on.
void VideoPlayer::PrepareAudio() {
    m_audio.reset();
    if (!m_audioEnabled || audioOutputMode == VideoAudioOutputMode::None || !m_decoder->hasAudio()) return;
    if (!detail::AudioDevice::Ensure()) return;  // no device: the video plays silently
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // SDL_mixer returns 0 here when no device is open.
    if (Mix_QuerySpec(&rate, &format, &channels) == 0 || rate <= 0 || channels <= 0) return;
    media::PcmFormat pcmFormat;
    if (format == AUDIO_S16SYS)
        pcmFormat = media::PcmFormat::S16;
    else if (format == AUDIO_F32SYS)
        pcmFormat = media::PcmFormat::F32;
    else {
        log::Warning("VideoPlayer: the sound device's sample format is not supported; " + m_path + " plays silently");
        return;
    }
    std::vector<uint8_t> pcm;
    bool truncated = false;
    std::string error;
    if (!m_decoder->DecodeAudio(rate, channels, pcmFormat, kMaxAudioSeconds, pcm, truncated, error)) {
        // The pictures are still fine; only the sound is lost.
        log::Warning("VideoPlayer: " + error + "; playing without sound");
        return;
    }
    if (truncated) log::Warning("VideoPlayer: the sound of " + m_path + " is cut after five minutes");
    if (pcm.empty()) return;
    // Both blocks come from SDL's allocator because SDL_mixer releases a chunk and the samples it
    // owns with SDL_free.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    auto* samples = static_cast<Uint8*>(SDL_malloc(pcm.size()));
    if (!chunk || !samples) {
        // SDL_free accepts null, so it does not matter which of the two allocations failed.
        SDL_free(chunk);
        SDL_free(samples);
        log::Warning("VideoPlayer: out of memory for the sound of " + m_path);
        return;
    }
    std::memcpy(samples, pcm.data(), pcm.size());
    // Owned samples, so freeing the chunk frees them too.
    chunk->allocated = 1;
    chunk->abuf = samples;
    chunk->alen = Uint32(pcm.size());
    chunk->volume = MIX_MAX_VOLUME;
    m_audio = std::make_shared<AudioClip>(m_path, chunk);
    if (audioOutputMode == VideoAudioOutputMode::AudioSource)
        if (AudioSource* source = m_targetSource.get()) source->clip = m_audio;
}

void VideoPlayer::StartAudio() {
    if (!m_audio) return;
    if (audioOutputMode == VideoAudioOutputMode::AudioSource) {
        if (AudioSource* source = m_targetSource.get()) {
            source->clip = m_audio;
            // Advance restarts the sound at each loop of the video; a source looping by itself
            // would run out of step with the pictures.
            source->loop = false;
            source->Play();
        }
    } else if (audioOutputMode == VideoAudioOutputMode::Direct) {
        // On a loop the old sound may still be running when the track is longer than the pictures;
        // without this the two would overlap.
        if (m_directChannel >= 0) detail::AudioDevice::Stop(m_directChannel, m_audio->chunk());
        m_directChannel =
            detail::AudioDevice::Play(m_audio->chunk(), false, directAudioGroup, m_directMute ? 0.f : m_directVolume);
    }
}

// Looks at both routes whatever audioOutputMode says now, as it may have changed since the sound
// started. A source that has since been given another clip is left alone. m_audio is kept, so the
// track can be started again without decoding it.
void VideoPlayer::StopAudio() {
    if (!m_audio) return;
    if (AudioSource* source = m_targetSource.get(); source && source->clip == m_audio) source->Stop();
    if (m_directChannel >= 0) detail::AudioDevice::Stop(m_directChannel, m_audio->chunk());
    m_directChannel = -1;
}

void VideoPlayer::PauseAudio(bool paused) {
    if (!m_audio) return;
    if (AudioSource* source = m_targetSource.get(); source && source->clip == m_audio) {
        if (paused)
            source->Pause();
        else
            source->UnPause();
    }
    if (m_directChannel >= 0) {
        if (paused)
            detail::AudioDevice::Pause(m_directChannel, m_audio->chunk());
        else
            detail::AudioDevice::Resume(m_directChannel, m_audio->chunk());
    }
}

}  // namespace engine
