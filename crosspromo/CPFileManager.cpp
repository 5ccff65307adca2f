// Media downloads into the cache folder.
#include "crosspromo/CPFileManager.h"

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
#include "engine/net/WebRequest.h"

namespace SDKBundle {

namespace {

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

bool CPFileManager::IsStateFileName(const std::string& name) {
    // The state file, its temporaries and the copies kept aside.
    return Lower(name).starts_with(Lower(std::string(CPSaveSystem::kFileName)));
}

void CPFileManager::KeepOnly(const std::vector<std::string>& urls) {
    namespace fs = std::filesystem;
    std::set<std::string> keep;
    for (const std::string& url : urls)
        if (!url.empty()) keep.insert(SafeFileName(url));
    std::error_code ec;
    std::vector<fs::path> gone;
    for (fs::directory_iterator it(CPSaveSystem::CPCachePath(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (IsStateFileName(name) || keep.count(name)) continue;
        // A download under way writes its temporary beside the cache file.
        if (m_inFlight > 0 && name.find(".tmp-") != std::string::npos) continue;
        std::error_code st;
        const fs::file_status status = it->symlink_status(st);
        if (!st && (fs::is_regular_file(status) || fs::is_symlink(status))) gone.push_back(it->path());
    }
    for (const fs::path& p : gone) {
        CPLog::Log("Removing cached file " + p.string() + ", no ad of the campaign uses it");
        ::unlink(p.c_str());
    }
    for (auto it = AssetsTimeStamp.begin(); it != AssetsTimeStamp.end();) {
        const std::string name = fs::path(it->first).filename().string();
        it = keep.count(name) ? std::next(it) : AssetsTimeStamp.erase(it);
    }
}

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

std::string CPFileManager::TimeStampKey(const std::string& assetUrl) { return "date_" + FilePathFromUrl(assetUrl); }

void CPFileManager::LoadSavedData() {
    AssetsTimeStamp.clear();
    if (!CPSaveSystem::savedData) return;
    for (const auto& [k, v] : CPSaveSystem::savedData->AssetLastModified) AssetsTimeStamp[k] = v;
}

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

std::shared_ptr<engine::WebRequest> CPFileManager::GetRequestType(const AssetInfos& infos) {
    auto request = engine::WebRequest::Get(infos.AssetUrl);
    request->SetRequestHeader("If-Modified-Since", infos.LastDownload);
    return request;
}

bool CPFileManager::CheckFile(const std::string& fileName) {
    std::error_code ec;
    return std::filesystem::is_regular_file(fileName, ec);
}

bool CPFileManager::CacheData(const std::string& fileName, const std::vector<uint8_t>& data) {
    CPLog::Log((CheckFile(fileName) ? "Replacing already cached file " : "Caching file ") + fileName);
    std::string error;
    if (!Game::SaveFile::WriteAtomically(fileName, data, error)) {
        CPLog::LogError("Cannot cache " + fileName + ": " + error);
        return false;
    }
    return true;
}

engine::Routine CPFileManager::DownloadAsset(AssetInfos infos) {
    ++m_inFlight;
    bool askedAgain = false;
    for (;;) {
        const std::string path = FilePathFromUrl(infos.AssetUrl);
        auto request = GetRequestType(infos);
        request->SetRedirectLimit(maxRedirects);
        CPTransfer transfer;
        co_await SendBounded(request, maxMediaBytes, &transfer);
        if (transfer.oversized) {
            // The same file would be refused again; the cached copy stays.
            CPLog::LogError("Download of " + infos.AssetUrl + " refused: larger than " +
                            std::to_string(maxMediaBytes) + " bytes");
            break;
        }
        if (transfer.failed(*request)) {
            // Said as it is waited: 2 s after the first failure, 4 s after the second...
            ++infos.Attempts;
            CPLog::LogWarning("Download request failed, will try again in " + std::to_string(2 * infos.Attempts) +
                              " seconds");
            co_await engine::WaitSeconds{static_cast<float>(2 * infos.Attempts)};
            continue;
        }
        if (request->responseCode() == 304) {
            if (!CheckFile(path) && !askedAgain) {
                askedAgain = true;
                // The server confirms a copy we no longer have: ask again
                // without the date so it sends the file.
                CPLog::LogWarning("File " + path + " is missing, downloading it again");
                AssetsTimeStamp.erase("date_" + path);
                infos.LastDownload = CPDateHandler::HttpDate(CPDateHandler::MinValue());
                continue;
            }
            CPLog::Log("File " + path + " didn't change, we'll use the cached one");
        } else {
            // What the other cached files and this one would take together: a
            // campaign cannot fill the disk the game saves to.
            if (CacheBytesBesides(path) + request->data().size() > cacheBudgetBytes) {
                CPLog::LogError("Download of " + infos.AssetUrl + " not cached: the media cache would pass " +
                                std::to_string(cacheBudgetBytes) + " bytes");
                break;
            }
            if (!CacheData(path, request->data())) break;
            if (auto modified = request->GetResponseHeader("Last-Modified")) {
                SetAssetLastDLDate(infos.AssetUrl, *modified);
            } else {
                // Without a date the next run asks unconditionally.
                AssetsTimeStamp.erase("date_" + path);
            }
        }
        --m_inFlight;
        if (infos.Callback) infos.Callback(path);
        co_return;
    }
    --m_inFlight;
}

}  // namespace SDKBundle
