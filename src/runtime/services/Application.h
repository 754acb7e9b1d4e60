#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace runtime {

class Engine;

// What the game asks of the platform it runs on, an engine service
// (engine.service<Application>(), or Application::current()): opening an
// address, quitting, the device's identifier, and telling components when
// the application is paused and resumed.
class Application {
  public:
    // Hands an address to the desktop; false when it could not.
    using UrlOpener = std::function<bool(const std::string& address)>;

    explicit Application(Engine& engine);

    static Application& current();

    /* ADDRESSES */
    // Records the address in the event log ("open_url") and hands it to the
    // opener (the window's); headless runs only record it. An address needs
    // a scheme ("https:", "market:", "fb:") and no spaces or control
    // characters; anything else is refused with an error line.
    bool open_url(const std::string& address);
    const std::vector<std::string>& opened_urls() const { return opened_; }
    void set_url_opener(UrlOpener opener) { opener_ = std::move(opener); }

    /* QUITTING */
    // Records "quit" and ends the frame loop after this frame.
    void quit();

    /* DEVICE */
    // 32 hexadecimal digits, made once per device from random bytes and kept
    // in the user data folder, the same ever after. It serves as a login, so
    // it is never logged. Empty (with an error line) when the data folder
    // cannot be used.
    const std::string& device_unique_identifier();
    // The same for a given folder: reads "device_id" there, or makes it.
    // Throws std::runtime_error when the folder cannot be used.
    static std::string load_or_create_device_id(const std::filesystem::path& folder);

    /* PAUSE */
    // Tells every running component (onApplicationPause) when the state
    // changes, and records "pause".
    void set_paused(bool paused);
    bool is_paused() const { return paused_; }

  private:
    Engine& engine_;
    std::vector<std::string> opened_;
    UrlOpener opener_;
    std::string device_id_;
    bool paused_ = false;
};

}  // namespace runtime
