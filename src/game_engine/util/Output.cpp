#include "game_engine/util/Output.h"
#include <cairo.h>
#include <algorithm>
#include <cmath>
#include "platform/Services.h"
#include "platform/output/JpegEncoder.h"
#include "platform/output/RuntimeVersion.h"
#include "runtime/display/DisplayObject.h"
#include "runtime/display/Trace.h"
#include "runtime/graphics/BitmapData.h"
#include "runtime/render/OffscreenDrawer.h"
#include "runtime/render/VectorPageWriter.h"

namespace game_engine::util {

namespace {

// Draws the clip alone into the picture, smoothing scaled bitmaps.
void drawClip(rt::BitmapData& picture, const rt::DisplayObject& clip, const rt::Matrix& m) {
  rt::DrawOptions options;
  options.smoothing = true;
  rt::OffscreenDrawer::shared().draw(picture, clip, m, options);
}

// The clip's bounds as its parent sees them (its own transform when it has no parent).
rt::Rectangle boundsInParent(const rt::DisplayObject& clip) { return clip.boundsUnder(clip.matrix(), true); }

}  // namespace

Output::Output(std::shared_ptr<rt::DisplayObject> clip) : _clip(std::move(clip)) {}

std::shared_ptr<rt::BitmapData> Output::render(std::optional<rt::Rectangle> area) const {
  if (!_clip) return nullptr;
  rt::DisplayObject& clip = *_clip;
  rt::Rectangle a = area ? *area : rt::Rectangle{0, 0, clip.width(), clip.height()};
  int w = static_cast<int>(std::lround(a.width));
  int h = static_cast<int>(std::lround(a.height));
  if (w <= 0 || h <= 0) return nullptr;

  auto picture = std::make_shared<rt::BitmapData>(w, h, false, 0xFFFFFFFF);
  if (area) {
    // The area is in stage coordinates: the clip is drawn as the stage shows it, with the scales
    // of the clips that hold it (the game movie is scaled to the window), from the area's corner.
    drawClip(*picture, clip, clip.concatenatedMatrix().concat(rt::Matrix::translation(-a.x, -a.y)));
    return picture;
  }

  // The area's corner in the clip's own space, relative to the clip's own bounds.
  rt::Point corner = clip.globalToLocal({a.x, a.y});
  rt::Rectangle own = clip.getBounds(&clip);
  double ox = corner.x - own.x, oy = corner.y - own.y;

  rt::Rectangle inParent = boundsInParent(clip);
  rt::Matrix m = rt::Matrix::scaling(clip.scaleX(), clip.scaleY())
                     .concat(rt::Matrix::translation(clip.x() - inParent.x, clip.y() - inParent.y))
                     .concat(rt::Matrix::translation(-ox, -oy));

  drawClip(*picture, clip, m);
  return picture;
}

std::optional<platform::SaveResult> Output::save(const std::string& fileName, std::optional<rt::Rectangle> area) {
  // Runtimes before level 10 have no file-save dialog: nothing is offered, nothing said.
  auto version = platform::RuntimeVersion::parse(_versionText ? *_versionText : platform::runtimeVersionText());
  if (!version || version->major() <= 9) return std::nullopt;

  const std::string proposed = fileName + SAVE_EXTENSION;
  if (!_clip) {
    rt::trace("Output: no clip to save as \"" + proposed + "\"");
    return std::nullopt;
  }
  auto picture = render(area);
  if (!picture) {
    rt::trace("Output: the picture \"" + proposed + "\" has no pixels (empty area or clip); nothing saved");
    return std::nullopt;
  }
  auto jpeg = platform::JpegEncoder(JPEG_QUALITY).encode(platform::ArgbPixels::fromCairo(picture->surface()));
  if (!jpeg.ok()) {
    rt::trace("Output: cannot encode \"" + proposed + "\": " + jpeg.error);
    return std::nullopt;
  }
  auto* dialog = platform::services().saveDialog;
  if (!dialog) {
    rt::trace("Output: no save dialog is set up; \"" + proposed + "\" was not saved");
    return std::nullopt;
  }
  return dialog->save(jpeg.bytes, proposed, SAVE_EXTENSION);
}

std::optional<Output::PageFit> Output::fitToPage(double clipW, double clipH, double pageW, double pageH,
                                                 platform::PageOrientation orientation) {
  if (!(clipW > 0 && clipH > 0 && pageW > 0 && pageH > 0)) return std::nullopt;
  PageFit fit;
  double hr, vr;
  if (orientation == platform::PageOrientation::Portrait) {
    fit.turned = true;
    hr = pageW / clipH;
    vr = pageH / clipW;
  } else {
    hr = pageW / clipW;
    vr = pageH / clipH;
  }
  fit.ratio = std::min(hr, vr);
  return fit;
}

std::optional<platform::PrintResult> Output::print(bool asBitmap) {
  if (!_clip) return std::nullopt;
  rt::DisplayObject& clip = *_clip;
  platform::PrintJob job(_printOptions);
  if (!job.start()) return std::nullopt;

  std::optional<platform::PrintResult> result;
  auto fit = fitToPage(clip.width(), clip.height(), job.pageWidth(), job.pageHeight(), job.orientation());
  if (!fit) {
    rt::trace("Output: cannot print an empty clip or on an empty page");
  } else {
    if (fit->turned) clip.setRotation(90);
    clip.setScaleX(clip.scaleX() * fit->ratio);
    clip.setScaleY(clip.scaleY() * fit->ratio);

    // The whole clip, turned and scaled, with its top-left corner at the page's.
    rt::Matrix turned = rt::Matrix::compose(clip.scaleX(), clip.scaleY(), clip.rotation(), 0, 0);
    rt::Rectangle b = clip.boundsUnder(turned, true);
    rt::Matrix toPage = turned.concat(rt::Matrix::translation(-b.x, -b.y));
    double dpi = _printOptions.bitmapDpi > 0 ? _printOptions.bitmapDpi : 150;
    auto draw = [&clip, toPage, asBitmap, dpi](cairo_t* cr, double w, double h) {
      if (!asBitmap) {
        rt::VectorPageWriter(cr, dpi / 72.0).write(clip, toPage);
        return;
      }
      // A bitmap page: the renderer's picture at the job's resolution, laid on the page.
      double px = dpi / 72.0;
      int bw = std::max(1, static_cast<int>(std::ceil(w * px)));
      int bh = std::max(1, static_cast<int>(std::ceil(h * px)));
      rt::BitmapData page(bw, bh, false, 0xFFFFFFFF);
      drawClip(page, clip, toPage.concat(rt::Matrix::scaling(px, px)));
      cairo_save(cr);
      cairo_scale(cr, 1 / px, 1 / px);
      cairo_set_source_surface(cr, page.surface(), 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    };
    // The bitmap page is made here already, so the job draws it as it is.
    if (job.addPage(draw, false))
      result = job.send();
    else
      rt::trace("Output: the page could not be made; nothing was printed");
  }
  clip.setRotation(0);
  clip.setScaleX(1);
  clip.setScaleY(1);
  return result;
}

}  // namespace game_engine::util
