/*
 * Collects pages drawn with cairo into one PDF in memory, then prints or stores it. start() opens
 * a PDF surface that streams through appendToVector() into _pdf; the page methods draw on that
 * surface and end in finishPage(), which counts the page. send() closes the surface, which
 * completes the bytes, and then picks the way out: printWithLp() when a default destination is
 * found, otherwise keepPdf(), or a download in a web build. A non-null _surface marks a running
 * job, so pages are accepted only between start() and send().
 */
#include "platform/output/PrintJob.h"

#include "platform/files/AtomicFile.h"
#include "platform/log/DebugLog.h"
#include "platform/output/SaveDialog.h"
#include "platform/output/Subprocess.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/WebDownload.h"
#endif

#include <algorithm>
#include <cairo-pdf.h>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace platform {

namespace {

// PDF viewers and printers refuse pages above 200 inches.
constexpr double MAX_PAGE_POINTS = 14400.0;

// cairo calls this with successive pieces of the PDF; closure is the address of _pdf given in
// start(), so that vector has to outlive the surface.
cairo_status_t appendToVector(void* closure, const unsigned char* data, unsigned int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(closure);
  out->insert(out->end(), data, data + length);
  return CAIRO_STATUS_SUCCESS;
}

std::string pageSizeText(double w, double h) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.1f x %.1f pt", w, h);
  return buf;
}

// Copies a pixel view into a cairo image surface that cairo may keep as long as it likes.
cairo_surface_t* copyToSurface(const ArgbPixels& px) {
  // Ignored alpha maps to RGB24, where cairo disregards the top byte, so leftover values there
  // cannot make pixels transparent. The other modes end up as premultiplied ARGB32, the form cairo
  // expects.
  bool opaque = px.alpha == ArgbPixels::Alpha::Ignored;
  cairo_surface_t* s =
      cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, px.width, px.height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return s;
  unsigned char* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < px.height; ++y) {
    auto* dst = reinterpret_cast<uint32_t*>(data + static_cast<long>(y) * stride);
    for (int x = 0; x < px.width; ++x) {
      uint32_t c = px.at(x, y);
      if (px.alpha == ArgbPixels::Alpha::Straight) {
        uint32_t a = c >> 24;
        // Premultiplies with rounding: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
        auto mul = [a](uint32_t v) { return (v * a + 127) / 255; };
        c = (a << 24) | (mul((c >> 16) & 0xff) << 16) | (mul((c >> 8) & 0xff) << 8) | mul(c & 0xff);
      } else if (px.alpha == ArgbPixels::Alpha::Premultiplied) {
        // A colour above its alpha is invalid premultiplied data; cairo would misdraw it.
        uint32_t a = c >> 24;
        uint32_t r = std::min((c >> 16) & 0xff, a), g = std::min((c >> 8) & 0xff, a), b = std::min(c & 0xff, a);
        c = (a << 24) | (r << 16) | (g << 8) | b;
      }
      dst[x] = c;
    }
  }
  // cairo has to be told that its pixels were changed directly, or it may go on using cached data.
  cairo_surface_mark_dirty(s);
  return s;
}

}  // namespace

PrintJob::PrintJob(PrintOptions options) : _options(std::move(options)) {}

PrintJob::~PrintJob() {
  // Destroying an unfinished PDF surface still writes its tail through appendToVector(); _pdf is
  // alive here because members are destroyed after the destructor body.
  if (_surface) cairo_surface_destroy(_surface);
}

double PrintJob::pageWidth() const {
  double a = _options.paper.width, b = _options.paper.height;
  // Choosing by min and max makes the result independent of which way round the paper was given:
  // A4 is about 595 points wide in portrait and 842 in landscape.
  return _options.orientation == PageOrientation::Portrait ? std::min(a, b) : std::max(a, b);
}

double PrintJob::pageHeight() const {
  double a = _options.paper.width, b = _options.paper.height;
  return _options.orientation == PageOrientation::Portrait ? std::max(a, b) : std::min(a, b);
}

bool PrintJob::fail(const std::string& what) {
  debugLog().write("print job '" + _options.title + "': " + what);
  return false;
}

