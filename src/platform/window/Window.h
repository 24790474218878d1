#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>
#include "runtime/display/Runtime.h"
#include "runtime/geom/Rectangle.h"

namespace platform {

/// A frame of device pixels: premultiplied ARGB32, rows `stride` bytes apart.
struct FramePixels {
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0, stride = 0;
};

/// The program's window: shows frames, turns pointer and key input into runtime input.
class Window {
 public:
  virtual ~Window() = default;
  /// Shows a frame; `damage` lists the changed rectangles (empty: the whole frame changed).
  virtual void present(const FramePixels& frame, const std::vector<rt::Rectangle>& damage) = 0;
  /// Feeds pending input to the runtime. Returns false when the window was closed.
  virtual bool pollInput(rt::Runtime& runtime) = 0;
  /// Follows the runtime's cursor shape, pointer visibility and the stage's display state.
  virtual void follow(rt::Runtime& runtime) = 0;
  /// True for a window that shows nothing (tests, automation).
  virtual bool headless() const = 0;
  /// Reads back what the window shows (ARGB, rows of `width`); false when it cannot.
  virtual bool capture(std::vector<uint32_t>& pixels, int& width, int& height) { return false; }
};

/// No window at all: frames go nowhere, no input arrives.
class HeadlessWindow : public Window {
 public:
  void present(const FramePixels&, const std::vector<rt::Rectangle>&) override {}
  bool pollInput(rt::Runtime&) override { return true; }
  void follow(rt::Runtime&) override {}
  bool headless() const override { return true; }
};

/// Opens an SDL window of the device size; null (with `error` set) when no display is there.
std::unique_ptr<Window> openSdlWindow(int width, int height, const std::string& title, std::string* error);

}  // namespace platform
