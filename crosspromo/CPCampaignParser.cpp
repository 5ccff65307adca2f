// The strict reading of the campaign document, apart from the download so
// it can be checked (and fuzzed) on its own.
#include "crosspromo/CPCampaignParser.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "crosspromo/CPLog.h"

namespace SDKBundle {

namespace {

using nlohmann::json;
using Level = CPLog::LogLevel;

// Turns the raw campaign text into CPJSON records, or into nothing when a check fails. Parse
// checks the size, lets the library build the document and hands it to TranslateJSON, which reads
// the campaign attributes first and the ads after them. TypeMatched runs before a required member
// is read, because indexing a const json object with a missing key is undefined. The four codes
// here are the numbers its type parameter takes, so their order must stay.
enum Type { kInt, kString, kObject, kArray };

// The library keeps a parsed non-negative integer as unsigned, so each sign has its own range test
// and neither conversion can wrap: 3000000000 is refused by the first, -3000000000 by the second.
// A number written as 5.0 is a float and is refused as well.
bool IsInt32(const json& j) {
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) return j.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    const int64_t v = j.get<int64_t>();
    return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
}

// Thrown to leave the nested reading of an ad at once; TranslateJSON catches it, so it does not
// get out of Parse.
struct ParseFailure {};

// One value that is not a string, even a null, throws and so costs the whole document. An empty
// object gives an empty map.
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

// Has to pass before TranslateJSON calls get on these members: a wrong type there would throw a
// library exception, which its catch does not cover.
bool AdTypesMatch(const json& ad) {
    using M = CPCampaignParser;
    return ad.is_object() && M::TypeMatched(ad, M::Id, kInt) && M::TypeMatched(ad, M::StoreId, kString) &&
           M::TypeMatched(ad, M::MinimumVersion, kInt) && M::TypeMatched(ad, M::Format, kString) &&
           M::TypeMatched(ad, M::CappingLimit, kInt) && M::TypeMatched(ad, M::Priority, kInt) &&
           M::TypeMatched(ad, M::Media, kObject) && M::TypeMatched(ad, M::Placements, kObject);
}

std::optional<CPJSON> TranslateJSON(const json& document) {
    using M = CPCampaignParser;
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
            // Reached only by ads whose version fits, so a newer ad may shape its other members
            // freely, while a wrong type in a fitting one refuses the whole document.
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
    // A list left empty by the version filter is still a successful result.
    out.SetAds(std::move(ads));
    return out;
}

}  // namespace

// A missing key, a parent that is no object and an unknown type code all give false, so callers
// need no separate presence test. A null value matches none of the codes.
bool CPCampaignParser::TypeMatched(const json& parent, const char* key, int type) {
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

std::optional<CPJSON> CPCampaignParser::Parse(std::string_view source) {
    if (source.size() > kMaxDocumentBytes) {
        CPLog::LogError("Failed to parse JSON, the document is larger than " + std::to_string(kMaxDocumentBytes) +
                        " bytes");
        return {};
    }
    // With exceptions switched off, malformed text yields a discarded value instead of a throw,
    // which the next test looks for.
    const json document = json::parse(source, nullptr, false);
    if (document.is_discarded()) {
        CPLog::LogError("Failed to parse JSON, incorrect format");
        return {};
    }
    return TranslateJSON(document);
}

}  // namespace SDKBundle