bool PrintJob::start() {
  if (_surface) return fail("cannot start: already started");
  double w = pageWidth(), h = pageHeight();
  if (!std::isfinite(w) || !std::isfinite(h) || w < 1 || h < 1 || w > MAX_PAGE_POINTS || h > MAX_PAGE_POINTS)
    return fail("cannot start: unusable paper size " + pageSizeText(_options.paper.width, _options.paper.height));
  // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
  if (!(_options.bitmapDpi >= 10 && _options.bitmapDpi <= 1200))
    return fail("cannot start: bitmap resolution " + std::to_string(_options.bitmapDpi) + " dpi is outside 10..1200");
  // Cleared before the surface exists, since cairo writes into _pdf from then on. The reset also
  // lets start() run again after send().
  _pdf.clear();
  _pages = 0;
  cairo_surface_t* s = cairo_pdf_surface_create_for_stream(appendToVector, &_pdf, w, h);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    std::string why = cairo_status_to_string(cairo_surface_status(s));
    cairo_surface_destroy(s);
    return fail("cannot start: " + why);
  }
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_TITLE, _options.title.c_str());
  cairo_pdf_surface_set_metadata(s, CAIRO_PDF_METADATA_CREATOR, "zenthra");
  // Set only once everything has succeeded, because started() and the page methods take it as the
  // sign of a running job.
  _surface = s;
  return true;
}

// Takes over cr and destroys it on every path, so callers must not touch it afterwards. The page
// is counted only when both the context and the surface are free of errors.
bool PrintJob::finishPage(cairo_t* cr, const std::string& what) {
  cairo_show_page(cr);
  cairo_status_t st = cairo_status(cr);
  cairo_destroy(cr);
  if (st != CAIRO_STATUS_SUCCESS) return fail(what + " failed: " + cairo_status_to_string(st));
  if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS)
    return fail(what + " failed: " + std::string(cairo_status_to_string(cairo_surface_status(_surface))));
  ++_pages;
  return true;
}

// Draws straight on the PDF page, or into an image that is then painted on the page. An exception
// from draw is caught, logged and reported as false, after the cairo objects made here are
// released.
bool PrintJob::addPage(const DrawPage& draw, bool asBitmap) {
  if (!_surface) return fail("page not added: the job has not started");
  if (!draw) return fail("page not added: nothing to draw");
  double w = pageWidth(), h = pageHeight();
  // cairo wants the page size set before anything is drawn on the page.
  cairo_pdf_surface_set_size(_surface, w, h);
  cairo_t* cr = cairo_create(_surface);
  try {
    if (asBitmap) {
      double scale = _options.bitmapDpi / 72.0;
      // Rounded up so the image covers the whole page: A4 at 150 dpi has a scale of about 2.083
      // and becomes 1241 x 1754 pixels.
      int iw = static_cast<int>(std::ceil(w * scale)), ih = static_cast<int>(std::ceil(h * scale));
      cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
      cairo_t* icr = cairo_create(img);
      // Lets draw work in points here too, so the same callback serves both modes.
      cairo_scale(icr, scale, scale);
      try {
        draw(icr, w, h);
      } catch (...) {
        cairo_destroy(icr);
        cairo_surface_destroy(img);
        throw;
      }
      // Also catches an image that could not be created, since a context made on an error surface
      // carries that error.
      cairo_status_t st = cairo_status(icr);
      cairo_destroy(icr);
      if (st != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(img);
        cairo_destroy(cr);
        return fail("bitmap page failed: " + std::string(cairo_status_to_string(st)));
      }
      cairo_scale(cr, 1.0 / scale, 1.0 / scale);
      cairo_set_source_surface(cr, img, 0, 0);
      cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
      cairo_paint(cr);
      // The context holds its own reference to the source, so the image can be released before the
      // page is finished.
      cairo_surface_destroy(img);
    } else {
      draw(cr, w, h);
    }
  } catch (const std::exception& e) {
    cairo_destroy(cr);
    return fail(std::string("page not added: drawing failed: ") + e.what());
  } catch (...) {
    cairo_destroy(cr);
    return fail("page not added: drawing failed");
  }
  return finishPage(cr, asBitmap ? "bitmap page" : "page");
}

PageRect PrintJob::fitToPage(double imageW, double imageH, double pageW, double pageH) {
  PageRect r;
  if (imageW <= 0 || imageH <= 0 || pageW <= 0 || pageH <= 0) return r;
  // The smaller ratio keeps the whole picture on the page; a small picture is enlarged. A 1000 x
  // 500 picture on a 600 x 800 page gives s = 0.6, a 600 x 300 rectangle and y = 250.
  double s = std::min(pageW / imageW, pageH / imageH);
  r.width = imageW * s;
  r.height = imageH * s;
  r.x = (pageW - r.width) / 2;
  r.y = (pageH - r.height) / 2;
  return r;
}

