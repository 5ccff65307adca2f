// Media downloads into the cache folder.
#include "crosspromo/CPFileManager.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

#include "crosspromo/CPDateHandler.h"
#include "crosspromo/CPLog.h"
#include "crosspromo/CPNet.h"
#include "crosspromo/CPSaveSystem.h"
#include "data/SaveFile.h"
#include "engine/gfx/render/Texture.h"
#include "engine/media/VideoDecoder.h"
#include "engine/net/WebRequest.h"

namespace SDKBundle {

namespace {

// Keeps campaign media in the cache folder and hands over a file's path only after the file has
// been checked. LoadAsset describes a request, Load starts DownloadAsset for it, and that
// coroutine asks the server, resumes or retries, writes the file, stores its date and calls back.
// The dates in AssetsTimeStamp decide whether the server may answer that nothing changed, so
// LoadSavedData has to come before LoadAsset for saved dates to count. KeepOnly removes what the
// campaign no longer uses, and m_unplayable remembers files that failed to play.
uint64_t Fnv1a(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A short alphanumeric extension of the path part, kept so decoders that go
// by the name still recognise the file.
std::string Extension(const std::string& segment) {
    // Query and fragment go first, so clip.mp4?v=1.2 gives .mp4 and not a piece of the query.
    std::string path = segment.substr(0, segment.find_first_of("?#"));
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos) return {};
    std::string ext = path.substr(dot + 1);
    if (ext.empty() || ext.size() > 5) return {};
    for (unsigned char c : ext)
        if (!std::isalnum(c)) return {};
    return "." + Lower(ext);
}

}  // namespace

// The name is a tilde, 16 hex digits and perhaps a short extension, so no slash from the URL
// reaches the file system; /a/clip.mp4 gives 21 characters. One URL must keep giving the same
// name, because the cached file and its date are both found through it.
std::string CPFileManager::SafeFileName(const std::string& url) {
    // Named by the whole URL, never by its last segment alone: "/a/clip.mp4"
    // and "/b/clip.mp4" are different videos and must not share a file.
    const size_t slash = url.rfind('/');
    const std::string segment = slash == std::string::npos ? url : url.substr(slash + 1);
    char hash[24];
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(Fnv1a(url)));
    return hash + Extension(segment.find('\0') == std::string::npos ? segment : std::string());
}

std::string CPFileManager::FilePathFromUrl(const std::string& url) {
    CPSaveSystem::CacheDirectory();
    return CPSaveSystem::CPCachePath() + SafeFileName(url);
}

// Compares by prefix and without regard to case, which covers names with anything appended.
// KeepOnly relies on it to leave the saved state alone.
bool CPFileManager::IsStateFileName(const std::string& name) {
    // The state file, its temporaries and the copies kept aside.
    return Lower(name).starts_with(Lower(std::string(CPSaveSystem::kFileName)));
}

