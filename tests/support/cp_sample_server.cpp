// The sample cross-promotion server for `tollway --cp-demo`:
//   cp_sample_server DIR [PORT]
// serves DIR/campaign.json at the placements address and the files of DIR
// under /media/, on 127.0.0.1 only, until interrupted.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/CampaignServer.h"

namespace {
// Loads a folder into a CampaignServer, prints its address and sleeps until a signal sets the stop
// flag. The handler does nothing but set that flag; the main thread polls it and shuts the server
// down.
volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) { g_stop = 1; }

std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: cp_sample_server DIR [PORT]\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    testsupport::CampaignServer server;
    // An unreadable campaign.json is served as an empty document.
    server.SetCampaign(ReadFile(dir / "campaign.json"));
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Subfolders are skipped, and the campaign document is not offered as media.
        if (!entry.is_regular_file() || name == "campaign.json") continue;
        testsupport::CampaignServer::Media m;
        m.body = ReadFile(entry.path());
        if (entry.path().extension() == ".svg") m.contentType = "image/svg+xml";
        if (entry.path().extension() == ".mp4") m.contentType = "video/mp4";
        server.SetMedia(name, std::move(m));
    }
    // Port 0 picks a free port; atoi also gives 0 for text that is not a number.
    if (!server.Start(argc > 2 ? std::atoi(argv[2]) : 0)) {
        std::fprintf(stderr, "cp_sample_server: cannot listen on 127.0.0.1\n");
        return 1;
    }
    std::printf("cp_sample_server: %s\n", server.base().c_str());
    // Piped output is buffered, so without the flush a parent process would not see the address
    // while the server runs.
    std::fflush(stdout);
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    while (!g_stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
