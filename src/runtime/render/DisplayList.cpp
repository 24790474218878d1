/*
 * Hashes and measures runs of siblings in a pre-order list, stepping over each subtree by its end
 * index, and inserts a group around existing nodes while shifting the indexes behind it.
 */
#include "runtime/render/DisplayList.h"
#include "runtime/render/RenderHash.h"

namespace rt {

IntRect DisplayList::siblingsBounds(uint32_t begin, uint32_t end) const {
  IntRect u;
  for (uint32_t i = begin; i < end; i = nodes[i].end) u = u.united(nodes[i].bounds);
  return u;
}

uint64_t DisplayList::siblingsTree(uint32_t begin, uint32_t end) const {
  RenderHash h;
  for (uint32_t i = begin; i < end; i = nodes[i].end) h.word(nodes[i].tree);
  return h.value;
}

uint64_t DisplayList::maskTreeOf(const DrawNode& group) const {
  const GroupPiece& g = group.group();
  return g.maskMode == MaskMode::None ? 0 : siblingsTree(g.maskBegin, g.maskEnd);
}

uint64_t DisplayList::ownWithMask(const DrawNode& group) const {
  return RenderHash().word(group.group().own).word(maskTreeOf(group)).value;
}

void DisplayList::enclose(uint32_t at, uint32_t end, DrawNode group) {
  // Nodes before `at` keep their ends, so a group around them must set its own end afterwards, as
  // buildGroup does.
  for (size_t k = at; k < nodes.size(); ++k) {
    nodes[k].end += 1;
    if (!nodes[k].isArt()) {
      GroupPiece& g = nodes[k].group();
      g.maskBegin += 1;
      g.maskEnd += 1;
    }
  }
  GroupPiece& g = group.group();
  // With `at` 2 and `end` 5, the group sits at 2, has an empty mask range at 3 and ends at 6.
  g.maskBegin = g.maskEnd = at + 1;
  group.end = end + 1;
  nodes.insert(nodes.begin() + at, std::move(group));
}

}  // namespace rt
