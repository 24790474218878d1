// Exercises every library of the web prefix the way the game uses it, under node. Prints one line
// per failed check and exits non-zero if any failed. Usage: node smoke.js [output folder]
// (the folder receives smoke.png and smoke.pdf to look at).
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <emscripten.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <fast_float/fast_float.h>
#include <fmt/format.h>
#include <jpeglib.h>
#include <sndfile.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Only check raises these counters; main takes its exit code from failures.
int checks = 0;
int failures = 0;

// Reports a failure without stopping, so one broken library does not hide the results of the next.
// A caller that cannot go on after a failed check has to return itself, as sound does.
void check(bool ok, const std::string& what) {
  ++checks;
  if (!ok) {
    ++failures;
    std::printf("FAIL: %s\n", what.c_str());
  }
}

// Without an argument the files go to Emscripten's in-memory file system and vanish with the
// process; main changes this to the mounted folder.
std::string outDir = "/tmp";

// Expects a 32-bit image surface and coordinates inside it; neither is tested. The value reads as
// 0xAARRGGBB with premultiplied colour, so opaque red is 0xffff0000.
uint32_t pixel(cairo_surface_t* s, int x, int y) {
  // Pending drawing has to reach memory before the bytes are read directly.
  cairo_surface_flush(s);
  const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  uint32_t p;
  // Copying avoids reading a byte buffer through a pointer of another type.
  std::memcpy(&p, row + 4 * x, 4);
  return p;
}

// Counts by alpha alone, whatever the colour. An antialiased edge pixel counts once it is a little
// over half covered, so the sum comes close to the drawn area.
int inkPixels(cairo_surface_t* s) {
  int n = 0;
  for (int y = 0; y < cairo_image_surface_get_height(s); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(s); ++x)
      if ((pixel(s, x, y) >> 24) > 0x80) ++n;
  return n;
}

// Curved fills, dashed curved strokes, a degenerate curve, in-fill tests and flattening: the code
// paths whose callbacks trap in WebAssembly when their signatures are cast.
void curves() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
  cairo_t* cr = cairo_create(s);
  cairo_arc(cr, 50, 50, 40, 0, 2 * M_PI);
  check(cairo_in_fill(cr, 50, 50), "centre of a circle is in its fill");
  // The point (8, 8) lies 42 across and 42 down from the centre, about 59 away and well beyond the
  // radius of 40.
  check(!cairo_in_fill(cr, 8, 8), "corner is not in a circle's fill");
  cairo_path_t* flat = cairo_copy_path_flat(cr);
  // A line takes two path items, a header and a point, so more than 48 items means roughly 24
  // segments or more.
  check(flat->status == CAIRO_STATUS_SUCCESS && flat->num_data > 3 * 16,
        fmt::format("a flattened circle has many segments ({} path items)", flat->num_data));
  cairo_path_destroy(flat);
  cairo_set_source_rgb(cr, 1, 0, 0);
  // Filling also empties the path, which the tests and the copy above left in place, so the stroke
  // below starts afresh.
  cairo_fill(cr);
  check(pixel(s, 50, 50) == 0xffff0000u, fmt::format("filled circle is red inside ({:08x})", pixel(s, 50, 50)));
  check(pixel(s, 50, 5) == 0 && pixel(s, 95, 95) == 0, "filled circle leaves the outside clear");
  // A curve whose control points coincide cannot be split into a spline: the stroker falls back
  // to a straight line.
  cairo_move_to(cr, 10, 95);
  cairo_curve_to(cr, 10, 95, 10, 95, 10, 95);
  cairo_curve_to(cr, 30, 80, 60, 99, 90, 95);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_set_line_width(cr, 4);
  cairo_stroke(cr);
  // At t = 0.9 the second curve passes near (81.0, 95.6). A width of 4 covers about 93.6 to 97.6
  // there, so the pixel in row 95 is fully covered and has the pure colour.
  check(pixel(s, 81, 95) == 0xff0000ffu, fmt::format("stroked curve is blue near its end ({:08x})", pixel(s, 81, 95)));
  cairo_destroy(cr);
  cairo_surface_destroy(s);

  s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 100, 100);
  cr = cairo_create(s);
  const double dash[] = {6, 6};
  cairo_set_dash(cr, dash, 2, 0);
  cairo_set_line_width(cr, 5);
  cairo_arc(cr, 50, 50, 40, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0, 0.5, 0);
  cairo_stroke(cr);
  const int dashed = inkPixels(s);
  // Circumference times line width, about 1257 pixels. Dashes of 6 on and 6 off should ink near
  // 628; the check accepts about 377 to 880 to allow for edges and the last partial dash.
  const double ring = 2 * M_PI * 40 * 5;
  check(dashed > ring * 0.3 && dashed < ring * 0.7,
        fmt::format("dashed circle inks about half its ring ({} of {:.0f} pixels)", dashed, ring));
  cairo_destroy(cr);
  cairo_surface_destroy(s);
}