// Takes the full list to keep: an empty one clears the cached files except the state files and,
// while downloads run, their temporaries. Repeated addresses collapse in the set.
void CPFileManager::KeepOnly(const std::vector<std::string>& urls) {
    namespace fs = std::filesystem;
    std::set<std::string> keep;
    for (const std::string& url : urls)
        if (!url.empty()) keep.insert(SafeFileName(url));
    std::error_code ec;
    // Names are gathered first and removed afterwards, since it is unspecified whether a directory
    // iterator notices entries removed during the walk.
    std::vector<fs::path> gone;
    for (fs::directory_iterator it(CPSaveSystem::CPCachePath(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsStateFileName(name) || keep.count(name)) continue;
        // A download under way writes its temporary beside the cache file.
        if (m_inFlight > 0 && name.find(".tmp-") != std::string::npos) continue;
        std::error_code st;
        // symlink_status looks at the link itself and unlink removes only the link, so its target
        // is left alone. Directories are skipped.
        const fs::file_status status = it->symlink_status(st);
        if (!st && (fs::is_regular_file(status) || fs::is_symlink(status))) gone.push_back(it->path());
    }
    for (const fs::path& p : gone) {
        CPLog::Log("Removing cached file " + p.string() + ", no ad of the campaign uses it");
        ::unlink(p.c_str());
    }
    // A date that outlived its file could make the server answer 304 for something that is gone,
    // so the two leave together. The date_ prefix sits at the front of the key, so its last path
    // part is still the cache file name.
    for (auto it = AssetsTimeStamp.begin(); it != AssetsTimeStamp.end();) {
        const std::string name = fs::path(it->first).filename().string();
        it = keep.count(name) ? std::next(it) : AssetsTimeStamp.erase(it);
    }
}

// Leaves out the file about to be replaced so it is not counted twice: with 80 bytes cached, 30 of
// them the old copy, a new copy of 40 makes 50 + 40 = 90.
uint64_t CPFileManager::CacheBytesBesides(const std::string& path) {
    namespace fs = std::filesystem;
    uint64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(CPSaveSystem::CPCachePath(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        if (it->path() == fs::path(path)) continue;
        std::error_code st;
        if (it->is_regular_file(st)) total += it->file_size(st);
    }
    return total;
}

// DownloadAsset spells the same key by hand as date_ plus the path; change both together, or its
// erase calls miss the entry.
std::string CPFileManager::TimeStampKey(const std::string& assetUrl) { return "date_" + FilePathFromUrl(assetUrl); }

void CPFileManager::LoadSavedData() {
    AssetsTimeStamp.clear();
    if (!CPSaveSystem::savedData()) return;
    for (const auto& [k, v] : CPSaveSystem::savedData()->AssetLastModified) AssetsTimeStamp[k] = v;
}

// An unknown asset and a stored text that does not parse both give year 1. GetAssetLastDLDate
// formats the result anew, so a malformed saved date does not reach the request header.
int64_t CPFileManager::GetURLDateTime(const std::string& assetUrl) const {
    auto it = AssetsTimeStamp.find(TimeStampKey(assetUrl));
    if (it == AssetsTimeStamp.end()) return CPDateHandler::MinValue();
    return CPDateHandler::ParseHttpDate(it->second).value_or(CPDateHandler::MinValue());
}

std::string CPFileManager::GetAssetLastDLDate(const std::string& assetUrl) const {
    return CPDateHandler::HttpDate(GetURLDateTime(assetUrl));
}

void CPFileManager::SetAssetLastDLDate(const std::string& assetUrl, const std::string& lastChangeDate) {
    AssetsTimeStamp[TimeStampKey(assetUrl)] = lastChangeDate;
}

// The media may be released while its download runs. The weak pointer then makes the callback do
// nothing, and the file stays cached.
void CPFileManager::LoadAsset(const std::shared_ptr<CPMedia>& media) {
    if (!media) return;
    AssetInfos infos;
    infos.AssetUrl = media->Url;
    infos.Type = media->Type;
    infos.LastDownload = GetAssetLastDLDate(media->Url);
    std::weak_ptr<CPMedia> weak = media;
    infos.Callback = [weak](const std::string& path) {
        if (auto m = weak.lock()) m->SetPath(path);
    };
    Load(std::move(infos));
}

// Refuses an empty address and an inactive component. In both cases the callback is not called, so
// the media gets no path from here.
void CPFileManager::Load(AssetInfos infos) {
    if (infos.AssetUrl.empty()) {
        CPLog::LogError("Media without an address, nothing to download");
        return;
    }
    if (!isActiveAndEnabled()) {
        CPLog::LogError("The asset cache is not active, " + infos.AssetUrl + " is not downloaded");
        return;
    }
    StartCoroutine(DownloadAsset(std::move(infos)));
}

// Makes the request conditional on the known date, so a server with nothing newer may answer 304
// without a body. A resumed download sends Range and If-Range instead.
std::shared_ptr<engine::WebRequest> CPFileManager::GetRequestType(const AssetInfos& infos) {
    auto request = engine::WebRequest::Get(infos.AssetUrl);
    request->SetRequestHeader("If-Modified-Since", infos.LastDownload);
    return request;
}

bool CPFileManager::CheckFile(const std::string& fileName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(fileName, ec);
}

// On false DownloadAsset stops before storing the new date, so that date never describes bytes
// that were not written.
bool CPFileManager::CacheData(const std::string& fileName, const std::vector<uint8_t>& data) {
    CPLog::Log((CheckFile(fileName) ? "Replacing already cached file " : "Caching file ") + fileName);
    std::string error;
    if (!Game::SaveFile::WriteAtomically(fileName, data, error)) {
        CPLog::LogError("Cannot cache " + fileName + ": " + error);
        return false;
    }
    return true;
}

std::optional<CPFileManager::FileState> CPFileManager::StateOf(const std::string& path) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    const auto time = std::filesystem::last_write_time(path, ec);
    if (ec) return std::nullopt;
    return FileState{size, static_cast<int64_t>(time.time_since_epoch().count())};
}

// Records the size and time the file had when it failed. A rewritten file differs in one of them
// and gets a new chance without the entry being removed. For a missing file a default state is
// stored; Playable reports it missing before it compares.
void CPFileManager::MarkUnplayable(const std::string& path) {
    if (auto state = StateOf(path)) {
        m_unplayable[path] = *state;
    } else {
        m_unplayable[path] = FileState{};
    }
    CPLog::LogWarning("File " + path + " could not be played; it is not offered again until it changes");
}

// Checks run from cheap to costly: presence, remembered failure, then a decoder. For an unknown
// type video is tried before picture, and error joins both reasons if neither fits.
bool CPFileManager::Playable(const std::string& path, MediaType type, std::string& error) const {
    const auto state = StateOf(path);
    if (!state) {
        error = "file " + path + " is missing";
        return false;
    }
    if (auto it = m_unplayable.find(path); it != m_unplayable.end() && it->second == *state) {
        error = "file " + path + " did not play before and has not changed";
        return false;
    }
    std::string videoError, pictureError;
    switch (type) {
        case MediaType::media_video:
            if (engine::media::VideoDecoder::Probe(path, error)) return true;
            return false;
        case MediaType::media_image:
            if (engine::Texture::CanDecode(path, error)) return true;
            return false;
        case MediaType::media_unknown:
            if (engine::media::VideoDecoder::Probe(path, videoError) || engine::Texture::CanDecode(path, pictureError))
                return true;
            error = videoError + "; " + pictureError;
            return false;
    }
    return false;
}

namespace {
// "bytes 100-199/200" -> 100.
std::optional<size_t> RangeStart(const std::string& contentRange) {
    const size_t at = contentRange.find_first_of("0123456789");
    if (contentRange.rfind("bytes", 0) != 0 || at == std::string::npos) return std::nullopt;
    size_t start = 0;
    const auto [p, ec] = std::from_chars(contentRange.data() + at, contentRange.data() + contentRange.size(), start);
    if (ec != std::errc() || p == contentRange.data() + contentRange.size() || *p != '-') return std::nullopt;
    return start;
}
}  // namespace

// One pass of the loop is one request: continue asks again, break gives up without calling back,
// and success returns from inside. m_inFlight is lowered on both ways out, since KeepOnly spares
// temporaries while it is above zero.
engine::Routine CPFileManager::DownloadAsset(AssetInfos infos) {
    ++m_inFlight;
    bool askedAgain = false;
    // What arrived of an interrupted answer, and the date it had: the next
    // attempt asks for the rest only while the file has that date.
    std::vector<uint8_t> partial;
    std::string partialDate;
    for (;;) {
        const std::string path = FilePathFromUrl(infos.AssetUrl);
        std::shared_ptr<engine::WebRequest> request;
        if (partial.empty()) {
            request = GetRequestType(infos);
        } else {
            request = engine::WebRequest::Get(infos.AssetUrl);
            request->SetRequestHeader("Range", "bytes=" + std::to_string(partial.size()) + "-");
            if (!partialDate.empty()) request->SetRequestHeader("If-Range", partialDate);
        }
        request->SetRedirectLimit(maxRedirects);
        ApplyTimeouts(*request, CPRequestKind::Media);
        CPTransfer transfer;
        co_await SendBounded(request, maxMediaBytes - partial.size(), &transfer);
        if (transfer.oversized) {
            // The same file would be refused again; the cached copy stays.
            CPLog::LogError("Download of " + infos.AssetUrl + " refused: larger than " + std::to_string(maxMediaBytes) +
                            " bytes");
            break;
        }
        const long code = request->responseCode();
        if (transfer.failed(*request)) {
            // An answer cut short keeps its bytes when it has a date: the
            // next request sends it as If-Range, so a changed file comes
            // whole instead of being stitched to the old one.
            const size_t before = partial.size();
            if (!request->data().empty() && (code == 200 || code == 206)) {
                const std::string date = request->GetResponseHeader("Last-Modified").value_or("");
                if (code == 200 && !date.empty()) {
                    partial = request->data();
                    partialDate = date;
                } else if (code == 206 &&
                           RangeStart(request->GetResponseHeader("Content-Range").value_or("")) == partial.size()) {
                    partial.insert(partial.end(), request->data().begin(), request->data().end());
                }
            }
            // Only a download that got further is not a failed attempt, so a
            // server that keeps cutting at the same place still meets the cap.
            const bool progressed = partial.size() > before;
            if (code == 416) {
                // The server has no such part (the file shrank): start over.
                partial.clear();
                partialDate.clear();
            }
            if (progressed) {
                CPLog::LogWarning("Download of " + infos.AssetUrl + " interrupted after " +
                                  std::to_string(partial.size()) + " bytes, asking for the rest");
                infos.Attempts = 0;
                continue;
            }
            // With maxAttempts at 3, successive failures find Attempts at 0, 1 and 2: waits of 2
            // and 4 seconds, then the end. Progress sets the count back to 0.
            if (infos.Attempts + 1 >= maxAttempts) {
                CPLog::LogError("Download of " + infos.AssetUrl + " failed " + std::to_string(infos.Attempts + 1) +
                                " times (" + DescribeFailure(*request, transfer) + "), trying again at the next start");
                break;
            }
            // Said as it is waited: 2 s after the first failure, 4 s after the second...
            ++infos.Attempts;
            CPLog::LogWarning("Download request failed, will try again in " + std::to_string(2 * infos.Attempts) +
                              " seconds");
            co_await engine::WaitSeconds{static_cast<float>(2 * infos.Attempts)};
            continue;
        }
        if (code == 304) {
            if (!CheckFile(path) && !askedAgain) {
                askedAgain = true;
                // The server confirms a copy we no longer have: ask again
                // without the date so it sends the file.
                CPLog::LogWarning("File " + path + " is missing, downloading it again");
                AssetsTimeStamp.erase("date_" + path);
                // infos holds its own copy of the date, so erasing the map entry alone would send
                // the old one again. askedAgain allows this once; after a second 304 Playable
                // reports the missing file.
                infos.LastDownload = CPDateHandler::HttpDate(CPDateHandler::MinValue());
                continue;
            }
            CPLog::Log("File " + path + " didn't change, we'll use the cached one");
        } else {
            std::vector<uint8_t> body;
            if (code == 206) {
                if (RangeStart(request->GetResponseHeader("Content-Range").value_or("")) != partial.size()) {
                    // Not the part we asked for: start over with the whole file.
                    CPLog::LogWarning("Server sent another part of " + infos.AssetUrl + ", downloading it again");
                    partial.clear();
                    partialDate.clear();
                    continue;
                }
                body = std::move(partial);
                body.insert(body.end(), request->data().begin(), request->data().end());
            } else {
                body = request->data();
            }
            partial.clear();
            // What the other cached files and this one would take together: a
            // campaign cannot fill the disk the game saves to.
            if (CacheBytesBesides(path) + body.size() > cacheBudgetBytes) {
                CPLog::LogError("Download of " + infos.AssetUrl + " not cached: the media cache would pass " +
                                std::to_string(cacheBudgetBytes) + " bytes");
                break;
            }
            if (!CacheData(path, body)) break;
            // A whole answer brings its own date. A resumed one takes partialDate, which its first
            // bytes came with and If-Range was sent with.
            if (auto modified = request->GetResponseHeader("Last-Modified"); modified && code != 206) {
                SetAssetLastDLDate(infos.AssetUrl, *modified);
            } else if (code == 206 && !partialDate.empty()) {
                SetAssetLastDLDate(infos.AssetUrl, partialDate);
            } else {
                // Without a date the next run asks unconditionally.
                AssetsTimeStamp.erase("date_" + path);
            }
        }
        std::string why;
        // Also reached after a 304, because a cached copy may have been marked unplayable since it
        // was written.
        if (!Playable(path, infos.Type, why)) {
            // Offering it would show a screen that cannot play; a changed
            // file (new download) is checked again.
            CPLog::LogError("Media " + infos.AssetUrl + " is not offered: " + why);
            break;
        }
        --m_inFlight;
        if (infos.Callback) infos.Callback(path);
        co_return;
    }
    --m_inFlight;
}

}  // namespace SDKBundle
