#pragma once

#include <cstdint>
#include <memory>

#include "platform/foundation/ObservableVector.h"

namespace platform::xaml {

// The items of a list as the list sees them: the items source when one is set, else the list's own
// items (which then may be changed through this collection).
class ItemCollection {
 public:
  ItemCollection();
  ItemCollection(const ItemCollection&) = delete;
  ItemCollection& operator=(const ItemCollection&) = delete;

  std::uint32_t Size() const { return view_ ? view_->Size() : 0; }
  // Throws std::out_of_range past the end.
  foundation::ObjectPtr GetAt(std::uint32_t index) const;
  // The position of item (by identity), or false.
  bool IndexOf(const foundation::ObjectPtr& item, std::uint32_t& index) const;

  // Changes of the list's own items; throw std::logic_error while an items source is set.
  void Append(foundation::ObjectPtr item);
  void InsertAt(std::uint32_t index, foundation::ObjectPtr item);
  void RemoveAt(std::uint32_t index);
  void Clear();

  // The observed list (the items source or the own items).
  const std::shared_ptr<foundation::IObservableVectorBase>& View() const { return view_; }
  void SetSource(std::shared_ptr<foundation::IObservableVectorBase> source);
  bool HasSource() const { return has_source_; }

 private:
  foundation::ObservableVector<foundation::ObjectPtr>& own();
  std::shared_ptr<foundation::ObservableVector<foundation::ObjectPtr>> own_;
  std::shared_ptr<foundation::IObservableVectorBase> view_;
  bool has_source_ = false;
};

}  // namespace platform::xaml