// Measuring a recording replays it onto cairo's null surface, one call of each drawing kind.
void recording() {
  // Null extents make the recording unbounded, so the measured size comes from the drawing alone.
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(rec);
  cairo_rectangle(cr, 10, 20, 30, 40);
  cairo_fill(cr);
  cairo_arc(cr, 100, 100, 10, 0, 2 * M_PI);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_move_to(cr, 20, 50);
  cairo_show_text(cr, "ink");
  cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, 50, 0);
  cairo_pattern_add_color_stop_rgba(fade, 0, 0, 0, 0, 1);
  cairo_pattern_add_color_stop_rgba(fade, 1, 0, 0, 0, 0);
  cairo_rectangle(cr, 15, 25, 20, 20);
  // A mask and a paint have no bounds of their own. The clip holds both within (15, 25) to (35,
  // 45), inside the first rectangle, so they do not widen the extents.
  cairo_clip(cr);
  cairo_mask(cr, fade);
  cairo_paint_with_alpha(cr, 0.5);
  cairo_pattern_destroy(fade);
  cairo_destroy(cr);
  double x = 0, y = 0, w = 0, h = 0;
  cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
  // The left and top come from the rectangle at (10, 20). The right and bottom come from the
  // circle: 100 + radius 10 + half the line width 1 = 111, with some slack for rounding outward.
  check(cairo_surface_status(rec) == CAIRO_STATUS_SUCCESS && x == 10 && y == 20 && x + w >= 111 && x + w < 116 &&
            y + h >= 111 && y + h < 116,
        fmt::format("a recording's ink extents span its drawing ({} {} {} {})", x, y, w, h));
  cairo_surface_destroy(rec);
}

// Set by doneFace and read at the end of text, to prove that cairo really called the destroy
// function.
bool faceDone = false;

// cairo takes a void(void*) destroy function; FT_Done_Face returns an error code, so handing it
// over cast would trap. The wrapper has the exact type.
void doneFace(void* face) {
  FT_Done_Face(static_cast<FT_Face>(face));
  faceDone = true;
}

// cairo tells user data apart by the address of the key, not its contents, so the key needs static
// lifetime.
const cairo_user_data_key_t FACE_KEY{};

// Draws from x = 110 on, to the right of the shape that drawing has put on the same surface. The
// target stays the caller's.
void text(cairo_surface_t* target) {
  // Through fontconfig, as the game selects its fonts.
  FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Sans"));
  // Both substitutions have to run before the match: they fill in the configured aliases and the
  // defaults that matching relies on.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcChar8* file = nullptr;
  // Fontconfig answers with the nearest font even when the wanted one is absent, so only the path
  // proves the match. The file string belongs to the match, which is therefore destroyed after the
  // comparison.
  check(match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            std::string(reinterpret_cast<char*>(file)) == "/usr/share/fonts/DejaVuSans.ttf",
        "fontconfig finds DejaVu Sans in /usr/share/fonts");
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);

  cairo_t* cr = cairo_create(target);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 40);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "Zen", &ext);
  check(ext.width > 40 && ext.width < 120 && ext.height > 20,
        fmt::format("toy font text has a plausible size ({:.1f} x {:.1f})", ext.width, ext.height));
  cairo_set_source_rgb(cr, 0.2, 0.1, 0.6);
  cairo_move_to(cr, 110, 45);
  cairo_show_text(cr, "Zen");
  check(cairo_status(cr) == CAIRO_STATUS_SUCCESS, "toy font text draws");

  // Straight from FreeType, as a page that loads its own font file would.
  FT_Library lib;
  FT_Face face;
  check(FT_Init_FreeType(&lib) == 0, "FreeType starts");
  check(FT_New_Face(lib, "/usr/share/fonts/DejaVuSans.ttf", 0, &face) == 0, "FreeType opens the font");
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
  // cairo does not own a face handed to it. Tying the release to the cairo font face keeps the
  // FreeType face alive until the last cairo user has let go.
  cairo_font_face_set_user_data(ff, &FACE_KEY, face, doneFace);
  cairo_set_font_face(cr, ff);
  cairo_set_font_size(cr, 24);
  cairo_move_to(cr, 110, 90);
  cairo_show_text(cr, "thra");
  check(cairo_status(cr) == CAIRO_STATUS_SUCCESS, "FreeType face text draws");
  cairo_destroy(cr);
  // This drops only the reference held here; cairo's font caches may still hold others.
  cairo_font_face_destroy(ff);
  // Empties those caches, so the last reference goes and doneFace runs before the check below.
  cairo_debug_reset_static_data();
  check(faceDone, "the FreeType face is released through its wrapper");
  // Has to come last: closing the library also frees the faces still open in it, and a later
  // doneFace would free one twice.
  FT_Done_FreeType(lib);
}

