// The local event log of the simulated analytics SDKs: "events.jsonl" in the
// data folder, one JSON object per line with "time" (UTC, ISO 8601),
// "target" ("engine", "social", "attribution" or "service"), "event" and
// "params" (an object, possibly empty). Lines are appended whole under a lock,
// so the file stays valid JSON lines whatever thread writes; text that is not
// valid UTF-8 is written with replacement characters instead of breaking the
// line.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace SDKBundle::sim {

class EventLog {
public:
    static constexpr std::string_view kFileName = "events.jsonl";

    // False (logged once per run) when the file cannot be written.
    static bool Append(std::string_view target, std::string_view event, const nlohmann::json& params);
    static std::string filePath();
    // "2024-05-01T12:00:00Z"
    static std::string IsoTime(int64_t utcSeconds);
};

}  // namespace SDKBundle::sim
