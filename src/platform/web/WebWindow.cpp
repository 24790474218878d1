#include "platform/web/WebWindow.h"
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <vector>
#include "runtime/display/MouseEvent.h"

namespace platform {

namespace {

// Shows the damaged rectangle of an RGBA frame that lives in the module's memory. The image
// is a view on that memory, so nothing is copied; it is made again when the frame moves or
// the memory grows (which replaces the buffer).
EM_JS(void, zen_put_frame, (const uint8_t* rgba, int w, int h, int x, int y, int rw, int rh), {
  var canvas = Module.canvas;
  if (!canvas) return;
  if (canvas.width != w || canvas.height != h) {
    canvas.width = w;
    canvas.height = h;
    Module.zenFrame = null;
  }
  var f = Module.zenFrame;
  if (!f || f.ptr != rgba || f.image.data.buffer != HEAPU8.buffer || f.w != w || f.h != h) {
    var view = new Uint8ClampedArray(HEAPU8.buffer, rgba, w * h * 4);
    f = Module.zenFrame = {ptr : rgba, w : w, h : h, image : new ImageData(view, w, h)};
    f.ctx = canvas.getContext('2d', {alpha : false});
  }
  f.ctx.putImageData(f.image, 0, 0, x, y, rw, rh);
});

// The canvas's place on the page, for turning page coordinates into frame pixels.
EM_JS(void, zen_canvas_rect, (double* out), {
  var r = Module.canvas.getBoundingClientRect();
  HEAPF64[(out >> 3) + 0] = r.left;
  HEAPF64[(out >> 3) + 1] = r.top;
  HEAPF64[(out >> 3) + 2] = r.width;
  HEAPF64[(out >> 3) + 3] = r.height;
});

EM_JS(void, zen_set_cursor, (int shape), {
  Module.canvas.style.cursor = shape == 0 ? 'none' : shape == 2 ? 'pointer' : 'default';
});

/// Key codes the runtime knows, from the browser's key names; 0 for keys the game ignores.
/// The menu key is left out: a page cannot quit, and the browser keeps that key for itself.
unsigned runtimeKey(const EmscriptenKeyboardEvent& e) {
  if (std::strcmp(e.key, "Escape") == 0) return rt::Keyboard::ESCAPE;
  if (std::strcmp(e.key, "Enter") == 0) return rt::Keyboard::ENTER;
  if (std::strcmp(e.key, " ") == 0) return rt::Keyboard::SPACE;
  if (std::strcmp(e.key, "GoBack") == 0 || std::strcmp(e.key, "BrowserBack") == 0) return rt::Keyboard::BACK;
  // Printable ASCII keys as their lower-case character, as the desktop window gives them.
  if (std::strlen(e.key) == 1) {
    auto c = static_cast<unsigned char>(e.key[0]);
    if (c > 32 && c < 127) return static_cast<unsigned>(std::tolower(c));
  }
  return 0;
}

class WebWindow : public Window {
 public:
  WebWindow(int width, int height) {
    const char* canvas = "#canvas";
    void* self = this;
    emscripten_set_mousedown_callback(canvas, self, true, &WebWindow::onMouse);
    // Moves and releases anywhere on the page, so a drag that leaves the canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, &WebWindow::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, &WebWindow::onMouse);
    emscripten_set_touchstart_callback(canvas, self, true, &WebWindow::onTouch);
    emscripten_set_touchmove_callback(canvas, self, true, &WebWindow::onTouch);
    emscripten_set_touchend_callback(canvas, self, true, &WebWindow::onTouch);
    emscripten_set_touchcancel_callback(canvas, self, true, &WebWindow::onTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, self, true, &WebWindow::onKey);
    (void)width, (void)height;
  }

