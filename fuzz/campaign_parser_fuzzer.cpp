// libFuzzer target for the cross-promotion campaign document: the reader
// behind the download and the copy cached in the kit's state. Whatever it
// accepts must hold what the kit relies on later: no ad made for a newer kit,
// and the document-wide numbers as read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "crosspromo/CPCampaignParser.h"
#include "crosspromo/CPLog.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The parser logs every refusal; the fuzzer's output is what matters.
    SDKBundle::CPLog::SetLogLevel(SDKBundle::CPLog::LogLevel::OFF);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<SDKBundle::CPJSON> content = SDKBundle::CPCampaignParser::Parse(text);
    if (!content) return 0;
    if (content->Min_Version > SDKBundle::kCPKitVersion) std::abort();
    for (const SDKBundle::CPJSONAd& ad : content->Ads) {
        if (ad.Min_Version > SDKBundle::kCPKitVersion) std::abort();
    }
    return 0;
}
