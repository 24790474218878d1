#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>
#include "runtime/display/DisplayTypes.h"
#include "runtime/geom/ColorTransform.h"
#include "runtime/geom/Matrix.h"
#include "runtime/geom/Rectangle.h"
#include "runtime/render/DamageRegion.h"
#include "runtime/render/Raster.h"
#include "runtime/render/VectorRasterizer.h"

namespace rt {

class BitmapData;
class DisplayObject;
class Stage;

/// How a renderer works; the pixels do not depend on `caching` or `threads`, except while
/// art turns or scales a little from frame to frame: then the cached path resamples a kept
/// raster, and edges may differ (see RasterResampler) until the art stands still.
struct RenderOptions {
  /// Raster caches and damage tracking. Off: every frame is drawn whole, straight from the
  /// vector art (the reference that the cached path must match).
  bool caching = true;
  RasterBackend backend = VectorRasterizer::defaultBackend();
  /// Helper threads for rasterizing and painting; -1 picks from the machine (at most 3).
  int threads = -1;
  /// Straight 0xAARRGGBB shown where the stage draws nothing (and where "erase" outside any
  /// layer removes the stage's content).
  uint32_t background = 0xFFFFFFFF;
  /// Positions of vector art are rounded to 1/subpixelSteps of a device pixel, so a raster made
  /// at one position serves every position with the same fraction.
  int subpixelSteps = 4;
  /// Runs of sibling objects that stayed the same for this many frames are drawn from one
  /// raster (0: never).
  int flattenAfterFrames = 30;
  /// Raster memory kept between frames; the least recently used rasters go first.
  size_t cacheBudgetBytes = size_t(256) << 20;
  /// Stage frames leave out what large opaque rasters hide, and rasterize that hidden art ahead
  /// while the frame (walking, preparing and the painting foreseen) stays within this many
  /// milliseconds (0: never ahead). A frame under a closed cover costs little: the rest of it
  /// goes to the screen being built there.
  double aheadMs = 2.75;
};

/// What the last frame or draw did, for tests and benchmarks.
struct RenderStats {
  size_t nodes = 0;              ///< drawable pieces found in the tree
  size_t rasterized = 0;         ///< vector, text or bitmap pieces drawn into rasters
  int64_t rasterizedPixels = 0;  ///< pixels of those rasters drawn (a raster made in parts: its tiles drawn)
  size_t resampled = 0;          ///< art pieces drawn from a kept raster of a nearby turn or scale
  size_t groupsRendered = 0;     ///< cached groups (cache-as-bitmap, filters, flattened runs) drawn again
  size_t groupsPatched = 0;      ///< cached groups drawn again only where their content changed
  size_t flattenedRuns = 0;      ///< runs of still objects drawn from one raster
  size_t aheadPieces = 0;        ///< pieces rasterized before they show (hidden under opaque rasters, or the
                                 ///< next raster of art that grows fast)
  size_t occludedJobs = 0;       ///< rectangles painted from an opaque piece up (what lies under it left out)
  size_t drawnOnce = 0;          ///< pieces without a raster drawn once for the rectangles they show in or hide
  int64_t paintedPixels = 0;     ///< framebuffer pixels repainted
  size_t cacheBytes = 0;         ///< raster memory held by the caches
  /// Wall-clock milliseconds of the pass's parts: walking the tree and finding the damage,
  /// preparing rasters and groups, painting.
  double buildMs = 0, prepareMs = 0, paintMs = 0;
};

/// How Renderer::draw composites a drawing into its target.
struct DrawOptions {
  std::optional<ColorTransform> colorTransform;  ///< tints the result
  BlendMode blend = BlendMode::Normal;           ///< Erase removes the drawing's opacity from the target
  std::optional<Rectangle> clipRect;             ///< only pixels inside change (edges rounded)
  bool smoothing = false;                        ///< filters scaled bitmaps
  /// False leaves the source's own mask out (its descendants' masks still apply), so that
  /// what the source shows through its content can be measured whatever masks it.
  bool ownMask = true;
};

/// Draws display trees into pixels.
///
/// Rules, the same on every path:
/// - An object's own art is composited as one piece: its alpha and colour transform (and its
///   ancestors') apply to the piece; a container's alpha reaches each child separately.
/// - Blend mode "layer", cache-as-bitmap, filters and masks draw the object into a group of its
///   own first, which is then tinted, masked and composited; "erase" composites its group by
///   removing opacity from what lies below, inside the nearest enclosing group (outside any,
///   from the stage's content, so the background shows).
/// - Cached bitmaps (cache-as-bitmap, filters) sit on whole device pixels; other vector art on
///   1/subpixelSteps of a pixel.
/// - A mask clips to its drawn shape; when both the mask and the masked object are cached as
///   bitmaps, the mask's opacity (soft edges, blur, alpha) is used instead.
///
/// Speed: each piece of vector art is rasterized once per scale, rotation and sub-pixel
/// position and kept (while its scale or turn keeps changing a little, a kept raster of a
/// nearby one is resampled); groups keep their rasters until something inside changes; each frame
/// only the rectangles that changed are repainted, from the rasters. Not thread-safe: one
/// thread calls it (it uses helper threads itself).
class Renderer {
 public:
  /// A renderer with its own caches and helper threads.
  explicit Renderer(RenderOptions options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The options in use (threads resolved to a number).
  const RenderOptions& options() const;

  /// Draws the stage into the framebuffer (stage size, device pixels) and returns it. Only the
  /// changed rectangles are repainted (see damage()).
  const BitmapData& renderFrame(Stage& stage);
  /// The framebuffer of the last frame; null before the first.
  const BitmapData* framebuffer() const;
  /// The rectangles of the framebuffer that the last renderFrame repainted.
  const std::vector<IntRect>& damage() const;
  /// The next frame repaints everything.
  void invalidateAll();
  /// Frees every cached raster (the next frame repaints everything).
  void clearCaches();

  /// Draws `source` over the content of `target`: its art, children, masks and filters as on
  /// the stage, placed by `matrix` (source coordinates to target pixels) instead of its own
  /// transform; its own colour transform, alpha, blend mode and visibility do not apply (its
  /// descendants' do). `colorTransform` tints the result; blend Erase removes the drawing's
  /// opacity from the target; only pixels inside `clipRect` (edges rounded) change;
  /// `smoothing` filters scaled bitmaps.
  void draw(BitmapData& target, const DisplayObject& source, const Matrix& matrix = {},
            const ColorTransform* colorTransform = nullptr, BlendMode blend = BlendMode::Normal,
            const Rectangle* clipRect = nullptr, bool smoothing = false);
  /// The same with the settings in one record (and the choice to leave the source's mask out).
  void draw(BitmapData& target, const DisplayObject& source, const Matrix& matrix, const DrawOptions& options);

  /// The opacity (0..255) with which `object` covers the stage point when drawn alone where it
  /// stands: its art, children, masks, filters and erase effects count; its own and its
  /// ancestors' alpha and visibility do not. `ownContentOnly` leaves the children out.
  int opacityAt(const DisplayObject& object, Point stagePoint, bool ownContentOnly = false);

  /// What the last frame, draw or probe did.
  const RenderStats& stats() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace rt
