// `tollway screens --out DIR [--size WxH] [--language L|all]`: builds every
// screen of the game in each language and writes one PNG per screen and
// language, plus an index page to review them all at a glance.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gfx/Graphics.h"
#include "engine/gfx/render/Font.h"
#include "scenes/screens/ScreenCatalog.h"
#include "tools/Commands.h"
#include "ui/Localization.h"
#include "ui/SystemLanguage.h"

namespace tools {

namespace {

namespace fs = std::filesystem;

// Printed to stdout with exit code 0 for --help, and to stderr after the error message when the
// arguments are wrong, with exit code 2. The defaults it states are set separately at the top of
// RunScreensCommand, so change both together.
constexpr const char* kUsage =
    "usage: tollway screens --out DIR [--size WxH] [--language L|all] [--screen NAME]\n"
    "  --out DIR          folder for the PNG files and index.html (created)\n"
    "  --size WxH         screen size in pixels (default 540x960)\n"
    "  --language L|all   one language by name or code (English or en, French or fr, ...) or all of them\n"
    "                     (default all)\n"
    "  --screen NAME      only this screen (default every screen)\n";

// Works in one pass over the input, so the ampersands it writes are not escaped again: a<b&c
// becomes a&lt;b&amp;c. Single quotes pass through unchanged, so attributes filled with the result
// must be in double quotes.
std::string HtmlEscape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

// Used both for saving a picture and for linking to it from the index, which keeps the two in
// agreement.
std::string FileName(const std::string& screen, const std::string& language) {
    return screen + "-" + language + ".png";
}

// Writes one row per screen and one column per language, replacing any earlier index. It doesn't
// look at which pictures exist, so one that failed to save still gets its cell and link.
bool WriteIndex(const fs::path& dir, const std::vector<const scenes::screens::Screen*>& screens,
                const std::vector<std::string>& languages, int width, int height) {
    std::ofstream f(dir / "index.html", std::ios::trunc);
    // Thumbnails are a third of the screen width, 180px for the default 540, and never less than
    // 1px.
    f << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>Tollway screens</title>\n"
         "<style>body{font-family:sans-serif;background:#1d2330;color:#eee;margin:16px}"
         "table{border-collapse:collapse}td,th{padding:6px;vertical-align:top;text-align:center}"
         "th{position:sticky;top:0;background:#1d2330}td.name{text-align:left;max-width:160px}"
         "img{width:"
      << std::max(1, width / 3) << "px;border:1px solid #555}</style></head><body>\n"
      << "<h1>Tollway screens</h1><p>" << width << "&times;" << height << ", " << screens.size() << " screens, "
      << languages.size() << " languages. Click a picture for its full size.</p>\n<table><tr><th>Screen</th>";
    for (const auto& l : languages) f << "<th>" << HtmlEscape(l) << "</th>";
    f << "</tr>\n";
    for (const auto* s : screens) {
        f << "<tr><td class=\"name\"><b>" << HtmlEscape(s->name) << "</b><br>" << HtmlEscape(s->title) << "</td>";
        for (const auto& l : languages) {
            const std::string file = HtmlEscape(FileName(s->name, l));
            f << "<td><a href=\"" << file << "\"><img loading=\"lazy\" src=\"" << file << "\" alt=\""
              << HtmlEscape(s->name + " " + l) << "\"></a></td>";
        }
        f << "</tr>\n";
    }
    f << "</table></body></html>\n";
    // A failed open leaves the stream in a failed state and turns the writes above into no-ops, so
    // this one test covers it too.
    return bool(f);
}

}  // namespace

int RunScreensCommand(int argc, char** argv) {
    std::optional<std::string> out, only;
    std::string language = "all";
    int width = 540, height = 960;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Steps i onto the value only when there is one. An option left last without its value
        // makes its own branch false and falls through to the final else, which reports it as
        // incomplete.
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> v;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--out" && (v = value())) {
            out = *v;
        } else if (a == "--language" && (v = value())) {
            language = *v;
        } else if (a == "--screen" && (v = value())) {
            only = *v;
        } else if (a == "--size" && (v = value())) {
            int w = 0, h = 0;
            char x = 0, extra = 0;
            // Exactly three conversions must succeed: 540x960 gives 3, 540x gives 2, and 540x960p
            // gives 4 because the trailing character lands in extra.
            if (std::sscanf(v->c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 64 ||
                h < 64 || w > 8192 || h > 8192) {
                std::fprintf(stderr, "tollway screens: bad size '%s' (WxH, 64..8192)\n%s", v->c_str(), kUsage);
                return 2;
            }
            width = w;
            height = h;
        } else {
            std::fprintf(stderr, "tollway screens: unknown or incomplete option '%s'\n%s", a.c_str(), kUsage);
            return 2;
        }
    }
    if (!out || out->empty()) {
        std::fprintf(stderr, "tollway screens: --out DIR is required\n%s", kUsage);
        return 2;
    }

