/*
 * Copies bytes out of the module's memory into a Blob and clicks a hidden link to it, so that the
 * browser downloads it under the given name.
 */
#include "platform/web/WebDownload.h"
#include <emscripten/emscripten.h>

namespace platform {

namespace {

// slice makes a copy, so the caller may free its bytes after the call. The object URL outlives the
// click by a minute because the browser may still be reading from it.
EM_JS(int, zen_download, (const uint8_t* bytes, int length, const char* name, const char* mime), {
  if (typeof document == 'undefined') return 0;
  var data = HEAPU8.slice(bytes, bytes + length);
  var url = URL.createObjectURL(new Blob([data], {
    type:
      UTF8ToString(mime)
  }));
  var a = document.createElement('a');
  a.href = url;
  a.download = UTF8ToString(name);
  a.style.display = 'none';
  document.body.appendChild(a);
  a.click();
  a.remove();
  if (Module.onDownload) Module.onDownload(a.download, length);
  setTimeout(
      function() { URL.revokeObjectURL(url); }, 60000);
  return 1;
});

}  // namespace

bool offerDownload(std::span<const uint8_t> bytes, const std::string& fileName, const std::string& mimeType) {
  return zen_download(bytes.data(), static_cast<int>(bytes.size()), fileName.c_str(), mimeType.c_str()) != 0;
}

}  // namespace platform
