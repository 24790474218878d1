/*
 * Stores values under key paths in nested hash maps, one level per key. Lookups walk down level by
 * level, and the typed lookups only narrow the node that retrieve finds. Removal recurses down and
 * prunes emptied levels on its way back up. A single depth-first walk serves the enumerations, so
 * values and paths list the leaves of an unchanged tree in the same order.
 */
#include "game_engine/entity/DictionaryTree.h"

namespace game_engine::entity {

DictionaryTree::DictionaryTree() = default;
DictionaryTree::~DictionaryTree() = default;

void DictionaryTree::store(const Path& keys, DictValue value) {
  if (keys.empty()) return;
  DictionaryTree* t = this;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    auto it = t->storage.find(keys[i]);
    if (it == t->storage.end() || !std::holds_alternative<std::shared_ptr<DictionaryTree>>(it->second)) {
      auto sub = std::make_shared<DictionaryTree>();
      t->storage.insert_or_assign(keys[i], Node(sub));
      // The map's own shared_ptr keeps the new tree alive once sub goes out of scope.
      t = sub.get();
    } else {
      t = std::get<std::shared_ptr<DictionaryTree>>(it->second).get();
    }
  }
  // Whatever the last key held is replaced, even a whole subtree.
  t->storage.insert_or_assign(keys.back(), Node(std::move(value)));
}

const DictionaryTree::Node* DictionaryTree::retrieve(const Path& keys) const {
  if (keys.empty()) return nullptr;
  const DictionaryTree* t = this;
  for (size_t i = 0;; ++i) {
    auto it = t->storage.find(keys[i]);
    if (it == t->storage.end()) return nullptr;
    // unordered_map does not move its elements, so this pointer survives later insertions but not
    // the removal of the entry.
    if (i + 1 == keys.size()) return &it->second;
    auto* sub = std::get_if<std::shared_ptr<DictionaryTree>>(&it->second);
    if (!sub) return nullptr;
    t = sub->get();
  }
}

const DictValue* DictionaryTree::retrieveValue(const Path& keys) const {
  const Node* n = retrieve(keys);
  return n ? std::get_if<DictValue>(n) : nullptr;
}

const DictionaryTree* DictionaryTree::retrieveTree(const Path& keys) const {
  const Node* n = retrieve(keys);
  if (!n) return nullptr;
  auto* sub = std::get_if<std::shared_ptr<DictionaryTree>>(n);
  return sub ? sub->get() : nullptr;
}

// Removes keys[i..] below `tree`; true when `tree` has become empty by it.
bool DictionaryTree::removeAt(DictionaryTree& tree, const Path& keys, size_t i) {
  auto it = tree.storage.find(keys[i]);
  if (it == tree.storage.end()) return false;
  if (i + 1 == keys.size()) {
    // Erasing alone would leave the contents intact for another holder of the shared_ptr; flushing
    // empties the subtree for that holder too.
    if (auto* sub = std::get_if<std::shared_ptr<DictionaryTree>>(&it->second)) (*sub)->flush();
    tree.storage.erase(it);
    return tree.storage.empty();
  }
  auto* sub = std::get_if<std::shared_ptr<DictionaryTree>>(&it->second);
  if (!sub) return false;
  // With {a, b, c} as the sole path, erasing c empties b's tree, so b is erased, then a; the root
  // stays, empty.
  if (removeAt(**sub, keys, i + 1)) {
    tree.storage.erase(it);
    return tree.storage.empty();
  }
  return false;
}

void DictionaryTree::remove(const Path& keys) {
  if (!keys.empty()) removeAt(*this, keys, 0);
}

void DictionaryTree::flush() {
  for (auto& [k, node] : storage)
    if (auto* sub = std::get_if<std::shared_ptr<DictionaryTree>>(&node)) (*sub)->flush();
  storage.clear();
}

void DictionaryTree::walk(Path& prefix, const std::function<void(const Path&, const DictValue&)>& callback,
                          const DictionaryTree& top) const {
  // The callback must not add or remove keys, since that can invalidate this iteration; to change
  // the tree, loop over paths() instead.
  for (auto& [k, node] : storage) {
    prefix.push_back(k);
    if (auto* sub = std::get_if<std::shared_ptr<DictionaryTree>>(&node)) {
      (*sub)->walk(prefix, callback, top);
    } else {
      const DictValue& v = std::get<DictValue>(node);
      // The filter asked is that of the tree forEach was called on, so a subclass's filter also
      // governs the plain nested trees that store creates.
      if (top.filter(v)) callback(Path(prefix), v);
    }
    prefix.pop_back();
  }
}

void DictionaryTree::forEach(const std::function<void(const Path&, const DictValue&)>& callback) const {
  Path prefix;
  walk(prefix, callback, *this);
}

std::vector<DictValue> DictionaryTree::values() const {
  std::vector<DictValue> out;
  forEach([&](const Path&, const DictValue& v) { out.push_back(v); });
  return out;
}

std::vector<DictionaryTree::Path> DictionaryTree::paths() const {
  std::vector<Path> out;
  forEach([&](const Path& p, const DictValue&) { out.push_back(p); });
  return out;
}

}  // namespace game_engine::entity

RT_DEFINE_CLASS(game_engine::entity::DictionaryTree, "game_engine.entity::DictionaryTree")
