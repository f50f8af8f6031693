#include "platform/xaml/InlineCollection.h"

#include <stdexcept>

namespace platform::xaml {

InlineCollection::~InlineCollection() {
  // An inline may be held elsewhere, and its owner pointer is raw.
  for (auto& item : items_) item->Owner(nullptr);
}

const InlinePtr& InlineCollection::GetAt(std::uint32_t index) const {
  if (index >= items_.size()) throw std::out_of_range("InlineCollection: index out of range");
  return items_[index];
}

void InlineCollection::Append(InlinePtr item) {
  InsertAt(Size(), std::move(item));
}

void InlineCollection::InsertAt(std::uint32_t index, InlinePtr item) {
  if (!item) throw std::invalid_argument("InlineCollection: null inline");
  if (index > items_.size()) throw std::out_of_range("InlineCollection: index out of range");
  if (item->Owner() && item->Owner() != &owner_)
    throw std::logic_error("the inline belongs to another text block");
  // An inline can stand in one place only; to move it, remove it first.
  if (item->Owner() == &owner_) throw std::logic_error("the inline is in this text block already");
  item->Owner(&owner_);
  items_.insert(items_.begin() + index, item);
  // Comes after the owner is set, because the inline reaches its inheritance parent through it.
  item->InheritedDataContextChanged();
  owner_.NotifyPresenter("Inlines");
}

void InlineCollection::RemoveAt(std::uint32_t index) {
  // This copy keeps the inline alive past the erase.
  InlinePtr removed = GetAt(index);
  items_.erase(items_.begin() + index);
  removed->Owner(nullptr);
  owner_.NotifyPresenter("Inlines");
}

void InlineCollection::Clear() {
  if (items_.empty()) return;
  // The inlines go before anything else can see the collection (their
  // destructors run code of their own); the emptied storage then comes back,
  // so that the appends that usually follow allocate nothing.
  std::vector<InlinePtr> removed;
  removed.swap(items_);
  for (auto& item : removed) item->Owner(nullptr);
  removed.clear();
  if (items_.capacity() == 0) items_.swap(removed);
  owner_.NotifyPresenter("Inlines");
}

}  // namespace platform::xaml
