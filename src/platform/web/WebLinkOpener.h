#pragma once
#include "platform/links/LinkOpener.h"

namespace platform {

/// Opens acceptable (http and https) addresses in a new tab, with no hold on this page.
class WebLinkOpener : public LinkOpener {
 protected:
  bool launch(const std::string& url, std::string* reason) override;
};

}  // namespace platform
