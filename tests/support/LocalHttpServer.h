// Loopback peers for suites that talk HTTP: a real server on its own thread,
// and a socket that accepts connections but never answers.
#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include <httplib.h>

namespace testsupport {

inline std::string LoopbackUrl(int port, const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Routes go on routes() before Start(): the server thread reads them
// unguarded once it runs.
class LocalHttpServer {
public:
    LocalHttpServer() {
        // One request per connection, so stopping never waits for an idle
        // keep-alive connection of the client's pool to time out.
        m_server.set_keep_alive_max_count(1);
    }
    ~LocalHttpServer() { Stop(); }
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    httplib::Server& routes() { return m_server; }

    // Binds a free 127.0.0.1 port and returns once requests are served;
    // false when no port could be bound.
    // port 0: any free port.
    bool Start(int port = 0) {
        if (port > 0) {
            m_port = m_server.bind_to_port("127.0.0.1", port) ? port : 0;
        } else {
            m_port = m_server.bind_to_any_port("127.0.0.1");
        }
        if (m_port <= 0) return false;
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    }
    void Stop() {
        if (!m_thread.joinable()) return;
        m_server.stop();
        m_thread.join();
    }

    int port() const { return m_port; }
    std::string Url(const std::string& path) const { return LoopbackUrl(m_port, path); }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
};

// Bound to a free loopback port and listening, but never accepting:
// connections complete in the kernel and then hang.
class SilentServer {
public:
    SilentServer() {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 8);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
    }
    ~SilentServer() { close(m_fd); }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    int port() const { return m_port; }
    std::string Url(const std::string& path) const { return LoopbackUrl(m_port, path); }

private:
    int m_fd = -1;
    int m_port = 0;
};

}  // namespace testsupport
