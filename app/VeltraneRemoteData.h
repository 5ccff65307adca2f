// `VeltraneRemoteData`: the remote tuning file. At start-up it downloads a
// small JSON document, keeps a copy for offline starts (one MS-NRBF string in
// the data folder), sets the rating prompt's pacing, the interstitial pacing
// and feature switches of the configuration from it, and places the player,
// once and for good, into one of the A/B test groups the file describes.
// Whatever happens (no address, no network, a broken file or cache) it ends
// by applying a complete set of values and raising `onDataLoaded`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/VeltraneRemoteDataParse.h"
#include "engine/core/Component.h"
#include "engine/core/Events.h"
#include "engine/core/Routine.h"

namespace Game {

class GameConfig;
class RatingPrompt;

class VeltraneRemoteData : public engine::Component {
public:
    // The values the file may override; the field names are its JSON keys.
    using DefaultValues = TuningValues;

    static constexpr std::string_view FILENAME = "hetv0^wdbn053zya0vj.4.knm";
    static constexpr std::string_view kABTestsKey = "InABTests";
    // Name of the setting holding the remote tuning address.
    static constexpr std::string_view kUrlSetting = "remoteTuningUrl";
    // Name of the setting bounding the tuning answer (bytes, after decompression).
    static constexpr std::string_view kMaxBytesSetting = "tuningMaxBytes";

    RatingPrompt* ratebox = nullptr;  // the rating prompt layer when unset
    GameConfig* config = nullptr;     // the application manager's when unset
    engine::Event<> onDataLoaded;
    // The remote tuning URL, read from the settings on creation.
    std::string url;

    // The record applied by the last run (for tools and tests).
    const DefaultValues& appliedValues() const { return m_applied; }
    bool done() const { return m_done; }

    static std::string CachePath();

    // The game's own tuning document, shipped in the content folder in the
    // remote file's format ("tuning.json"). It is applied before any cached
    // or downloaded copy, so an install that never reaches a server plays
    // with the game's tuning rather than the bare built-in values.
    static constexpr std::string_view kShippedFile = "tuning.json";
    // The shipped document is read no further than a download may be long.
    static constexpr uint64_t kMaxShippedBytes = uint64_t{1} << 20;
    static std::optional<std::string> ShippedText();
    // The built-in values with the shipped document's "defaultValues" over
    // them (no rating prompt, no A/B draw: nothing outside the record moves).
    static DefaultValues ShippedValues();
    // Writes a record into a configuration.
    static void ApplyValuesTo(GameConfig& config, const DefaultValues& values);
    // The configuration the game plays with before any download: the
    // content's configuration with the shipped tuning applied. The game, the
    // simulation and the economy tool all start from it. Throws ConfigError
    // like GameConfig::LoadFromContent.
    static GameConfig LoadShippedConfig();

    void Awake() override;
    // Starts the download and the routine that applies the values.
    void RetrieveData();
    void ApplyValues(const DefaultValues& values);

    // Handles a tuning text (steps after the download): rating prompt, the
    // record's overrides, json id and A/B group. Errors are logged and leave
    // the record as far as it was filled.
    // `shipped`: the file the game carries, applied first; it never draws an
    // A/B group.
    void HandleText(const std::string& text, DefaultValues& values, bool shipped);

    // The cache file: one MS-NRBF string. Reading returns nothing for a
    // missing file; a file that cannot be read as a string (or is larger than
    // any cache we write) is deleted. The cache is only ever written with a
    // document that passed Tuning::Problem, so what it holds is usable.
    static bool WriteCache(const std::string& text);
    static std::optional<std::string> ReadCache();

private:
    engine::Routine RetrieveRoutine();
    GameConfig* TargetConfig() const;
    RatingPrompt& TargetRatebox() const;

    DefaultValues m_applied;
    bool m_done = false;
    bool m_started = false;
};

}  // namespace Game
