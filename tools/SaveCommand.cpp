// tollway save: inspect and rebuild the game's binary files (player save,
// cross-promotion state, tuning cache) through their JSON form.
//   tollway save dump FILE                 decoded root object as JSON on stdout
//   tollway save write JSON OUT [--library NAME]
//                                          the binary file described by JSON
//   tollway save export FILE [--data-dir DIR]
//                                          copy of the player's save
//   tollway save import FILE [--data-dir DIR]
//                                          a copy becomes the player's save;
//                                          the replaced one is kept aside
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "crosspromo/CPSaveSchema.h"
#include "data/SaveFile.h"
#include "data/SaveGraph.h"
#include "data/SavedDatas.h"
#include "data/save/SaveSchemas.h"
#include "engine/core/DataFolderLock.h"
#include "engine/core/Files.h"
#include "engine/core/Paths.h"
#include "nrbf/Nrbf.h"
#include "tools/Commands.h"

namespace tools {

namespace {

constexpr int kFailure = 2;

// A running game holds its data folder's lock and would write its own
// progress over a save put there under it, so writing into a data folder
// takes the same lock. None (said on standard error) while a game runs
// there. With Missing::Skip (a file written anywhere) a folder without a
// lock file, where no game ever ran, is not locked and gets none.
std::optional<std::unique_ptr<engine::DataFolderLock>> LockDataFolder(const std::string& folder,
                                                                      engine::DataFolderLock::Missing missing) {
    std::error_code ec;
    const bool exists = std::filesystem::is_directory(folder.empty() ? "." : folder, ec);
    if (!exists) return std::unique_ptr<engine::DataFolderLock>();
    std::string error;
    auto lock = engine::DataFolderLock::Acquire(folder.empty() ? "." : folder, &error, missing);
    if (!lock && !error.empty()) {
        std::fprintf(stderr, "tollway save: %s; nothing written\n", error.c_str());
        return std::nullopt;
    }
    return lock;
}

void Usage() {
    std::fprintf(stderr,
                 "usage: tollway save dump FILE\n"
                 "       tollway save write JSON OUT [--library NAME]\n"
                 "       tollway save export FILE [--data-dir DIR]\n"
                 "       tollway save import FILE [--data-dir DIR]\n");
}

nrbf::Schema AllSchemas() {
    nrbf::Schema schema = Game::SaveSchemas::PlayerSave();
    schema.Merge(SDKBundle::CPSaveSchema::Get());
    return schema;
}

// The JSON form of a save is several times its binary size; anything past
// this would not convert into a file the reader takes anyway.
constexpr uint64_t kMaxJsonBytes = 16 * uint64_t(nrbf::ReadLimits{}.maxInputBytes);

// Never blocks on a FIFO or device, never holds more than the limit.
bool ReadFile(const std::string& path, uint64_t limit, std::string& out, std::string& error) {
    engine::Files::ReadResult file = engine::Files::ReadBounded(path, limit, "this command");
    if (file.status == engine::Files::ReadStatus::Missing) {
        error = "no such file";
        return false;
    }
    if (file.status == engine::Files::ReadStatus::TooLarge) {
        error = "longer than the limit of " + std::to_string(limit) + " bytes";
        return false;
    }
    if (!file.ok()) {
        error = file.error;
        return false;
    }
    out = std::move(file.bytes);
    return true;
}

int Dump(const std::string& path) {
    std::string bytes, error;
    if (!ReadFile(path, nrbf::ReadLimits{}.maxInputBytes, bytes, error)) {
        std::fprintf(stderr, "tollway save: cannot read %s: %s\n", path.c_str(), error.c_str());
        return kFailure;
    }
    try {
        const nrbf::ObjectPtr root =
            nrbf::Read(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        const nrbf::Json doc = nrbf::JsonConverter(AllSchemas()).ToJson(root);
        // Streamed: a second copy of a large document as one string is not needed.
        std::cout << std::setw(2) << doc << "\n";
        return 0;
    } catch (const nrbf::FormatError& e) {
        std::fprintf(stderr, "tollway save: %s: %s\n", path.c_str(), e.what());
    } catch (const nrbf::ConvertError& e) {
        std::fprintf(stderr, "tollway save: %s: not a saved record of the game: %s\n", path.c_str(), e.what());
    }
    return kFailure;
}

int Write(const std::string& jsonPath, const std::string& outPath, const std::string& library) {
    std::string text, error;
    if (!ReadFile(jsonPath, kMaxJsonBytes, text, error)) {
        std::fprintf(stderr, "tollway save: cannot read %s: %s\n", jsonPath.c_str(), error.c_str());
        return kFailure;
    }
    std::vector<uint8_t> bytes;
    try {
        const nrbf::Json doc = nrbf::Json::parse(text);
        bytes = nrbf::Write(nrbf::JsonConverter(AllSchemas(), library).FromJson(doc));
    } catch (const nrbf::Json::exception& e) {
        std::fprintf(stderr, "tollway save: %s: invalid JSON: %s\n", jsonPath.c_str(), e.what());
        return kFailure;
    } catch (const nrbf::ConvertError& e) {
        std::fprintf(stderr, "tollway save: %s: %s\n", jsonPath.c_str(), e.what());
        return kFailure;
    } catch (const nrbf::WriteError& e) {
        std::fprintf(stderr, "tollway save: %s: %s\n", jsonPath.c_str(), e.what());
        return kFailure;
    }
    // Written beside the target and renamed, so a failed write never leaves a
    // truncated save where a good one was.
    if (!engine::Files::WriteAtomically(outPath, bytes, error) && !error.empty()) {
        std::fprintf(stderr, "tollway save: cannot write %s: %s\n", outPath.c_str(), error.c_str());
        return kFailure;
    }
    return 0;
}

// Reads a player save and checks the game can load it. Empty on success,
// else why not.
std::string ReadLoadable(const std::string& path, std::vector<uint8_t>& bytes) {
    Game::SaveFile::ReadResult file = Game::SaveFile::Read(path);
    if (file.status == Game::SaveFile::ReadStatus::Missing) return "no such file";
    if (file.status != Game::SaveFile::ReadStatus::Ok) return file.error;
    try {
        (void)Game::SaveGraph::FromBytes(file.bytes);
    } catch (const std::exception& e) {
        return std::string("not a save the game can load: ") + e.what();
    }
    bytes = std::move(file.bytes);
    return {};
}

int Export(const std::string& out) {
    const std::string save = Game::SavedDatas::FilePath();
    std::vector<uint8_t> bytes;
    if (std::string why = ReadLoadable(save, bytes); !why.empty()) {
        std::fprintf(stderr, "tollway save: cannot export %s: %s\n", save.c_str(), why.c_str());
        return kFailure;
    }
    std::string error;
    if (!Game::SaveFile::WriteAtomically(out, bytes, error) && !error.empty()) {
        std::fprintf(stderr, "tollway save: cannot write %s: %s\n", out.c_str(), error.c_str());
        return kFailure;
    }
    std::printf("exported %s to %s\n", save.c_str(), out.c_str());
    return 0;
}

// The current save stays under "<save>.replaced-<UTC time>" (numbered when
// that name is taken): an import is a step a player may want to undo, and
// no copy kept earlier is ever overwritten.
std::string KeepAside(const std::string& save, std::string& error) {
    const std::string stem = save + ".replaced-" + Game::SaveFile::UtcStamp(static_cast<uint32_t>(std::time(nullptr)));
    for (int n = 0; n < 1000; ++n) {
        const std::string target = n == 0 ? stem : stem + "-" + std::to_string(n);
        // A hard link fails instead of replacing a name that exists. It is
        // made to the file a linked save leads to: the import writes through
        // the link, and the copy kept aside must be the old bytes.
        if (::linkat(AT_FDCWD, save.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW) == 0) return target;
        if (errno == EEXIST) continue;
        std::error_code ec;
        std::filesystem::copy_file(save, target, std::filesystem::copy_options::none, ec);
        if (!ec) return target;
        if (ec == std::errc::file_exists) continue;
        error = ec.message();
        return {};
    }
    error = "too many copies kept aside";
    return {};
}

int Import(const std::string& in) {
    std::vector<uint8_t> bytes;
    if (std::string why = ReadLoadable(in, bytes); !why.empty()) {
        std::fprintf(stderr, "tollway save: %s refused: %s; the current save is unchanged\n", in.c_str(), why.c_str());
        return kFailure;
    }
    std::string error;
    if (!engine::Paths::EnsurePersistentDataPath(&error)) {
        std::fprintf(stderr, "tollway save: %s\n", error.c_str());
        return kFailure;
    }
    const std::string save = Game::SavedDatas::FilePath();
    std::error_code ec;
    std::string aside;
    if (std::filesystem::exists(std::filesystem::symlink_status(save, ec))) {
        aside = KeepAside(save, error);
        if (aside.empty()) {
            std::fprintf(stderr, "tollway save: cannot keep %s aside (%s); nothing imported\n", save.c_str(),
                         error.c_str());
            return kFailure;
        }
    }
    if (!Game::SaveFile::WriteAtomically(save, bytes, error) && !error.empty()) {
        std::fprintf(stderr, "tollway save: cannot write %s: %s\n", save.c_str(), error.c_str());
        return kFailure;
    }
    std::printf("imported %s into %s\n", in.c_str(), save.c_str());
    if (!aside.empty()) std::printf("the previous save is kept as %s\n", aside.c_str());
    return 0;
}

// FILE [--data-dir DIR]
bool TransferArgs(int argc, char** argv, std::string& file) {
    if (argc == 3) {
        file = argv[2];
    } else if (argc == 5 && std::strcmp(argv[3], "--data-dir") == 0 && argv[4][0] != '\0') {
        file = argv[2];
        engine::Paths::SetPersistentDataPath(argv[4]);
    } else {
        return false;
    }
    return !file.empty();
}

}  // namespace

int RunSaveCommand(int argc, char** argv) {
    if (argc >= 2 && (std::strcmp(argv[1], "export") == 0 || std::strcmp(argv[1], "import") == 0)) {
        std::string file;
        if (!TransferArgs(argc, argv, file)) {
            Usage();
            return kFailure;
        }
        if (std::strcmp(argv[1], "export") == 0) return Export(file);
        const auto lock = LockDataFolder(engine::Paths::persistentDataPath(), engine::DataFolderLock::Missing::Create);
        if (!lock) return kFailure;
        return Import(file);
    }
    if (argc >= 3 && std::strcmp(argv[1], "dump") == 0 && argc == 3) return Dump(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "write") == 0) {
        std::string library(nrbf::kDefaultGameLibrary);
        if (argc == 6 && std::strcmp(argv[4], "--library") == 0 && argv[5][0] != '\0') {
            library = argv[5];
        } else if (argc != 4) {
            Usage();
            return kFailure;
        }
        const auto lock = LockDataFolder(std::filesystem::path(argv[3]).parent_path().string(),
                                         engine::DataFolderLock::Missing::Skip);
        if (!lock) return kFailure;
        return Write(argv[2], argv[3], library);
    }
    Usage();
    return kFailure;
}

}  // namespace tools
