// Media the cross-promotion kit accepts, made in the test: it offers only
// files that open and decode, so fake bytes no longer pass for a video.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "engine/media/TestVideo.h"

namespace cptestmedia {

// A real, tiny video: the kit offers only media that open and decode. Each
// shade gives a different file, for tests that tell files apart.
inline const std::string& TinyVideo(uint8_t shade = 100) {
    static std::map<uint8_t, std::string> made;
    if (auto it = made.find(shade); it != made.end()) return it->second;
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("cp_tiny_" + std::to_string(::getpid()) + "_" + std::to_string(shade) + ".avi"))
                                 .string();
    std::string error;
    const std::vector<mediatest::Rgb> colours(4, mediatest::Rgb{shade, 90, 160});
    if (!mediatest::VideoWriter().Write(file, colours, 12, false, error)) ADD_FAILURE() << error;
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    return made.emplace(shade, std::move(bytes)).first->second;
}

// A picture the native creative can show.
inline std::string TinyPicture(const std::string& fill = "#3a7") {
    return R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill=")" + fill +
           R"("/></svg>)";
}

}  // namespace cptestmedia
