// Where the game keeps its files. Data folder: --data-dir, else the
// TOLLWAY_DATA_DIR environment variable, else "$XDG_DATA_HOME/tollway", else
// "$HOME/.local/share/tollway", else SDL's per-user folder. Content folder:
// --content-dir, else TOLLWAY_CONTENT_DIR in the environment, else
// "<exe dir>/../share/tollway" when it holds the game's config.json (an
// installed game), else the build's content folder, else "<exe dir>/content".
#pragma once

#include <string>

namespace engine {

class Paths {
public:
    // Resolved on first use; no trailing slash.
    static std::string persistentDataPath();
    static std::string contentPath();
    static void SetPersistentDataPath(std::string path);
    // The data folder a player gets with no option (TOLLWAY_DATA_DIR, else
    // the desktop's per-user data folder), made when missing; an earlier
    // version's folder is adopted on the way.
    static std::string DefaultPersistentDataPath();
    static void SetContentPath(std::string path);
    // Creates the data folder if needed and checks a file can be written in
    // it. False with a message naming the folder otherwise.
    static bool EnsurePersistentDataPath(std::string* error);
    // Joins with a single '/'.
    static std::string Join(const std::string& dir, const std::string& name);
};

}  // namespace engine
