// Campaign download, cache reuse and the strict reading of the document.
#include "crosspromo/CPJSONManager.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "crosspromo/CPDateHandler.h"
#include "crosspromo/CPLog.h"
#include "crosspromo/CPNet.h"
#include "crosspromo/CPSaveSystem.h"

namespace SDKBundle {

namespace {

using nlohmann::json;
using Level = CPLog::LogLevel;

enum Type { kInt, kString, kObject, kArray };

bool IsInt32(const json& j) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    const int64_t v = j.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

struct ParseFailure {};

std::map<std::string, std::string> StringMap(const json& j) {
    std::map<std::string, std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it.value().is_string()) {
            CPLog::LogError("Exception member " + it.key() + " is not a string");
            throw ParseFailure{};
        }
        out[it.key()] = it.value().get<std::string>();
    }
    return out;
}

bool AdTypesMatch(const json& ad) {
    using M = CPJSONManager;
    return ad.is_object() && M::TypeMatched(ad, M::Id, kInt) && M::TypeMatched(ad, M::StoreId, kString) &&
           M::TypeMatched(ad, M::MinimumVersion, kInt) && M::TypeMatched(ad, M::Format, kString) &&
           M::TypeMatched(ad, M::CappingLimit, kInt) && M::TypeMatched(ad, M::Priority, kInt) &&
           M::TypeMatched(ad, M::Media, kObject) && M::TypeMatched(ad, M::Placements, kObject);
}

std::optional<CPJSON> TranslateJSON(const json& document) {
    using M = CPJSONManager;
    auto fail = [] {
        CPLog::LogError("Failed to parse JSON, incorrect format");
        return std::optional<CPJSON>();
    };
    if (!document.is_object() || !M::TypeMatched(document, M::Results, kObject) || document[M::Results].empty())
        return fail();
    const json& results = document[M::Results];
    if (!M::TypeMatched(results, M::MinimumVersion, kInt) || results[M::MinimumVersion].get<int32_t>() > kCPKitVersion)
        return fail();
    CPLog::Log("JSON Minimum version matched for : " + std::to_string(results[M::MinimumVersion].get<int32_t>()) +
               " parsing json now.");
    if (!M::TypeMatched(results, M::CappingDuration, kInt) || !M::TypeMatched(results, M::CacheDuration, kInt) ||
        !M::TypeMatched(results, M::Ads, kArray)) {
        CPLog::LogError("Mismatched type in campaign attributes");
        return fail();
    }
    CPJSON out;
    out.Capping_Duration = results[M::CappingDuration].get<int32_t>();
    out.Cache_Duration = results[M::CacheDuration].get<int32_t>();
    out.Min_Version = results[M::MinimumVersion].get<int32_t>();
    std::vector<CPJSONAd> ads;
    try {
        for (const json& a : results[M::Ads]) {
            // Ads made for a newer kit are left out; the others still run.
            if (!a.is_object() || !M::TypeMatched(a, M::MinimumVersion, kInt) ||
                a[M::MinimumVersion].get<int32_t>() > kCPKitVersion)
                continue;
            if (!AdTypesMatch(a)) {
                CPLog::LogError("Mismatched type in ad source attributes");
                return fail();
            }
            CPJSONAd ad;
            ad.Id = a[M::Id].get<int32_t>();
            ad.StoreId = a[M::StoreId].get<std::string>();
            ad.Min_Version = a[M::MinimumVersion].get<int32_t>();
            ad.Format = a[M::Format].get<std::string>();
            ad.Capping_Limit = a[M::CappingLimit].get<int32_t>();
            ad.Priority = a[M::Priority].get<int32_t>();
            ad.Media = StringMap(a[M::Media]);
            const json& placements = a[M::Placements];
            for (auto it = placements.begin(); it != placements.end(); ++it) {
                if (!it.value().is_object()) {
                    CPLog::LogError("Exception placement " + it.key() + " is not an object");
                    throw ParseFailure{};
                }
                const auto links = StringMap(it.value());
                CPJSONAdPlacement p;
                // A placement without a link simply tracks nothing.
                if (auto l = links.find(M::ImpressionLink); l != links.end()) p.Impression_Link = l->second;
                if (auto l = links.find(M::ClickLink); l != links.end()) p.Click_Link = l->second;
                ad.Placements[it.key()] = p;
            }
            ads.push_back(std::move(ad));
        }
    } catch (const ParseFailure&) {
        CPLog::LogError("Mismatched type in ad source attributes");
        return fail();
    }
    out.SetAds(std::move(ads));
    return out;
}

}  // namespace

