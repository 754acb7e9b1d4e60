#include "render/Window.h"

#include <epoxy/gl.h>

#include <cstdlib>
#include <stdexcept>

namespace render {

namespace {

const char* env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

constexpr const char* kHowElse =
    ".\nTo play without a window: skyduel --headless (skyduel --help lists the options); to draw "
    "into a virtual display: tools/screenshot.sh OUT.png";

// Without a display SDL falls back to video drivers that show nothing
// (offscreen, dummy), and the game would run unseen at full speed. Unless
// SDL_VIDEODRIVER chooses a driver, only drivers of a real display count.
void choose_display_drivers() {
    if (env("SDL_VIDEODRIVER")) return;
    // Wayland's client library complains on stderr when it has no runtime folder to look in.
    const bool wayland = env("WAYLAND_DISPLAY") || env("XDG_RUNTIME_DIR");
    SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland ? "x11,wayland,KMSDRM" : "x11,KMSDRM");
}

std::string no_display(const std::string& sdl_error) {
    std::string why;
    if (env("SDL_VIDEODRIVER")) {
        why = std::string("the video driver SDL_VIDEODRIVER=") + env("SDL_VIDEODRIVER") +
              " did not start";
    } else if (!env("DISPLAY") && !env("WAYLAND_DISPLAY")) {
        why = "there is no display, DISPLAY and WAYLAND_DISPLAY are not set";
    } else {
        why = std::string("the display did not answer, ") +
              (env("DISPLAY") ? std::string("DISPLAY=") + env("DISPLAY")
                              : std::string("WAYLAND_DISPLAY=") + env("WAYLAND_DISPLAY"));
    }
    return "cannot open the window: " + why + " (SDL: " + sdl_error + ")" + kHowElse;
}

}  // namespace

Window::Window(const char* title, int width, int height, bool fullscreen, bool vsync)
    : fullscreen_(fullscreen) {
    choose_display_drivers();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS) != 0)
        throw std::runtime_error(no_display(SDL_GetError()));
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The scene is drawn into an offscreen target; the window only receives
    // the finished picture, so it needs no depth buffer of its own.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (!window_) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot open the window: " + why + kHowElse);
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
        throw std::runtime_error("cannot create an OpenGL 3.3 core context: " + why + kHowElse);
    }
    SDL_GL_MakeCurrent(window_, context_);
    set_vsync(vsync);
    const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    renderer_ = name ? name : "unknown";
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

void Window::drawable_size(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

float Window::pixel_scale() const {
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    return w > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
}

void Window::toggle_fullscreen() {
    fullscreen_ = !fullscreen_;
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::set_vsync(bool on) {
    // Adaptive sync first, plain sync if the driver has none.
    if (on) {
        if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    } else {
        SDL_GL_SetSwapInterval(0);
    }
}

bool Window::software_renderer() const {
    return renderer_.find("llvmpipe") != std::string::npos ||
           renderer_.find("softpipe") != std::string::npos ||
           renderer_.find("Software") != std::string::npos;
}

}  // namespace render
