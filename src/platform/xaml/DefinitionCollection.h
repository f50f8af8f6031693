/*
 * Holds the definitions of one grid axis and keeps each definition's owner pointer in step with
 * its membership: insertion sets it, and removal, clearing or the collection's end resets it.
 * Append goes through InsertAt and so shares its checks. A mutating call notifies the owner last,
 * when the list is already in its new state.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/xaml/DependencyObject.h"

namespace platform::xaml {

// A grid's row or column definitions, indexed by position. Each change (also of a definition's size)
// calls the grid's change hook with the collection's name.
template <class Definition>
class DefinitionCollection {
 public:
  using DefinitionPtr = std::shared_ptr<Definition>;
  DefinitionCollection(DependencyObject& owner, const char* name) : owner_(owner), name_(name) {}
  ~DefinitionCollection() {
    // Definitions are shared and may outlive the grid, so they must not keep a pointer to it.
    for (auto& d : items_) d->Owner(nullptr);
  }
  DefinitionCollection(const DefinitionCollection&) = delete;
  DefinitionCollection& operator=(const DefinitionCollection&) = delete;

  std::uint32_t Size() const { return static_cast<std::uint32_t>(items_.size()); }
  // Throws std::out_of_range past the end.
  const DefinitionPtr& GetAt(std::uint32_t index) const {
    if (index >= items_.size()) throw std::out_of_range(std::string(name_) + ": index out of range");
    return items_[index];
  }
  void Append(DefinitionPtr definition) { InsertAt(Size(), std::move(definition)); }
  void InsertAt(std::uint32_t index, DefinitionPtr definition) {
    if (!definition) throw std::invalid_argument(std::string(name_) + ": null definition");
    // The size itself is a valid index: with two items, 2 appends and 3 throws.
    if (index > items_.size()) throw std::out_of_range(std::string(name_) + ": index out of range");
    // A definition holds one owner, so it can't be in two grids, nor twice in the same one.
    if (definition->Owner())
      throw std::logic_error(std::string(name_) + ": the definition belongs to a grid");
    definition->Owner(&owner_);
    items_.insert(items_.begin() + index, std::move(definition));
    owner_.NotifyPresenter(name_);
  }
  void RemoveAt(std::uint32_t index) {
    // GetAt throws on a bad index before anything has changed.
    GetAt(index)->Owner(nullptr);
    items_.erase(items_.begin() + index);
    owner_.NotifyPresenter(name_);
  }
  void Clear() {
    for (auto& d : items_) d->Owner(nullptr);
    items_.clear();
    owner_.NotifyPresenter(name_);
  }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  DependencyObject& owner_;
  // Kept as a bare pointer, so the text must outlive the collection; Grid passes literals.
  const char* name_;
  std::vector<DefinitionPtr> items_;
};

}  // namespace platform::xaml
