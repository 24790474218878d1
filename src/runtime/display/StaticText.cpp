/*
 * Measures and hit-tests text by its block's bounds, so gaps between letters count as hits too.
 */
#include "runtime/display/StaticText.h"

namespace rt {

Rectangle StaticText::boundsUnder(const Matrix& toTarget, bool) const { return toTarget.transform(_block.bounds()); }

bool StaticText::hitTestOwnContent(Point local) const { return _block.bounds().contains(local); }

}  // namespace rt

RT_DEFINE_CLASS(rt::StaticText, "runtime.display::StaticText")
