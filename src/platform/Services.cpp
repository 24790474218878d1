/*
 * Holds the single Services record, built on the first call.
 */
#include "platform/Services.h"

namespace platform {

Services& services() {
  static Services s;
  return s;
}

}  // namespace platform