bool CPJSONManager::TypeMatched(const json& parent, const char* key, int type) {
    if (!parent.is_object()) return false;
    auto it = parent.find(key);
    if (it == parent.end()) return false;
    switch (type) {
        case kInt: return IsInt32(*it);
        case kString: return it->is_string();
        case kObject: return it->is_object();
        case kArray: return it->is_array();
    }
    return false;
}

void CPJSONManager::SetServer(REQUEST_SERVER value) {
    m_server = value;
    if (value == REQUEST_SERVER::PROD) {
        DESIRED_URL = PROD_URL;
    } else if (value == REQUEST_SERVER::UNDEFINED) {
        DESIRED_URL.clear();
    } else {
        DESIRED_URL = PREPROD_URL;
    }
    REQUEST_URL = DESIRED_URL + CONTENT_URL;
    CPLog::Log("Target server changed, new request url is " + REQUEST_URL);
}

void CPJSONManager::SetAppId(int32_t appId, CPConfigManager* instance) {
    m_appId = appId;
    CPLog::Log("AppId set to " + std::to_string(appId) + " loading data for session...");
    JSONRefresh(instance);
}

std::optional<CPJSON> CPJSONManager::LoadJSON(const std::string& source) {
    const json document = json::parse(source, nullptr, false);
    if (document.is_discarded()) {
        CPLog::LogError("Failed to parse JSON, incorrect format");
        return {};
    }
    return TranslateJSON(document);
}

void CPJSONManager::JSONRefresh(CPConfigManager*) {
    if (m_server == REQUEST_SERVER::UNDEFINED) {
        CPLog::LogError("Target server : UNDEFINED, unable to initialize CPKit.");
        Failed();
        return;
    }
    CPLog::Log("Refreshing JSON");
    if (const auto& saved = CPSaveSystem::savedData; saved && !saved->LastJSON.empty()) {
        const auto env = ServerFromName(saved->JSONEnvironment);
        if (auto content = LoadJSON(saved->LastJSON)) {
            if (!CPDateHandler::HoursDifferenceWithNow(saved->LastJSONSavedDate, content->Cache_Duration) &&
                saved->JSONAppId == m_appId && env && *env == m_server) {
                CPLog::Log("Cached JSON will be used");
                m_retrievalDate = saved->LastJSONSavedDate;
                LoadedJSON(saved->LastJSON, std::move(*content));
                return;
            }
        }
    }
    CPLog::Log("JSON needs to be downloaded");
    if (DESIRED_URL.empty()) {
        // No address configured for this server: nothing leaves the machine.
        CPLog::LogError("JSON Request failed : 0 - no server address is set");
        Failed();
        return;
    }
    if (!isActiveAndEnabled()) {
        CPLog::LogError("JSON Request failed : 0 - the download component is not active");
        Failed();
        return;
    }
    StartCoroutine(DownloadJSON());
}

std::vector<std::pair<std::string, std::string>> CPJSONManager::GetStandardForm() const {
    CPLog::Log("Preparing WWW request with infos : GameId=" + std::to_string(m_appId));
    return {{"gameId", std::to_string(m_appId)}};
}

engine::Routine CPJSONManager::DownloadJSON() {
    m_downloading = true;
    auto request = engine::WebRequest::PostForm(REQUEST_URL, GetStandardForm());
    request->SetRedirectLimit(maxRedirects);
    ApplyTimeouts(*request, CPRequestKind::Document);
    m_request = request;
    CPTransfer transfer;
    co_await SendBounded(request, maxDocumentBytes, &transfer);
    m_downloading = false;
    m_request.reset();
    if (transfer.failed(*request)) {
        CPLog::LogError("JSON Request failed : " + DescribeFailure(*request, transfer));
        Failed();
        co_return;
    }
    ParseDownloaded(request->text());
}

void CPJSONManager::ParseDownloaded(const std::string& source) {
    CPLog::Log("JSON Source : " + source);
    auto content = LoadJSON(source);
    if (!content) {
        Failed();
        return;
    }
    m_retrievalDate = CPDateHandler::CurrentDate();
    LoadedJSON(source, std::move(*content));
}

void CPJSONManager::LoadedJSON(const std::string& source, CPJSON content) {
    m_source = source;
    m_content = std::move(content);
    if (m_callbacks) m_callbacks->JSONLoaded();
}

void CPJSONManager::Failed() {
    if (m_callbacks) m_callbacks->JSONFailedLoading();
}

void CPJSONManager::OnDestroy() {
    if (m_request) m_request->Abort();
}

}  // namespace SDKBundle