bool PrintJob::addBitmapPage(const ArgbPixels& pixels) {
  if (!pixels.argb || pixels.width <= 0 || pixels.height <= 0 || pixels.stride < pixels.width * 4)
    return fail("bitmap page not added: empty or inconsistent picture (" + std::to_string(pixels.width) + " x " +
                std::to_string(pixels.height) + ")");
  cairo_surface_t* s = copyToSurface(pixels);
  // Reports a failed copy as well, because this overload checks the surface's status.
  bool ok = addBitmapPage(s);
  cairo_surface_destroy(s);
  return ok;
}

bool PrintJob::addBitmapPage(cairo_surface_t* image) {
  if (!_surface) return fail("bitmap page not added: the job has not started");
  if (!image || cairo_surface_status(image) != CAIRO_STATUS_SUCCESS ||
      cairo_surface_get_type(image) != CAIRO_SURFACE_TYPE_IMAGE)
    return fail("bitmap page not added: not a usable image surface");
  int iw = cairo_image_surface_get_width(image), ih = cairo_image_surface_get_height(image);
  if (iw <= 0 || ih <= 0) return fail("bitmap page not added: empty picture");
  double w = pageWidth(), h = pageHeight();
  PageRect r = fitToPage(iw, ih, w, h);
  cairo_pdf_surface_set_size(_surface, w, h);
  cairo_t* cr = cairo_create(_surface);
  // Translating before scaling keeps the offset in points; after the scale, one unit is one
  // picture pixel.
  cairo_translate(cr, r.x, r.y);
  cairo_scale(cr, r.width / iw, r.height / ih);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  return finishPage(cr, "bitmap page");
}

std::optional<std::string> PrintJob::parseDefaultDestination(const std::string& out) {
  // "system default destination: NAME" (lpstat is run in the C locale).
  const std::string key = "system default destination:";
  // The colon in key matters: the reply "no system default destination" lacks it and so gives
  // none.
  size_t at = out.find(key);
  if (at == std::string::npos) return std::nullopt;
  size_t start = out.find_first_not_of(" \t", at + key.size());
  if (start == std::string::npos) return std::nullopt;
  // The name ends at the first white space. With only a line break after the colon, start and end
  // coincide and the empty name is refused below.
  size_t end = out.find_first_of(" \t\r\n", start);
  std::string name = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (name.empty()) return std::nullopt;
  return name;
}

// Stores the finished PDF when it is not printed. On success why becomes the result's reason, so
// SavedPdf still tells the caller what kept the job from the printer.
PrintResult PrintJob::keepPdf(const std::string& why) {
  PrintResult result;
  std::filesystem::path folder = _options.pdfFolder.empty() ? FolderSaveDialog::picturesFolder() : _options.pdfFolder;
  if (folder.empty()) {
    result.reason = "no folder to keep the PDF in (HOME is not set)";
    fail("not printed: " + why + "; " + result.reason);
    return result;
  }
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    result.reason = "cannot create folder '" + folder.string() + "': " + ec.message();
    fail("not printed: " + why + "; " + result.reason);
    return result;
  }
  SafeFileName name = SaveDialog::sanitise(_options.title, ".pdf");
  WriteResult written = AtomicFile::writeUnique(folder, name.stem, name.extension, _pdf);
  if (!written) {
    result.reason = written.reason;
    fail("not printed: " + why + "; " + written.reason);
    return result;
  }
  result.status = PrintResult::Status::SavedPdf;
  result.path = written.path;
  result.reason = why;
  debugLog().write("print job '" + _options.title + "' kept as PDF (" + why + "): " + written.path);
  return result;
}

