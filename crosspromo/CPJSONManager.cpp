// Campaign download, cache reuse and the strict reading of the document.
#include "crosspromo/CPJSONManager.h"

#include <nlohmann/json.hpp>

#include "crosspromo/CPCampaignParser.h"
#include "crosspromo/CPDateHandler.h"
#include "crosspromo/CPLog.h"
#include "crosspromo/CPNet.h"
#include "crosspromo/CPSaveSystem.h"
#include "engine/core/Log.h"

namespace SDKBundle {

bool CPJSONManager::TypeMatched(const nlohmann::json& parent, const char* key, int type) {
    return CPCampaignParser::TypeMatched(parent, key, type);
}

// The addresses are read at the moment of the call, so PROD_URL and PREPROD_URL must be filled in
// first; setting them later does not change DESIRED_URL or REQUEST_URL. Any value besides PROD and
// UNDEFINED selects the preprod address.
void CPJSONManager::SetServer(REQUEST_SERVER value) {
    m_server = value;
    if (value == REQUEST_SERVER::PROD) {
        DESIRED_URL() = PROD_URL();
    } else if (value == REQUEST_SERVER::UNDEFINED) {
        DESIRED_URL().clear();
    } else {
        DESIRED_URL() = PREPROD_URL();
    }
    REQUEST_URL() = DESIRED_URL() + CONTENT_URL;
    CPLog::Log("Target server changed, new request url is " + REQUEST_URL());
}

// Starts the refresh at once, so the server and the callbacks have to be set before this call.
void CPJSONManager::SetAppId(int32_t appId, CPConfigManager* instance) {
    m_appId = appId;
    CPLog::Log("AppId set to " + std::to_string(appId) + " loading data for session...");
    JSONRefresh(instance);
}

std::optional<CPJSON> CPJSONManager::LoadJSON(const std::string& source) { return CPCampaignParser::Parse(source); }

void CPJSONManager::JSONRefresh(CPConfigManager*) {
    if (m_server == REQUEST_SERVER::UNDEFINED) {
        CPLog::LogError("Target server : UNDEFINED, unable to initialize CPKit.");
        Failed();
        return;
    }
    CPLog::Log("Refreshing JSON");
    if (const auto& saved = CPSaveSystem::savedData(); saved && !saved->LastJSON.empty()) {
        const auto env = ServerFromName(saved->JSONEnvironment);
        // The saved text goes through the same parser as a download; if it no longer parses,
        // control falls through to the download.
        if (auto content = LoadJSON(saved->LastJSON)) {
            // A false result means the cache duration has not run out. An environment name that
            // maps to no server leaves env empty and rules the copy out.
            if (!CPDateHandler::HoursDifferenceWithNow(saved->LastJSONSavedDate, content->Cache_Duration) &&
                saved->JSONAppId == m_appId && env && *env == m_server) {
                CPLog::Log("Cached JSON will be used");
                // The saved date is kept instead of the current one, otherwise each reuse would
                // prolong the life of the copy.
                m_retrievalDate = saved->LastJSONSavedDate;
                LoadedJSON(saved->LastJSON, std::move(*content));
                return;
            }
        }
    }
    CPLog::Log("JSON needs to be downloaded");
    // DESIRED_URL is tested because REQUEST_URL always has CONTENT_URL appended and so is not
    // empty even without a server.
    if (DESIRED_URL().empty()) {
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
    auto request = engine::WebRequest::PostForm(REQUEST_URL(), GetStandardForm());
    request->SetRedirectLimit(maxRedirects);
    ApplyTimeouts(*request, CPRequestKind::Document);
    // Kept in a member during the wait so that OnDestroy can abort the transfer; it is dropped
    // again once the wait ends.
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
    // The body is the server's: escaped and cut short so it cannot forge log
    // lines or flood the log.
    CPLog::Log("JSON Source : " + engine::log::Untrusted(source));
    auto content = LoadJSON(source);
    if (!content) {
        Failed();
        return;
    }
    // Dated only after the text has parsed, so a refused document leaves the earlier date, source
    // and content in place.
    m_retrievalDate = CPDateHandler::CurrentDate();
    LoadedJSON(source, std::move(*content));
}

void CPJSONManager::LoadedJSON(const std::string& source, CPJSON content) {
    // Source, content and retrieval date are all stored before the listener is told, because it
    // may read them from inside JSONLoaded.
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
