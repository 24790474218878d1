#include "platform/web/WebDownload.h"
#include <emscripten/emscripten.h>

namespace platform {

namespace {

EM_JS(void, zen_download, (const uint8_t* bytes, int length, const char* name, const char* mime), {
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
});

}  // namespace

void offerDownload(std::span<const uint8_t> bytes, const std::string& fileName, const std::string& mimeType) {
  zen_download(bytes.data(), static_cast<int>(bytes.size()), fileName.c_str(), mimeType.c_str());
}

}  // namespace platform
