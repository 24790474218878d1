/*
 * Offers a picture as a browser download and turns the answer into a SaveResult.
 */
#include "platform/web/WebSaveDialog.h"
#include "platform/web/WebDownload.h"

namespace platform {

SaveResult WebSaveDialog::offer(std::span<const uint8_t> bytes, const SafeFileName& name) {
  std::string ext = name.extension;
  bool jpeg = ext == ".jpg" || ext == ".JPG" || ext == ".jpeg" || ext == ".JPEG";
  SaveResult result;
  if (!offerDownload(bytes, name.full(), jpeg ? "image/jpeg" : "application/octet-stream")) {
    // status already defaults to Failed, so only the reason is filled in.
    result.reason = "there is no page to download the picture into";
    return result;
  }
  result.status = SaveResult::Status::Saved;
  result.path = name.full();  // the browser decides the folder
  return result;
}

}  // namespace platform
