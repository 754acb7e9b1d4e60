#pragma once

#include <functional>
#include <memory>
#include <string>

namespace runtime {

class BackendClient;
class ConnectivityChecker;
class Engine;
class SocialClient;

// The game's connection to its backend: the backend client, the social
// sign-in client and the connectivity checker, made on first use. The
// backend is the one `SKYDUEL_BACKEND_URL` names, or else one the program
// starts inside itself (see set_embedded_backend).
class OnlineServices {
  public:
    explicit OnlineServices(Engine& engine);
    ~OnlineServices();

    BackendClient& backend();
    SocialClient& social();
    ConnectivityChecker& connectivity();
    const std::string& base_url();

    // The program installs how to start an in-process backend; it answers the
    // base address. Without it and without a remote address, use fails.
    using EmbeddedStarter = std::function<std::string()>;
    static void set_embedded_backend(EmbeddedStarter start);

  private:
    void connect();

    Engine& engine_;
    std::string base_url_;
    std::unique_ptr<BackendClient> backend_;
    std::unique_ptr<SocialClient> social_;
    std::unique_ptr<ConnectivityChecker> connectivity_;
};

}  // namespace runtime
