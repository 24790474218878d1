#include "runtime/display/StaticText.h"

namespace rt {

Rectangle StaticText::boundsUnder(const Matrix& toTarget, bool) const { return toTarget.transform(block_.bounds()); }

bool StaticText::hitTestOwnContent(Point local) const { return block_.bounds().contains(local); }

}  // namespace rt

RT_DEFINE_CLASS(rt::StaticText, "runtime.display::StaticText")