  ~WebWindow() override {
    emscripten_set_mousedown_callback("#canvas", nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_set_touchstart_callback("#canvas", nullptr, true, nullptr);
    emscripten_set_touchmove_callback("#canvas", nullptr, true, nullptr);
    emscripten_set_touchend_callback("#canvas", nullptr, true, nullptr);
    emscripten_set_touchcancel_callback("#canvas", nullptr, true, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
  }

  void present(const FramePixels& f, const std::vector<rt::Rectangle>& damage) override {
    if (!f.pixels || f.width <= 0 || f.height <= 0) return;
    bool whole = damage.empty() || f.width != _width || f.height != _height;
    if (whole) {
      _width = f.width;
      _height = f.height;
      _rgba.assign(static_cast<size_t>(_width) * _height * 4, 0);
      convert(f, 0, 0, _width, _height);
      zen_put_frame(_rgba.data(), _width, _height, 0, 0, _width, _height);
      return;
    }
    for (const auto& d : damage) {
      int x0 = std::clamp(static_cast<int>(std::floor(d.x)), 0, _width);
      int y0 = std::clamp(static_cast<int>(std::floor(d.y)), 0, _height);
      int x1 = std::clamp(static_cast<int>(std::ceil(d.x + d.width)), 0, _width);
      int y1 = std::clamp(static_cast<int>(std::ceil(d.y + d.height)), 0, _height);
      if (x1 <= x0 || y1 <= y0) continue;
      convert(f, x0, y0, x1, y1);
      zen_put_frame(_rgba.data(), _width, _height, x0, y0, x1 - x0, y1 - y0);
    }
  }

  bool pollInput(rt::Runtime& runtime) override {
    for (const Input& in : _queue) {
      if (in.kind == Input::Key) {
        runtime.keyDown(in.key);
        continue;
      }
      runtime.pointerMove(in.x, in.y);
      if (in.kind == Input::Down) runtime.pointerDown();
      if (in.kind == Input::Up) runtime.pointerUp();
    }
    _queue.clear();
    return true;
  }

  void follow(rt::Runtime& runtime) override {
    int shape = !runtime.mouseVisible() ? 0 : runtime.cursor() == rt::Cursor::Hand ? 2 : 1;
    if (shape != _cursor) {
      zen_set_cursor(shape);
      _cursor = shape;
    }
  }

  bool headless() const override { return false; }

  bool capture(std::vector<uint32_t>& pixels, int& width, int& height) override {
    if (_rgba.empty()) return false;
    width = _width;
    height = _height;
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
      const uint8_t* p = &_rgba[i * 4];
      pixels[i] = 0xFF000000u | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    return true;
  }

 private:
  struct Input {
    enum Kind { Move, Down, Up, Key } kind = Move;
    double x = 0, y = 0;
    unsigned key = 0;
  };

  /// Premultiplied ARGB words of the opaque frame to the canvas's RGBA bytes.
  void convert(const FramePixels& f, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
      const auto* src = reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(f.pixels) + y * f.stride);
      uint8_t* dst = &_rgba[(static_cast<size_t>(y) * _width + x0) * 4];
      for (int x = x0; x < x1; ++x) {
        uint32_t p = src[x];
        *dst++ = static_cast<uint8_t>(p >> 16);
        *dst++ = static_cast<uint8_t>(p >> 8);
        *dst++ = static_cast<uint8_t>(p);
        *dst++ = 255;
      }
    }
  }

  /// A page position (CSS pixels from the viewport's corner) in frame pixels.
  void toFrame(double clientX, double clientY, double& x, double& y) const {
    double r[4];
    zen_canvas_rect(r);
    x = r[2] > 0 ? (clientX - r[0]) * _width / r[2] : 0;
    y = r[3] > 0 ? (clientY - r[1]) * _height / r[3] : 0;
  }

  void push(Input::Kind kind, double clientX, double clientY) {
    Input in;
    in.kind = kind;
    toFrame(clientX, clientY, in.x, in.y);
    if (kind == Input::Move && !_queue.empty() && _queue.back().kind == Input::Move) {
      _queue.back() = in;  // only the latest position of a run of moves matters
      return;
    }
    _queue.push_back(in);
  }

  static EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* w = static_cast<WebWindow*>(data);
    if (e->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return EM_FALSE;
    switch (type) {
      case EMSCRIPTEN_EVENT_MOUSEDOWN:
        w->_mouseDown = true;
        w->push(Input::Down, e->clientX, e->clientY);
        return EM_TRUE;
      case EMSCRIPTEN_EVENT_MOUSEUP:
        if (!w->_mouseDown) return EM_FALSE;
        w->_mouseDown = false;
        w->push(Input::Up, e->clientX, e->clientY);
        return EM_FALSE;  // the page may still want its own releases
      default:
        w->push(Input::Move, e->clientX, e->clientY);
        return EM_FALSE;
    }
  }

  static EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* w = static_cast<WebWindow*>(data);
    // One finger is the pointer: the first that touched, until it lifts.
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        if (w->_finger >= 0) continue;
        w->_finger = t.identifier;
        w->push(Input::Move, t.clientX, t.clientY);
        w->push(Input::Down, t.clientX, t.clientY);
      } else if (t.identifier == w->_finger) {
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
          w->push(Input::Move, t.clientX, t.clientY);
        } else {
          w->push(Input::Up, t.clientX, t.clientY);
          w->_finger = -1;
        }
      }
    }
    return EM_TRUE;  // no scrolling or zooming of the page, no mouse events made up from touches
  }

  static EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void* data) {
    auto* w = static_cast<WebWindow*>(data);
    if (e->repeat) return EM_FALSE;
    unsigned k = runtimeKey(*e);
    if (!k || e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
    Input in;
    in.kind = Input::Key;
    in.key = k;
    w->_queue.push_back(in);
    return EM_FALSE;
  }

  int _width = 0, _height = 0;
  std::vector<uint8_t> _rgba;
  std::vector<Input> _queue;
  bool _mouseDown = false;
  long _finger = -1;
  int _cursor = -1;
};

}  // namespace

std::unique_ptr<Window> openWebWindow(int width, int height) { return std::make_unique<WebWindow>(width, height); }

}  // namespace platform
