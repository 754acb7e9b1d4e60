#pragma once

#include <SDL.h>

#include <string>

namespace render {

// The game's window with its OpenGL 3.3 core context. Throws
// std::runtime_error naming the reason when either cannot be made.
class Window {
  public:
    Window(const char* title, int width, int height, bool fullscreen, bool vsync);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* sdl() const { return window_; }
    SDL_GLContext context() const { return context_; }
    // The drawable size in pixels (larger than the window on high-DPI screens).
    void drawable_size(int& width, int& height) const;
    // Window coordinates to drawable pixels.
    float pixel_scale() const;
    void toggle_fullscreen();
    bool fullscreen() const { return fullscreen_; }
    void set_vsync(bool on);
    void swap() { SDL_GL_SwapWindow(window_); }
    // The OpenGL renderer's name ("llvmpipe (LLVM 15.0.6, 256 bits)", ...).
    const std::string& renderer_name() const { return renderer_; }
    bool software_renderer() const;

  private:
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    bool fullscreen_ = false;
    std::string renderer_;
};

}  // namespace render
