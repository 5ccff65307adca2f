// `CPJSONManager`: gets the campaign document for the kit's app id. It reuses
// the copy saved by an earlier run while its cache duration lasts (for the
// same app id and server), otherwise POSTs the "gameId" form to the server's
// placements address, validates the answer strictly and converts it into
// CPJSON records. Exactly one of the listener's calls follows each refresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/RunState.h"
#include "crosspromo/CPCampaignParser.h"
#include "crosspromo/CPModel.h"
#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/net/WebRequest.h"

namespace SDKBundle {

class ICPJSONCallbacks {
public:
    virtual ~ICPJSONCallbacks() = default;
    virtual void JSONLoaded() = 0;
    virtual void JSONFailedLoading() = 0;
};

class CPConfigManager;

class CPJSONManager : public engine::Component {
public:
    static inline const std::string CONTENT_URL = "/api/v1/campaigns/placements";
    // The servers' addresses, set when the kit starts; one set per game run.
    struct RunData {
        std::string prodUrl;
        std::string preprodUrl;
        std::string desiredUrl;
        std::string requestUrl = CONTENT_URL;
    };
    static std::string& PROD_URL() { return core::CurrentRun<RunData>().prodUrl; }
    static std::string& PREPROD_URL() { return core::CurrentRun<RunData>().preprodUrl; }
    static std::string& DESIRED_URL() { return core::CurrentRun<RunData>().desiredUrl; }
    static std::string& REQUEST_URL() { return core::CurrentRun<RunData>().requestUrl; }

    static constexpr const char* Results = CPCampaignParser::Results;
    static constexpr const char* MinimumVersion = CPCampaignParser::MinimumVersion;
    static constexpr const char* CappingDuration = CPCampaignParser::CappingDuration;
    static constexpr const char* CacheDuration = CPCampaignParser::CacheDuration;
    static constexpr const char* Ads = CPCampaignParser::Ads;
    static constexpr const char* Id = CPCampaignParser::Id;
    static constexpr const char* StoreId = CPCampaignParser::StoreId;
    static constexpr const char* Placements = CPCampaignParser::Placements;
    static constexpr const char* Format = CPCampaignParser::Format;
    static constexpr const char* CappingLimit = CPCampaignParser::CappingLimit;
    static constexpr const char* Priority = CPCampaignParser::Priority;
    static constexpr const char* Media = CPCampaignParser::Media;
    static constexpr const char* ImpressionLink = CPCampaignParser::ImpressionLink;
    static constexpr const char* ClickLink = CPCampaignParser::ClickLink;

    // Campaign documents are a few kilobytes; a larger answer is refused.
    size_t maxDocumentBytes = CPCampaignParser::kMaxDocumentBytes;
    int maxRedirects = 2;

    void SetCallbacks(ICPJSONCallbacks* value) { m_callbacks = value; }
    void SetServer(REQUEST_SERVER value);
    void SetAppId(int32_t appId, CPConfigManager* instance);
    void JSONRefresh(CPConfigManager* instance);
    std::vector<std::pair<std::string, std::string>> GetStandardForm() const;
    // Parses and converts; nothing on any failure (logged).
    static std::optional<CPJSON> LoadJSON(const std::string& source);
    static bool TypeMatched(const nlohmann::json& parent, const char* key, int type);

    const std::string& JSONSource() const { return m_source; }
    const CPJSON& JSONContent() const { return m_content; }
    const std::string& JSONRetrievalDate() const { return m_retrievalDate; }
    ICPJSONCallbacks* Callbacks() const { return m_callbacks; }
    int32_t AppId() const { return m_appId; }
    REQUEST_SERVER server() const { return m_server; }
    bool downloading() const { return m_downloading; }

    void OnDestroy() override;

private:
    engine::Routine DownloadJSON();
    void ParseDownloaded(const std::string& source);
    void LoadedJSON(const std::string& source, CPJSON content);
    void Failed();

    std::string m_source;
    CPJSON m_content;
    std::string m_retrievalDate;
    ICPJSONCallbacks* m_callbacks = nullptr;
    int32_t m_appId = -1;
    REQUEST_SERVER m_server = REQUEST_SERVER::PROD;
    bool m_downloading = false;
    std::shared_ptr<engine::WebRequest> m_request;
};

}  // namespace SDKBundle
