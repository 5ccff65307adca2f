// One running game per data folder: an advisory lock on "tollway.lock" in
// the folder, held for as long as the object lives. The kernel drops the
// lock with the process however it ends, so a game that was killed never
// leaves a folder nobody can open; the file itself stays and is reused.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

class DataFolderLock {
public:
    static constexpr std::string_view kFileName = "tollway.lock";

    enum class Missing { Create, Skip };

    // The lock of `folder`, or none with a message in `error`: another
    // process holds it (the message names its process id when known) or the
    // lock file cannot be opened. With Missing::Skip a folder without a lock
    // file is not locked and not an error (none returned, `error` empty):
    // no game has ever run there. A file system that takes no locks (some
    // network mounts) is not an error either: none returned, `error` empty,
    // and the caller runs unprotected rather than not at all.
    static std::unique_ptr<DataFolderLock> Acquire(const std::string& folder, std::string* error,
                                                   Missing missing = Missing::Create);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    const std::string& path() const { return m_path; }

private:
    DataFolderLock(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    int m_fd = -1;
    std::string m_path;
};

}  // namespace engine