// Has the exact type of cairo's write function, so it is passed without a cast. The closure is the
// string that collects the pieces in the order they come.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void drawing() {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 100);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, 1, 1, 0.9);
  // Makes the whole surface opaque. PNG stores colours without premultiplication, and only full
  // opacity is sure to survive that conversion unrounded, which the exact comparison below needs.
  cairo_paint(cr);
  cairo_move_to(cr, 10, 90);
  cairo_curve_to(cr, 20, 0, 80, 0, 95, 90);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.9, 0.3, 0.5);
  cairo_fill(cr);
  cairo_destroy(cr);
  text(s);
  const int before = inkPixels(s);
  check(pixel(s, 50, 60) != pixel(s, 5, 5), "the curved shape is filled");
  check(cairo_surface_write_to_png(s, (outDir + "/smoke.png").c_str()) == CAIRO_STATUS_SUCCESS, "PNG written");
  cairo_surface_t* back = cairo_image_surface_create_from_png((outDir + "/smoke.png").c_str());
  // The status and width are tested first because the loops read the pixel memory directly; once
  // the flag is false, no further pixel is read.
  bool same = cairo_surface_status(back) == CAIRO_STATUS_SUCCESS && cairo_image_surface_get_width(back) == 200;
  for (int y = 0; same && y < 100; ++y)
    for (int x = 0; same && x < 200; ++x) same = pixel(back, x, y) == pixel(s, x, y);
  check(same && before > 0, "PNG reads back pixel for pixel");
  cairo_surface_destroy(back);

  // Has to outlive the PDF surface, which keeps its address and writes to it until it is finished.
  std::string pdf;
  cairo_surface_t* ps = cairo_pdf_surface_create_for_stream(appendTo, &pdf, 200, 100);
  cairo_pdf_surface_set_metadata(ps, CAIRO_PDF_METADATA_TITLE, "smoke");
  cr = cairo_create(ps);
  // The raster picture and the text drawn over it later give the PDF both an image and a font to
  // hold.
  cairo_set_source_surface(cr, s, 0, 0);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_move_to(cr, 10, 20);
  cairo_show_text(cr, "vector text");
  cairo_show_page(cr);
  cairo_destroy(cr);
  // Writes what is still outstanding, including the end of the document. The string is complete
  // only after this call.
  cairo_surface_finish(ps);
  check(cairo_surface_status(ps) == CAIRO_STATUS_SUCCESS, "PDF surface finishes");
  cairo_surface_destroy(ps);
  check(pdf.rfind("%PDF-", 0) == 0 && pdf.find("%%EOF") != std::string::npos, "PDF is complete");
  check(pdf.find("/FontFile") != std::string::npos, "PDF embeds the font");
  check(pdf.find("/Image") != std::string::npos, "PDF holds the picture");
  // This copy is only for looking at: a file that cannot be opened is skipped and counts as no
  // failure.
  if (FILE* f = std::fopen((outDir + "/smoke.pdf").c_str(), "wb")) {
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
  }
  cairo_surface_destroy(s);
}

