#pragma once

// The backend service run as its own program on a loopback port, for the
// scenarios that bring the network up or down under the game.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace scenario {

// A loopback port nobody listens on now.
inline int free_port() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

inline bool listening(int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// `skyduel-backend` on `port` with the given options, its output in `log`;
// waits up to 10 s for it to listen, and stops it when it goes.
class BackendProcess {
  public:
    BackendProcess(int port, const std::vector<std::string>& options,
                   const std::filesystem::path& log)
        : port_(port) {
        const std::string port_text = std::to_string(port);
        std::vector<const char*> argv = {SKYDUEL_BACKEND_PROGRAM, "--port", port_text.c_str()};
        for (const auto& o : options) argv.push_back(o.c_str());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t output;
        posix_spawn_file_actions_init(&output);
        posix_spawn_file_actions_addopen(&output, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        posix_spawn_file_actions_adddup2(&output, 1, 2);
        if (posix_spawn(&pid_, SKYDUEL_BACKEND_PROGRAM, &output, nullptr,
                        const_cast<char**>(argv.data()), environ) != 0)
            pid_ = 0;
        posix_spawn_file_actions_destroy(&output);
        for (int i = 0; pid_ && i < 200 && !listening(port_); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~BackendProcess() {
        if (!pid_) return;
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    bool up() const { return pid_ && listening(port_); }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int port_;
    pid_t pid_ = 0;
};

}  // namespace scenario
