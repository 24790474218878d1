#include <algorithm>
#include <SDL2/SDL.h>
#include "platform/window/BareX.h"
#include "platform/window/Window.h"
#include "runtime/display/MouseEvent.h"
#include "runtime/display/Stage.h"

namespace platform {

namespace {

/// Key codes the runtime knows, from SDL's; 0 for keys the game ignores.
unsigned runtimeKey(SDL_Keycode k) {
  switch (k) {
    case SDLK_MENU:
    case SDLK_APPLICATION:
      return rt::Keyboard::MENU;
    case SDLK_AC_BACK:
      return rt::Keyboard::BACK;
    case SDLK_ESCAPE:
      return rt::Keyboard::ESCAPE;
    case SDLK_RETURN:
      return rt::Keyboard::ENTER;
    case SDLK_SPACE:
      return rt::Keyboard::SPACE;
    default:
      return (k > 0 && k < 128) ? static_cast<unsigned>(k) : 0;
  }
}

class SdlWindow : public Window {
 public:
  SdlWindow(SDL_Window* w, SDL_Renderer* r, SDL_Texture* t, int width, int height)
      : _window(w), _renderer(r), _texture(t), _width(width), _height(height) {
    _arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    _hand = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
  }
  ~SdlWindow() override {
    if (_arrow) SDL_FreeCursor(_arrow);
    if (_hand) SDL_FreeCursor(_hand);
    SDL_DestroyTexture(_texture);
    SDL_DestroyRenderer(_renderer);
    SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void present(const FramePixels& f, const std::vector<rt::Rectangle>& damage) override {
    if (!f.pixels) return;
    // Premultiplied ARGB over an opaque framebuffer is plain ARGB8888 on screen.
    if (damage.empty() || f.width != _width || f.height != _height) {
      SDL_UpdateTexture(_texture, nullptr, f.pixels, f.stride);
    } else {
      for (const auto& d : damage) {
        SDL_Rect r{static_cast<int>(d.x), static_cast<int>(d.y), static_cast<int>(d.width + 0.999),
                   static_cast<int>(d.height + 0.999)};
        SDL_Rect all{0, 0, f.width, f.height};
        SDL_Rect clip;
        if (!SDL_IntersectRect(&r, &all, &clip)) continue;
        auto* row = reinterpret_cast<const uint8_t*>(f.pixels) + clip.y * f.stride + clip.x * 4;
        SDL_UpdateTexture(_texture, &clip, row, f.stride);
      }
    }
    SDL_RenderClear(_renderer);
    SDL_RenderCopy(_renderer, _texture, nullptr, nullptr);
    SDL_RenderPresent(_renderer);
  }

  bool pollInput(rt::Runtime& runtime) override {
    // With a logical render size SDL reports pointer positions in stage pixels already.
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          open = false;
          break;
        case SDL_MOUSEMOTION:
          runtime.pointerMove(e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.button == SDL_BUTTON_LEFT) {
            runtime.pointerMove(e.button.x, e.button.y);
            runtime.pointerDown();
          }
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            runtime.pointerMove(e.button.x, e.button.y);
            runtime.pointerUp();
          }
          break;
        case SDL_KEYDOWN:
          // On a desktop the player expects Escape to leave full screen and F11 to toggle it.
          if (e.key.keysym.sym == SDLK_ESCAPE && _fullscreen) runtime.stage().setDisplayState(rt::Stage::NORMAL);
          if (e.key.keysym.sym == SDLK_F11)
            runtime.stage().setDisplayState(_fullscreen ? rt::Stage::NORMAL : rt::Stage::FULL_SCREEN_INTERACTIVE);
          if (unsigned k = runtimeKey(e.key.keysym.sym)) runtime.keyDown(k);
          break;
        default:
          break;
      }
    }
    return open;
  }

  void follow(rt::Runtime& runtime) override {
    SDL_Cursor* want = runtime.cursor() == rt::Cursor::Hand ? _hand : _arrow;
    if (want && want != _current) {
      SDL_SetCursor(want);
      _current = want;
    }
    bool show = runtime.mouseVisible();
    if (show != _shown) {
      SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
      _shown = show;
    }
    bool full = runtime.stage().displayState() != rt::Stage::NORMAL;
    if (full != _fullscreen) {
      setFullscreen(full);
      _fullscreen = full;
    }
  }

  bool headless() const override { return false; }

  bool capture(std::vector<uint32_t>& pixels, int& width, int& height) override {
    // The whole output, at its own size (a window manager may have made it larger).
    if (SDL_GetRendererOutputSize(_renderer, &width, &height) != 0 || width <= 0 || height <= 0) return false;
    pixels.assign(static_cast<size_t>(width) * height, 0);
    SDL_RenderSetLogicalSize(_renderer, 0, 0);  // read in output pixels, not logical ones
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
    SDL_RenderSetLogicalSize(_renderer, _width, _height);
    return ok;
  }

 private:
  /// True on an X server where no window manager runs: nothing there acts on a full-screen
  /// request, yet SDL takes the window to have the desktop's size and lays the picture out for
  /// a size the window does not have (shifted and cropped).
  bool bareXServer() const { return onBareXServer(_window); }

  void setFullscreen(bool full) {
    if (full && bareXServer()) {
      // Where no one grants full screen, the window takes the desktop's size itself: the
      // server applies that at once and SDL sees the real size, so the logical size letterboxes
      // the picture into it as a window manager's full screen would.
      SDL_GetWindowPosition(_window, &_savedX, &_savedY);
      SDL_GetWindowSize(_window, &_savedW, &_savedH);
      SDL_Rect desk;
      if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(_window)), &desk) != 0) return;
      SDL_SetWindowBordered(_window, SDL_FALSE);
      SDL_SetWindowPosition(_window, desk.x, desk.y);
      SDL_SetWindowSize(_window, desk.w, desk.h);
      SDL_RaiseWindow(_window);
      _ownFullscreen = true;
      return;
    }
    if (!full && _ownFullscreen) {
      SDL_SetWindowBordered(_window, SDL_TRUE);
      SDL_SetWindowSize(_window, _savedW, _savedH);
      SDL_SetWindowPosition(_window, _savedX, _savedY);
      _ownFullscreen = false;
      return;
    }
    SDL_SetWindowFullscreen(_window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  }

  SDL_Window* _window;
  SDL_Renderer* _renderer;
  SDL_Texture* _texture;
  int _width, _height;
  SDL_Cursor* _arrow = nullptr;
  SDL_Cursor* _hand = nullptr;
  SDL_Cursor* _current = nullptr;
  bool _shown = true;
  bool _fullscreen = false;
  bool _ownFullscreen = false;  ///< full screen made by sizing the window (bareXServer)
  int _savedX = 0, _savedY = 0, _savedW = 0, _savedH = 0;
};

}  // namespace

std::unique_ptr<Window> openSdlWindow(int width, int height, const std::string& title, std::string* error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("no display: ") + SDL_GetError();
    return nullptr;
  }
  SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  if (!w) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_PRESENTVSYNC);
  if (!r) r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE);
  if (!r) {
    if (error) *error = std::string("cannot draw into the window: ") + SDL_GetError();
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_RenderSetLogicalSize(r, width, height);
  SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!t) {
    if (error) *error = std::string("cannot make the frame texture: ") + SDL_GetError();
    SDL_DestroyRenderer(r);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::make_unique<SdlWindow>(w, r, t, width, height);
}

}  // namespace platform