// A file held in memory for libsndfile. Reading and writing share one position, which may lie
// beyond the end.
struct Memory {
  std::string bytes;
  sf_count_t pos = 0;
};
sf_count_t memLength(void* u) { return static_cast<sf_count_t>(static_cast<Memory*>(u)->bytes.size()); }
// Does not limit the position; memRead and memWrite deal with one past the end.
sf_count_t memSeek(sf_count_t off, int whence, void* u) {
  auto* m = static_cast<Memory*>(u);
  const sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? m->pos : memLength(u);
  m->pos = base + off;
  return m->pos;
}
sf_count_t memRead(void* p, sf_count_t n, void* u) {
  auto* m = static_cast<Memory*>(u);
  // With 100 bytes and the position at 120, -20 bytes are left, which the outer limit turns into a
  // read of 0.
  const sf_count_t got = std::max<sf_count_t>(0, std::min(n, memLength(u) - m->pos));
  std::memcpy(p, m->bytes.data() + m->pos, static_cast<size_t>(got));
  m->pos += got;
  return got;
}
sf_count_t memWrite(const void* p, sf_count_t n, void* u) {
  auto* m = static_cast<Memory*>(u);
  // Grows the buffer only when the write passes its end, so an encoder can go back and rewrite its
  // header in place. A gap left by a seek is filled with zeros.
  if (m->pos + n > memLength(u)) m->bytes.resize(static_cast<size_t>(m->pos + n));
  std::memcpy(m->bytes.data() + m->pos, p, static_cast<size_t>(n));
  m->pos += n;
  return n;
}
sf_count_t memTell(void* u) { return static_cast<Memory*>(u)->pos; }

// Encodes a tone, decodes it again and compares: the decoders are what the game needs.
void sound(const char* name, int format, bool exactLength) {
  constexpr int RATE = 22050, FRAMES = RATE / 2;
  std::vector<float> tone(FRAMES);
  for (int i = 0; i < FRAMES; ++i) tone[i] = 0.5f * std::sin(2 * M_PI * 440 * i / RATE);
  // The functions are matched by position: length, seek, read, write, tell.
  SF_VIRTUAL_IO io{memLength, memSeek, memRead, memWrite, memTell};
  Memory mem;
  SF_INFO info{};
  info.samplerate = RATE;
  info.channels = 1;
  info.format = format;
  SNDFILE* w = sf_open_virtual(&io, SFM_WRITE, &info, &mem);
  check(w != nullptr, fmt::format("{}: encoder opens ({})", name, sf_strerror(nullptr)));
  if (!w) return;
  sf_writef_float(w, tone.data(), FRAMES);
  // Closing writes out buffered frames and completes the header, so the bytes are usable only from
  // here on.
  sf_close(w);
  // The encoder left the position where it last wrote; the decoder has to begin at the first byte.
  mem.pos = 0;
  SF_INFO in{};
  SNDFILE* r = sf_open_virtual(&io, SFM_READ, &in, &mem);
  check(r != nullptr, fmt::format("{}: decoder opens {} bytes ({})", name, mem.bytes.size(), sf_strerror(nullptr)));
  if (!r) return;
  // The spare 4096 frames let a decoder that returns too many show it in the count instead of
  // being cut off at FRAMES.
  std::vector<float> got(FRAMES + 4096);
  const sf_count_t n = sf_readf_float(r, got.data(), static_cast<sf_count_t>(got.size()));
  sf_close(r);
  check(in.samplerate == RATE && in.channels == 1, fmt::format("{}: format reads back", name));
  // FRAMES is 11025, so the loose form accepts 8978 to 13072 frames.
  check(exactLength ? n == FRAMES : std::abs(n - FRAMES) < 2048, fmt::format("{}: {} frames of {}", name, n, FRAMES));
  double err = 0, energy = 0;
  for (int i = 0; i < std::min<int>(static_cast<int>(n), FRAMES); ++i) {
    err += (got[i] - tone[i]) * (got[i] - tone[i]);
    energy += tone[i] * tone[i];
  }
  // Allows an error of 1% of the signal's energy, about 14 of 1378 for this tone. The strict
  // comparison also fails when nothing was decoded, as both sums are then 0.
  check(err < 0.01 * energy,
        fmt::format("{}: decoded tone matches (error {:.4f} of energy {:.1f})", name, err, energy));
}

