/*
 * Sorts action ids by tool word to show or hide the cursor, and hands whatever it does not settle
 * to StepMouse::updateMouse.
 */
#include "game/fclass/MyStepMouse.h"

namespace fclass {

const std::vector<std::string>& MyStepMouse::TOOL_WORDS() {
  static const std::vector<std::string> words = {"perie", "dus",        "sampon", "stersb", "foarfeca",
                                                 "brush", "stersgreen", "glitz",  "bule"};
  return words;
}

MyStepMouse::MyStepMouse() = default;
MyStepMouse::~MyStepMouse() = default;

void MyStepMouse::updateMouse(int type, const std::string& id, int orderNumber, bool hide, bool doNothing) {
  if (type == PRE_ACTION) {
    for (const auto& w : TOOL_WORDS()) {
      // "bule2" holds "bule" but is not "bule1", so the cursor is shown and the base is skipped;
      // "bule1" passes every word and reaches the base call.
      if (id.find(w) != std::string::npos && id != w + "1") {
        setMouse(true);
        return;
      }
    }
    if (id == "bule1") doNothing = false;
  } else if (type == ON_ACTION) {
    for (const auto& w : TOOL_WORDS()) {
      if (id.find(w) != std::string::npos) {
        setMouse(false);
        return;
      }
    }
  }
  StepMouse::updateMouse(type, id, orderNumber, hide, doNothing);
}

}  // namespace fclass

RT_DEFINE_CLASS(fclass::MyStepMouse, "fclass::MyStepMouse")
