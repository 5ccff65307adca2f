// `CPFileManager`: the kit's media cache in ".CPAssets/". Media are fetched
// with conditional requests (the server's Last-Modified is kept and sent back
// as If-Modified-Since; 304 keeps the cached file). Downloads are cut only
// when they stall; an interrupted one asks for the rest with a range request,
// and failed ones are tried again after a pause growing by 2 s per attempt, a
// few times, then not before the next start. The media object is told its
// local path only once the file opens and decodes, and a file that failed to
// play is not offered again until it changes.
//
// File names come from remote data, so none is used: a cache file is "~" + a
// hash of the whole URL + the URL's short alphanumeric extension, so the same
// URL always gives the same file, two URLs do not share one, and no name can
// leave the folder or replace the state file. A new file is written beside
// the old one and renamed over it, so a refused or failed download keeps the
// cache. Each campaign refresh removes the files (and their dates) of media
// the campaign no longer names, and the folder stays within a size budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "crosspromo/CPModel.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace engine {
class WebRequest;
}

namespace SDKBundle {

class CPFileManager : public engine::Component {
public:
    using DownloadDelegate = std::function<void(const std::string& path)>;

    struct AssetInfos {
        std::string AssetUrl;
        MediaType Type = MediaType::media_unknown;
        int Attempts = 0;
        std::string LastDownload;
        DownloadDelegate Callback;
    };

    static constexpr size_t kMaxFileNameLength = 128;

    // Media larger than this are refused (and not retried); the kit sets it
    // from "mediaMaxBytes" when it starts.
    size_t maxMediaBytes = 32u << 20;
    // All cached media together; a download that would pass it is not kept.
    uint64_t cacheBudgetBytes = uint64_t{96} << 20;
    int maxRedirects = 1;
    // Failed attempts of one download before it waits for the next start.
    int maxAttempts = 5;

    std::map<std::string, std::string> AssetsTimeStamp;

    void LoadSavedData();
    void RefreshTimeStamps(std::map<std::string, std::string> newDic) { AssetsTimeStamp = std::move(newDic); }
    void LoadAsset(const std::shared_ptr<CPMedia>& media);
    void Load(AssetInfos infos);

    int64_t GetURLDateTime(const std::string& assetUrl) const;
    std::string GetAssetLastDLDate(const std::string& assetUrl) const;
    void SetAssetLastDLDate(const std::string& assetUrl, const std::string& lastChangeDate);

    // Removes cached media no URL in `urls` maps to, and their dates. The
    // state file and downloads under way are left alone.
    void KeepOnly(const std::vector<std::string>& urls);

    // The cache file for a URL (see above); makes sure the folder exists.
    static std::string FilePathFromUrl(const std::string& url);
    // Just the name part, without touching the disk.
    static std::string SafeFileName(const std::string& url);
    static std::shared_ptr<engine::WebRequest> GetRequestType(const AssetInfos& infos);
    static bool CacheData(const std::string& fileName, const std::vector<uint8_t>& data);
    static bool CheckFile(const std::string& fileName);

    // The cached file opens and decodes as its kind of media, and did not
    // fail to play in its present state; the reason in `error` otherwise.
    bool Playable(const std::string& path, MediaType type, std::string& error) const;
    // A shown creative could not play this file: it is not offered again
    // until the file changes (a new download, or a different file on disk).
    void MarkUnplayable(const std::string& path);

    // Downloads in flight (tests and the demo wait for them).
    size_t downloadsInFlight() const { return m_inFlight; }

private:
    engine::Routine DownloadAsset(AssetInfos infos);
    static std::string TimeStampKey(const std::string& assetUrl);
    static bool IsStateFileName(const std::string& name);
    static uint64_t CacheBytesBesides(const std::string& path);

    struct FileState {
        uintmax_t size = 0;
        int64_t modified = 0;
        bool operator==(const FileState&) const = default;
    };
    static std::optional<FileState> StateOf(const std::string& path);

    size_t m_inFlight = 0;
    std::map<std::string, FileState> m_unplayable;
};

}  // namespace SDKBundle