void jpeg() {
  constexpr int W = 64, H = 48;
  std::vector<unsigned char> rgb(W * H * 3);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      unsigned char* p = &rgb[(y * W + x) * 3];
      // Smooth ramps that stay within a byte: at most 63 * 4 = 252 here and 47 * 5 = 235 in green.
      p[0] = static_cast<unsigned char>(x * 4);
      p[1] = static_cast<unsigned char>(y * 5);
      p[2] = 128;
    }
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  // The error handler has to be in place before the compressor is created, as creation may already
  // report errors. The standard handler ends the program on a fatal error instead of returning.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buf = nullptr;
  unsigned long size = 0;
  // Starting from a null buffer, libjpeg allocates the memory itself and leaves it to the caller
  // to free. Pointer and size are final only after jpeg_finish_compress.
  jpeg_mem_dest(&c, &buf, &size);
  c.image_width = W;
  c.image_height = H;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // Derives its settings from the input colour space, so it comes after that field and before the
  // quality.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 92, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < H) {
    // The library advances next_scanline itself, which both picks the row and ends the loop.
    JSAMPROW row = &rgb[c.next_scanline * W * 3];
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // A JPEG stream starts with the marker bytes FF D8.
  check(size > 100 && buf[0] == 0xFF && buf[1] == 0xD8, "JPEG encodes");

  jpeg_decompress_struct d{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, buf, size);
  jpeg_read_header(&d, TRUE);
  jpeg_start_decompress(&d);
  check(d.output_width == W && d.output_height == H && d.output_components == 3, "JPEG header reads back");
  std::vector<unsigned char> out(W * H * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &out[d.output_scanline * W * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  // The decompressor read straight from this buffer, so it is freed only once that is destroyed.
  std::free(buf);
  double diff = 0;
  for (size_t i = 0; i < out.size(); ++i) diff += std::abs(int(out[i]) - int(rgb[i]));
  // JPEG is lossy, so the mean difference over all 9216 bytes is limited instead of asking for
  // equality.
  check(diff / out.size() < 4,
        fmt::format("JPEG decodes close to the original (mean error {:.2f})", diff / out.size()));
}

void parsing() {
  const auto j = nlohmann::json::parse(R"({"a": [1, 2.5, "x"], "b": {"c": true}})");
  check(j["a"][1].get<double>() == 2.5 && j["b"]["c"].get<bool>(), "JSON parses");
  check(nlohmann::json::parse(j.dump()) == j, "JSON round-trips");
  bool caught = false;
  // Also proves that C++ exceptions can be caught in this build, which Emscripten does not enable
  // by default.
  try {
    (void)nlohmann::json::parse("{\"a\": [1,");
  } catch (const nlohmann::json::parse_error& e) {
    caught = std::string(e.what()).find("parse error") != std::string::npos;
  }
  check(caught, "a JSON parse error is thrown and caught");

  pugi::xml_document doc;
  check(doc.load_string(R"(<svg width="10"><rect x="1.5" fill="#f00"/></svg>)"), "XML parses");
  check(doc.child("svg").child("rect").attribute("x").as_double() == 1.5, "XML attribute reads");
  pugi::xml_document bad;
  check(!bad.load_string("<svg><rect></svg>"), "broken XML is refused");

  check(fmt::format("{:.2f}|{:>4}|{}", 3.14159, 42, "z") == "3.14|  42|z", "fmt formats");
  double v = 0;
  const char num[] = "2.75e1";
  // The end excludes the terminating null. A result pointer equal to that end shows that all six
  // characters were used, exponent included.
  const auto r = fast_float::from_chars(num, num + sizeof num - 1, v);
  check(r.ec == std::errc() && v == 27.5 && r.ptr == num + sizeof num - 1, "fast_float parses a double");

  const std::string plain(1000, 'z');
  std::vector<Bytef> packed(compressBound(plain.size()));
  // Goes in as the capacity of the buffer and comes out as the compressed length; uncompress
  // treats its size the same way.
  uLongf packedSize = packed.size();
  check(compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(plain.data()), plain.size()) == Z_OK &&
            packedSize < 100,
        "zlib compresses");
  // The zlib stream does not tell its unpacked size, so the caller has to supply a buffer large
  // enough.
  std::string unpacked(plain.size(), '\0');
  uLongf unpackedSize = unpacked.size();
  check(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize, packed.data(), packedSize) == Z_OK &&
            unpacked == plain,
        "zlib round-trips");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    // Mounts the real folder through node's file system, so ordinary file calls on /out reach the
    // disk. The mount point has to exist first, and the argument arrives as a pointer that must be
    // turned into a JavaScript string.
    EM_ASM(
        {
          FS.mkdir('/out');
          FS.mount(NODEFS, {root : UTF8ToString($0)}, '/out');
        },
        argv[1]);
    outDir = "/out";
  }
  curves();
  recording();
  drawing();
  sound("WAV", SF_FORMAT_WAV | SF_FORMAT_PCM_16, true);
  sound("FLAC", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, true);
  sound("OGG Vorbis", SF_FORMAT_OGG | SF_FORMAT_VORBIS, false);
  jpeg();
  parsing();
  // Releases fontconfig's data, so it follows the last check that draws text.
  FcFini();
  if (failures) {
    std::printf("%d of %d checks failed\n", failures, checks);
    return 1;
  }
  std::printf("all %d checks passed\n", checks);
  return 0;
}
