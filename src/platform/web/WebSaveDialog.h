#pragma once
#include "platform/output/SaveDialog.h"

namespace platform {

/// Saves a picture as a download of the browser under its safe name ("zenthra.jpg").
class WebSaveDialog : public SaveDialog {
 protected:
  SaveResult offer(std::span<const uint8_t> bytes, const SafeFileName& name) override;
};

}  // namespace platform
