/*
 * Presents one list to readers, taken from either an outside source or the collection's own
 * vector. Reads go through view_, while edits pass through own(), which refuses them as long as a
 * source is set.
 */
#include "platform/xaml/ItemCollection.h"

#include <stdexcept>

namespace platform::xaml {

ItemCollection::ItemCollection()
    : own_(std::make_shared<foundation::ObservableVector<foundation::ObjectPtr>>()), view_(own_) {}

foundation::ObjectPtr ItemCollection::GetAt(std::uint32_t index) const {
  if (index >= Size()) throw std::out_of_range("ItemCollection: index out of range");
  return view_->GetObjectAt(index);
}

// With duplicates the first position is given; index is left untouched when nothing matches.
bool ItemCollection::IndexOf(const foundation::ObjectPtr& item, std::uint32_t& index) const {
  const std::uint32_t size = Size();
  for (std::uint32_t i = 0; i < size; ++i) {
    if (view_->GetObjectAt(i) == item) {
      index = i;
      return true;
    }
  }
  return false;
}

foundation::ObservableVector<foundation::ObjectPtr>& ItemCollection::own() {
  if (has_source_) throw std::logic_error("the items cannot be changed while an items source is set");
  return *own_;
}

void ItemCollection::Append(foundation::ObjectPtr item) {
  own().Append(std::move(item));
}
void ItemCollection::InsertAt(std::uint32_t index, foundation::ObjectPtr item) {
  own().InsertAt(index, std::move(item));
}
void ItemCollection::RemoveAt(std::uint32_t index) {
  own().RemoveAt(index);
}
void ItemCollection::Clear() {
  own().Clear();
}

void ItemCollection::SetSource(std::shared_ptr<foundation::IObservableVectorBase> source) {
  // Must be read before the next line moves source away. The own items are kept meanwhile and show
  // again once the source is null.
  has_source_ = static_cast<bool>(source);
  view_ = source ? std::move(source) : own_;
}

}  // namespace platform::xaml
