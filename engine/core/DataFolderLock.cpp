// The data folder's advisory lock (flock on the lock file).
#include "engine/core/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

#include "engine/core/Paths.h"

namespace engine {

namespace {

// The holder's process id as it wrote it, or empty when the file holds
// none yet (the holder is between taking the lock and writing it).
std::string ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string pid(text, static_cast<size_t>(n));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    for (char c : pid)
        if (c < '0' || c > '9') return {};
    return pid;
}

}  // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::string& folder, std::string* error,
                                                        Missing missing) {
    const std::string path = Paths::Join(folder, std::string(kFileName));
    auto fail = [&](const std::string& why) -> std::unique_ptr<DataFolderLock> {
        if (error) *error = why;
        return nullptr;
    };
    if (error) error->clear();
    // Close-on-exec: a browser or any other program the game starts must
    // not inherit the lock and keep the folder shut after the game is gone.
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | (missing == Missing::Create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        if (missing == Missing::Skip && errno == ENOENT) return nullptr;
        return fail("cannot open the lock file '" + path + "': " + std::strerror(errno));
    }
    int rc;
    while ((rc = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
    if (rc != 0) {
        const int why = errno;
        const std::string holder = ReadHolder(fd);
        ::close(fd);
        if (why == ENOLCK || why == EOPNOTSUPP || why == ENOSYS) return nullptr;
        if (why == EWOULDBLOCK) {
            return fail("another copy of Tollway" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                        " is using the data folder '" + folder +
                        "'; quit it first, or use another folder with --data-dir");
        }
        return fail("cannot lock '" + path + "': " + std::strerror(why));
    }
    // Who holds it, for the message a second start shows; a failure here
    // only makes that message shorter.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd, path));
}

DataFolderLock::~DataFolderLock() {
    if (m_fd < 0) return;
    // Emptied first so a reader never names a process that has let go.
    [[maybe_unused]] const int emptied = ::ftruncate(m_fd, 0);
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
}

}  // namespace engine
