/*
 * Holds back the level select's start until the transition into it has ended.
 */
#include "game/fclass/MyLevelSelect.h"

namespace fclass {

MyLevelSelect::MyLevelSelect() = default;

void MyLevelSelect::init() {}

void MyLevelSelect::transitionDone() { startLevelSelect(); }

}  // namespace fclass

RT_DEFINE_CLASS(fclass::MyLevelSelect, "fclass::MyLevelSelect")
