#pragma once
#include <functional>
#include <memory>
#include <unordered_map>
#include <variant>
#include <vector>
#include "game_engine/entity/DictKey.h"
#include "runtime/display/Object.h"

namespace game_engine::entity {

/// A tree of maps: a key path of n keys addresses a value n levels down. Keys compare by
/// identity for objects and listeners and by value for texts, numbers and booleans (DictKey).
///
/// The order in which keys are visited is not defined; nothing may rely on it.
class DictionaryTree : public rt::Object {
  RT_CLASS(DictionaryTree, rt::Object)

  using Path = std::vector<DictKey>;
  /// What a key holds: a leaf value or a nested tree.
  using Node = std::variant<DictValue, std::shared_ptr<DictionaryTree>>;

  DictionaryTree();
  ~DictionaryTree() override;

  /// Stores the value at the path, making nested trees where they are missing (a leaf found
  /// where a tree is needed is replaced by a new, empty tree). An empty path stores nothing.
  void store(const Path& keys, DictValue value);
  /// The leaf value or the subtree at the path; null where the path is absent.
  const Node* retrieve(const Path& keys) const;
  /// The leaf value at the path; null where it is absent or a subtree.
  const DictValue* retrieveValue(const Path& keys) const;
  /// The subtree at the path; null where it is absent or a leaf.
  const DictionaryTree* retrieveTree(const Path& keys) const;
  /// Deletes the entry at the path (a subtree is flushed first). Every tree on the way that has
  /// become empty is deleted from its parent. Nothing for an absent path.
  void remove(const Path& keys);
  /// Deletes every key, subtrees flushed first.
  void flush();
  /// True when the tree holds no key.
  bool isEmpty() const { return storage.empty(); }

  /// Depth first: for each leaf whose value filter() accepts, calls `callback` with a fresh
  /// key path from this tree down to the leaf, and the value.
  void forEach(const std::function<void(const Path& path, const DictValue& value)>& callback) const;
  /// The accepted leaf values, in the order forEach visits them.
  std::vector<DictValue> values() const;
  /// The key paths of the accepted leaves, in the order forEach visits them.
  std::vector<Path> paths() const;
  /// Which leaves forEach shows: all of them here; subclasses may hide some.
  virtual bool filter(const DictValue& value) const { return true; }

  /// The keys of this level and what they hold.
  std::unordered_map<DictKey, Node> storage;

 private:
  void walk(Path& prefix, const std::function<void(const Path&, const DictValue&)>& callback,
            const DictionaryTree& top) const;
  static bool removeAt(DictionaryTree& tree, const Path& keys, size_t i);
};

}  // namespace game_engine::entity
