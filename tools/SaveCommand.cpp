// tollway save: inspect and rebuild the game's binary files (player save,
// cross-promotion state, tuning cache) through their JSON form.
//   tollway save dump FILE                 decoded root object as JSON on stdout
//   tollway save write JSON OUT [--library NAME]
//                                          the binary file described by JSON
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "data/save/SaveSchemas.h"
#include "crosspromo/CPSaveSchema.h"
#include "nrbf/Nrbf.h"
#include "tools/Commands.h"

namespace tools {

namespace {

constexpr int kFailure = 2;

void Usage() {
    std::fprintf(stderr,
                 "usage: tollway save dump FILE\n"
                 "       tollway save write JSON OUT [--library NAME]\n");
}

nrbf::Schema AllSchemas() {
    nrbf::Schema schema = Game::SaveSchemas::PlayerSave();
    schema.Merge(SDKBundle::CPSaveSchema::Get());
    return schema;
}

// Reads at most one byte past the reader's input limit: a longer file is
// refused by the reader like any other bad stream, without holding all of it.
bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const size_t cap = nrbf::ReadLimits{}.maxInputBytes + 1;
    out.resize(cap);
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(cap));
    out.resize(static_cast<size_t>(in.gcount()));
    return !in.bad();
}

int Dump(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "tollway save: cannot read %s\n", path.c_str());
        return kFailure;
    }
    try {
        const nrbf::ObjectPtr root = nrbf::Read(bytes);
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
    std::ifstream in(jsonPath);
    if (!in) {
        std::fprintf(stderr, "tollway save: cannot read %s\n", jsonPath.c_str());
        return kFailure;
    }
    std::vector<uint8_t> bytes;
    try {
        const nrbf::Json doc = nrbf::Json::parse(in);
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
    const std::string tmp = outPath + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            std::fprintf(stderr, "tollway save: cannot write %s\n", outPath.c_str());
            return kFailure;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, outPath, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        std::fprintf(stderr, "tollway save: cannot write %s\n", outPath.c_str());
        return kFailure;
    }
    return 0;
}

}  // namespace

int RunSaveCommand(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "dump") == 0 && argc == 3) return Dump(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], "write") == 0) {
        std::string library(nrbf::kDefaultGameLibrary);
        if (argc == 6 && std::strcmp(argv[4], "--library") == 0 && argv[5][0] != '\0') {
            library = argv[5];
        } else if (argc != 4) {
            Usage();
            return kFailure;
        }
        return Write(argv[2], argv[3], library);
    }
    Usage();
    return kFailure;
}

}  // namespace tools
