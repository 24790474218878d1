#pragma once

#include "platform/output/ArgbPixels.h"

#include <cairo.h>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

/// A paper size in points (1/72 inch), given upright (width <= height for the usual sizes).
struct PageSize {
  double width = 0;   ///< points
  double height = 0;  ///< points

  /// ISO A4, 210 x 297 mm.
  static PageSize a4() { return {210.0 / 25.4 * 72.0, 297.0 / 25.4 * 72.0}; }
  /// US Letter, 8.5 x 11 in.
  static PageSize letter() { return {612.0, 792.0}; }
  /// Any size in points.
  static PageSize points(double w, double h) { return {w, h}; }
};

/// Which way up the paper is used.
enum class PageOrientation { Portrait, Landscape };

/// What a print job is made of and where it goes.
struct PrintOptions {
  PageSize paper = PageSize::a4();                          ///< the paper
  PageOrientation orientation = PageOrientation::Portrait;  ///< portrait: the shorter side across
  std::string title = "zenthra";                            ///< job title, and the stem of a kept PDF's name
  std::filesystem::path pdfFolder;        ///< where the PDF is kept without a printer; empty: the pictures folder
  std::optional<std::string> searchPath;  ///< where lp and lpstat are looked up; none: PATH
  double bitmapDpi = 150;                 ///< resolution of pages drawn as a bitmap
};

/// A rectangle on a page, in points.
struct PageRect {
  double x = 0, y = 0, width = 0, height = 0;
};

/// Outcome of sending a print job.
struct PrintResult {
  /// Where the pages went.
  enum class Status {
    Printed,   ///< handed to the system print queue
    SavedPdf,  ///< no printer: kept as a PDF file at path
    Failed,    ///< nothing came out; reason says why
  };
  Status status = Status::Failed;  ///< where the pages went
  std::string destination;         ///< the print queue's name when printed
  std::string jobId;               ///< the queue's request id when it gave one
  std::string path;                ///< the PDF's path when kept
  std::string reason;              ///< why it failed, or why the PDF was kept instead of printing
};

/// A print job: pages drawn with cairo into a PDF, which goes to the system print queue
/// (lp) when one with a default destination is configured, and is otherwise kept as a PDF
/// beside the saved pictures under a name that never replaces an existing file.
/// Messages about failures go to the debug output.
class PrintJob {
 public:
  /// Draws one page; the context is in points, with (0, 0) at the top-left corner of a
  /// page of width w and height h.
  using DrawPage = std::function<void(cairo_t* cr, double w, double h)>;

  /// A job with these options; nothing happens until start().
  explicit PrintJob(PrintOptions options = {});
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  /// Prepares the job and picks its destination. Returns false, with a debug line, when the
  /// job cannot start (bad paper size, no PDF surface).
  bool start();

  /// True between a successful start() and send().
  bool started() const { return _surface != nullptr; }

  /// Width of the page as used, in points (the paper turned for landscape).
  double pageWidth() const;

  /// Height of the page as used, in points.
  double pageHeight() const;

  /// The orientation of the job.
  PageOrientation orientation() const { return _options.orientation; }

  /// Adds a page drawn as vector art. With asBitmap the drawing is first rasterised at the
  /// job's bitmap resolution. Returns false, with a debug line, when the page fails.
  bool addPage(const DrawPage& draw, bool asBitmap = false);

  /// Adds a page showing the picture scaled to fit the page, centred, aspect kept.
  bool addBitmapPage(const ArgbPixels& pixels);

  /// Adds a page showing a cairo image surface scaled to fit the page.
  bool addBitmapPage(cairo_surface_t* image);

  /// Pages added so far.
  int pageCount() const { return _pages; }

  /// Finishes the PDF and sends it to the print queue, or keeps it as a file.
  /// The outcome is written to the debug output. The job is over afterwards.
  PrintResult send();

  /// The PDF made so far; complete only after send() (for inspection).
  const std::vector<uint8_t>& pdfBytes() const { return _pdf; }

  /// Where a picture of imageW x imageH lands on a page of pageW x pageH: scaled to fit, centred.
  static PageRect fitToPage(double imageW, double imageH, double pageW, double pageH);

  /// The default destination from the output of "lpstat -d", or none.
  static std::optional<std::string> parseDefaultDestination(const std::string& lpstatOutput);

 private:
  bool fail(const std::string& what);
  bool finishPage(cairo_t* cr, const std::string& what);
  PrintResult keepPdf(const std::string& why);
  PrintResult printWithLp(const std::string& lp, const std::string& destination);

  PrintOptions _options;
  cairo_surface_t* _surface = nullptr;
  std::vector<uint8_t> _pdf;
  int _pages = 0;
};

}  // namespace platform
