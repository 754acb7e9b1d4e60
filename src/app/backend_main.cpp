// skyduel-backend: the game-backend service as its own process.
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "backend/Service.h"
#include "backend/ServiceOptions.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed =
        backend::ServiceOptions::parse(args, [](const char* n) { return std::getenv(n); });
    if (parsed.show_help) {
        std::fputs(backend::ServiceOptions::help().c_str(), stdout);
        return 0;
    }
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "skyduel-backend: %s\n", parsed.error.c_str());
        return 2;
    }

    // Block the stop signals before any thread starts, so every worker
    // inherits the mask and only sigwait below sees them.
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGINT);
    sigaddset(&stop_signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor: allow as many as the system lets us.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    try {
        backend::Service service(std::move(parsed.options));
        service.start();
        std::printf("listening on %s\n", service.base_url().c_str());
        std::fflush(stdout);
        int received = 0;
        sigwait(&stop_signals, &received);
        service.stop();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skyduel-backend: %s\n", e.what());
        return 1;
    }
    return 0;
}