    // A driver already chosen in the environment is kept. Otherwise SDL's dummy drivers let the
    // command run without a display or sound device, and they must be set before Graphics::Init
    // below.
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
    engine::log::SetLevel(engine::log::Level::Error);
    if (!std::getenv("TOLLWAY_CONTENT_DIR")) {
#ifdef TOLLWAY_CONTENT_DIR
        // An environment setting wins over the folder compiled in. The error_code overload makes a
        // missing folder count as false instead of throwing.
        std::error_code ec;
        if (fs::is_directory(TOLLWAY_CONTENT_DIR, ec)) engine::Paths::SetContentPath(TOLLWAY_CONTENT_DIR);
#endif
    }

    Game::UI::Localization::Load();
    std::vector<std::string> languages;
    // The word "all" skips the name lookup. Anything else is turned into the spelling used by
    // Languages(), so that fr and French select the same entry.
    const std::string named = language == "all" ? language : Game::UI::LanguageNamed(language);
    for (const std::string& l : scenes::screens::Languages()) {
        if (named != "all" && named != l) continue;
        // Checked only for selected languages, and before any picture is made, so a missing table
        // ends the run without partial output.
        if (!Game::UI::Localization::HasLanguage(l)) {
            std::fprintf(stderr, "tollway screens: no localization table for %s\n", l.c_str());
            return 1;
        }
        languages.push_back(l);
    }
    if (languages.empty()) {
        std::fprintf(stderr, "tollway screens: unknown language '%s'\n%s", language.c_str(), kUsage);
        return 2;
    }
    std::vector<const scenes::screens::Screen*> screens;
    // These pointers refer into the catalog itself, which must stay alive and unchanged until the
    // index is written.
    for (const auto& s : scenes::screens::Screens())
        if (!only || *only == s.name) screens.push_back(&s);
    if (screens.empty()) {
        std::fprintf(stderr, "tollway screens: no screen named '%s'; the screens are:", only->c_str());
        for (const auto& sc : scenes::screens::Screens()) std::fprintf(stderr, " %s", sc.name.c_str());
        std::fprintf(stderr, "\n%s", kUsage);
        return 2;
    }

    const fs::path dir(*out);
    std::error_code ec;
    fs::create_directories(dir, ec);
    // This test decides, not the result of the creation: a folder that already exists is fine,
    // while a plain file at that path fails.
    if (!fs::is_directory(dir, ec)) {
        std::fprintf(stderr, "tollway screens: cannot create '%s'\n", dir.string().c_str());
        return 1;
    }

    int failures = 0, layoutFaults = 0;
    for (const std::string& l : languages) {
        for (const auto* s : screens) {
            const fs::path png = dir / FileName(s->name, l);
            bool ok = false;
            {
                // Each picture gets its own stage and its own graphics start and shutdown. The
                // stage is made before Init, and the enclosing block destroys it after Shutdown;
                // keep that nesting.
                scenes::screens::ScreenStage stage(width, height, l);
                engine::GraphicsOptions go;
                go.headless = true;
                go.width = width;
                go.height = height;
                if (engine::Graphics::Init(go)) {
                    s->build(stage);
                    // Steps the built screen before the layout check and the screenshot, so both
                    // see the same state.
                    scenes::screens::ScreenStage::Step(6);
                    for (const auto& f : scenes::screens::CheckScreenLayout()) {
                        // Layout faults are printed and counted but leave the exit code alone.
                        ++layoutFaults;
                        std::fprintf(stderr, "layout: %s / %s / %dx%d / %s\n", s->name.c_str(), l.c_str(), width,
                                     height, f.Describe().c_str());
                    }
                    ok = engine::Graphics::Get().SaveScreenshot(png.string());
                    engine::Graphics::Shutdown();
                }
            }
            if (!ok) {
                // One failed picture doesn't stop the others. It only turns the final exit code
                // into 1.
                ++failures;
                std::fprintf(stderr, "tollway screens: %s in %s could not be written\n", s->name.c_str(), l.c_str());
            }
        }
    }
    // Done once after the last picture, not in each round.
    engine::FontLibrary::CloseAll();
    if (!WriteIndex(dir, screens, languages, width, height)) {
        std::fprintf(stderr, "tollway screens: cannot write the index page\n");
        return 1;
    }
    // The counts are those requested, not those saved: with 3 screens, 2 languages and one failure
    // it still prints 3 x 2, and the exit code is 1.
    std::printf("%zu screens x %zu languages written to %s (index.html); %d layout faults\n", screens.size(),
                languages.size(), dir.string().c_str(), layoutFaults);
    return failures == 0 ? 0 : 1;
}

}  // namespace tools
