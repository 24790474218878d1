/*
 * Opens an address in a new browser tab, first telling the page's onLink hook if it has one.
 */
#include "platform/web/WebLinkOpener.h"
#include <emscripten/emscripten.h>

namespace platform {

namespace {

EM_JS(void, zen_open_tab, (const char* url), {
  var address = UTF8ToString(url);
  if (Module.onLink) Module.onLink(address);
  window.open(address, '_blank', 'noopener,noreferrer');
});

}  // namespace

// The result is true in every case, so reason is never written.
bool WebLinkOpener::launch(const std::string& url, std::string*) {
  zen_open_tab(url.c_str());
  return true;
}

}  // namespace platform