// Spools _pdf to a temporary file and passes its path to lp. Failures are returned without a log
// line; send() hands the reason to keepPdf(), which logs it.
PrintResult PrintJob::printWithLp(const std::string& lp, const std::string& destination) {
  PrintResult result;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zen-print-XXXXXX.pdf";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // 4 is the length of ".pdf", the part after the X characters. The name is filled in place, hence
  // the mutable buffer, and O_CLOEXEC keeps the descriptor from programs started later.
  int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
  if (fd < 0) {
    result.reason = "cannot make a spool file: " + std::string(std::strerror(errno));
    return result;
  }
  std::string path = name.data();
  size_t off = 0;
  bool ok = true;
  // write() may take only part of the data or be interrupted by a signal, so the loop goes on from
  // off until all bytes are out.
  while (off < _pdf.size()) {
    ssize_t n = ::write(fd, _pdf.data() + off, _pdf.size() - off);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    off += static_cast<size_t>(n);
  }
  // Saved before close() and unlink(), which may change errno.
  std::string writeError = ok ? "" : std::strerror(errno);
  ::close(fd);
  if (!ok) {
    ::unlink(path.c_str());
    result.reason = "cannot write the spool file '" + path + "': " + writeError;
    return result;
  }
  std::string title;
  for (char c : _options.title)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) title.push_back(c);
  // lp has sent the file to the queue by the time it exits, so the spool file can go.
  ProcessResult run =
      Subprocess::run({lp, "-d", destination, "-t", title.empty() ? "zenthra" : title, path}, true, {"LC_ALL=C"});
  ::unlink(path.c_str());
  if (!run.succeeded()) {
    result.reason = !run.error.empty() ? run.error : "lp ended with status " + std::to_string(run.exitCode);
    return result;
  }
  result.status = PrintResult::Status::Printed;
  result.destination = destination;
  // In the C locale lp answers like "request id is office-42 (1 file(s))", from which jobId
  // becomes "office-42". Without that text the job still counts as printed and jobId stays empty.
  const std::string key = "request id is ";
  if (size_t at = run.output.find(key); at != std::string::npos) {
    size_t start = at + key.size();
    size_t end = run.output.find_first_of(" \r\n", start);
    result.jobId = run.output.substr(start, end == std::string::npos ? std::string::npos : end - start);
  }
  debugLog().write("print job '" + _options.title + "' sent to '" + destination + "'" +
                   (result.jobId.empty() ? "" : " as " + result.jobId));
  return result;
}

PrintResult PrintJob::send() {
  PrintResult result;
  if (!_surface) {
    result.reason = "the job has not started";
    fail("not sent: " + result.reason);
    return result;
  }
  // Finishing writes the last part of the PDF into _pdf, so the status is read only after it. The
  // surface is released before the checks below, so the job is over even when they fail.
  cairo_surface_finish(_surface);
  cairo_status_t st = cairo_surface_status(_surface);
  cairo_surface_destroy(_surface);
  _surface = nullptr;
  if (st != CAIRO_STATUS_SUCCESS) {
    result.reason = std::string("the PDF could not be made: ") + cairo_status_to_string(st);
    fail("not sent: " + result.reason);
    return result;
  }
  if (_pages == 0) {
    result.reason = "the job has no pages";
    fail("not sent: " + result.reason);
    return result;
  }
#ifdef __EMSCRIPTEN__
  // A page has no print queue: the player gets the PDF page as a download. A run given a folder
  // for its PDFs (headless, tests) keeps it there.
  if (!_options.pdfFolder.empty()) return keepPdf("a web page has no print queue");
  SafeFileName name = SaveDialog::sanitise(_options.title, ".pdf");
  if (!offerDownload(_pdf, name.full(), "application/pdf")) {
    result.reason = "there is no page to download the PDF into";
    fail("not printed: " + result.reason);
    return result;
  }
  result.status = PrintResult::Status::SavedPdf;
  result.path = name.full();
  result.reason = "a web page has no print queue";
  debugLog().write("print job '" + _options.title + "' offered as a download: " + result.path);
  return result;
#else
  auto lp = Subprocess::findExecutable("lp", _options.searchPath);
  auto lpstat = Subprocess::findExecutable("lpstat", _options.searchPath);
  if (!lp || !lpstat) return keepPdf("no print queue: lp or lpstat not found");
  ProcessResult query = Subprocess::run({*lpstat, "-d"}, true, {"LC_ALL=C"});
  // A failed query and a reply without a destination are treated alike.
  auto destination = query.succeeded() ? parseDefaultDestination(query.output) : std::nullopt;
  if (!destination) return keepPdf("no default printer is configured");
  PrintResult printed = printWithLp(*lp, *destination);
  // When lp fails the pages are not lost: _pdf still holds them and is stored instead.
  if (printed.status == PrintResult::Status::Printed) return printed;
  return keepPdf("printing to '" + *destination + "' failed: " + printed.reason);
#endif
}

}  // namespace platform
