// A cross-promotion server on 127.0.0.1 for the kit's tests and the sample
// campaign: answers the placements POST with a campaign document, serves media
// with Last-Modified / If-Modified-Since (304 when unchanged), counts tracking
// hits, and can fail, stall or oversize answers on demand. "{base}" in the
// document is replaced by the server's own address.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LocalHttpServer.h"

namespace testsupport {

// Serves canned answers that tests may change while it runs, and keeps a list of requests for them
// to check. The constructor adds the routes, so they stand before Start() launches the thread that
// reads them; extra ones through routes() must also come first. Handlers run on server threads and
// share the campaign, media and hits with the setters under one mutex. The stop flag stays outside
// it and releases stalled requests.
class CampaignServer {
public:
    struct Media {
        std::string body;
        std::string lastModified = "Tue, 26 Nov 2024 09:12:44 GMT";
        std::string contentType = "application/octet-stream";
        int failuresLeft = 0;  // answers 500 this many times first
    };

    struct Hit {
        std::string path;
        std::string gameId;           // form field of a placements POST
        std::string ifModifiedSince;  // header of a media GET
        std::chrono::steady_clock::time_point at;
    };

    static constexpr const char* kPlacementsPath = "/api/v1/campaigns/placements";

    CampaignServer() {
        auto& r = m_http.routes();
        r.Post(kPlacementsPath, [this](const httplib::Request& req, httplib::Response& res) {
            std::string body;
            int status = 200;
            {
                std::lock_guard lock(m_mutex);
                Record(req, req.has_param("gameId") ? req.get_param_value("gameId") : std::string("<none>"));
                // Expanded per request and not in SetCampaign(), so a document can be set before
                // Start() has picked the port.
                body = Expand(m_campaign);
                status = m_campaignStatus;
            }
            res.status = status;
            res.set_content(body, "application/json");
        });
        r.Get(R"(/media/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
            std::unique_lock lock(m_mutex);
            Record(req, {});
            auto it = m_media.find(req.matches[1]);
            if (it == m_media.end()) {
                res.status = 404;
                return;
            }
            Media& m = it->second;
            // Checked before the date, so a forced 500 also reaches a client with a current copy.
            // With failuresLeft at 2, two requests fail and the third goes on.
            if (m.failuresLeft > 0) {
                --m.failuresLeft;
                res.status = 500;
                return;
            }
            if (req.get_header_value("If-Modified-Since") == m.lastModified) {
                res.status = 304;
                return;
            }
            res.status = 200;
            if (!m.lastModified.empty()) res.set_header("Last-Modified", m.lastModified);
            res.set_content(m.body, m.contentType);
        });
        r.Get(R"(/(track|click)/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(m_mutex);
            Record(req, {});
            res.status = 200;
            res.set_content("ok", "text/plain");
        });
        // Polls without the mutex, so a hanging request does not block the other handlers; it is
        // not recorded in the hits.
        r.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            while (!m_stopping) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.status = 200;
        });
    }
    // m_http is declared first and so destroyed last; without this call its handlers could still
    // use the mutex and maps after they are gone.
    ~CampaignServer() { Stop(); }

    bool Start(int port = 0) { return m_http.Start(port); }
    void Stop() {
        // Must come before m_http.Stop(), whose join would otherwise wait for a /stall handler
        // that never ends. The flag is not reset, so /stall no longer hangs after a stop.
        m_stopping = true;
        m_http.Stop();
    }
    int port() const { return m_http.port(); }
    std::string base() const { return LoopbackUrl(m_http.port(), ""); }
    std::string Url(const std::string& path) const { return m_http.Url(path); }
    httplib::Server& routes() { return m_http.routes(); }

    void SetCampaign(std::string document, int status = 200) {
        std::lock_guard lock(m_mutex);
        m_campaign = std::move(document);
        m_campaignStatus = status;
    }
    void SetMedia(const std::string& name, Media media) {
        std::lock_guard lock(m_mutex);
        m_media[name] = std::move(media);
    }
    std::vector<Hit> hits() const {
        std::lock_guard lock(m_mutex);
        return m_hits;
    }
    std::vector<Hit> HitsOn(const std::string& prefix) const {
        std::vector<Hit> out;
        // hits() takes the lock and returns a copy, so the loop runs unlocked while requests may
        // still arrive.
        for (const Hit& h : hits())
            if (h.path.rfind(prefix, 0) == 0) out.push_back(h);
        return out;
    }

private:
    // The caller must hold m_mutex; locking here would deadlock, as the handlers already own it.
    void Record(const httplib::Request& req, std::string gameId) {
        m_hits.push_back(
            {req.path, std::move(gameId), req.get_header_value("If-Modified-Since"), std::chrono::steady_clock::now()});
    }
    std::string Expand(std::string text) const {
        const std::string key = "{base}";
        // The search resumes at the inserted address, which does not contain the key, so the loop
        // ends.
        for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
            text.replace(at, key.size(), base());
        return text;
    }

    LocalHttpServer m_http;
    mutable std::mutex m_mutex;
    std::string m_campaign = R"({"results": {}})";
    int m_campaignStatus = 200;
    std::map<std::string, Media> m_media;
    std::vector<Hit> m_hits;
    std::atomic<bool> m_stopping{false};
};

}  // namespace testsupport
