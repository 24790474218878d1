#pragma once
#include <memory>
#include <optional>
#include <string>
#include "platform/output/PrintJob.h"
#include "platform/output/SaveDialog.h"
#include "runtime/geom/Rectangle.h"

namespace rt {
class DisplayObject;
class BitmapData;
}  // namespace rt

namespace game_engine::util {

/// Pictures of one clip: saved as a JPEG (quality 85) through the platform's save dialog, or
/// printed on one page scaled to fit. Pictures and bitmap pages are drawn by the renderer's
/// offscreen drawer; vector pages are written by rt::VectorPageWriter (its header says what a
/// vector page draws differently).
class Output {
 public:
  /// Appended to every proposed file name.
  static constexpr const char* SAVE_EXTENSION = ".jpg";
  /// JPEG quality of saved pictures.
  static constexpr int JPEG_QUALITY = 85;

  /// Works on `clip` (kept alive while the Output lives).
  explicit Output(std::shared_ptr<rt::DisplayObject> clip);

  /// Renders the area (stage coordinates; default: 0, 0 and the clip's size in its parent) of
  /// the clip alone over white and offers it as fileName + ".jpg". Does nothing on a runtime
  /// whose major version is 9 or lower. Returns what the dialog did (none when nothing was offered).
  std::optional<platform::SaveResult> save(const std::string& fileName,
                                           std::optional<rt::Rectangle> area = std::nullopt);
  /// Prints the clip on one page, as a bitmap when asked, else as vector art, scaled to fit
  /// (turned by 90 degrees on a portrait page). Afterwards the clip has rotation 0 and scale 1.
  /// Returns the job's outcome (none when the job did not start or the page failed).
  std::optional<platform::PrintResult> print(bool asBitmap = false);

  /// How print() lays a clip of w x h onto a page: turned by 90 degrees on a portrait page,
  /// and the factor both scales are multiplied by (the smaller of the two page ratios).
  struct PageFit {
    bool turned = false;  ///< the clip is turned by 90 degrees
    double ratio = 1;     ///< the scale factor
  };
  /// The layout of print(); none when a size is not positive.
  static std::optional<PageFit> fitToPage(double clipW, double clipH, double pageW, double pageH,
                                          platform::PageOrientation orientation);

  /// The picture save() would offer, before encoding: the clip alone drawn by the renderer
  /// over opaque white; null for an empty area.
  std::shared_ptr<rt::BitmapData> render(std::optional<rt::Rectangle> area = std::nullopt) const;

  /// Replaces the runtime version text read by save() (default: the platform's).
  void setRuntimeVersionText(std::string text) { _versionText = std::move(text); }
  /// Replaces the print job options used by print() (default: the platform's defaults).
  void setPrintOptions(platform::PrintOptions options) { _printOptions = std::move(options); }

 private:
  std::shared_ptr<rt::DisplayObject> _clip;
  std::optional<std::string> _versionText;
  platform::PrintOptions _printOptions;
};

}  // namespace game_engine::util
