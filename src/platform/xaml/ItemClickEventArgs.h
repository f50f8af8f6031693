#pragma once

#include <functional>
#include <utility>

#include "platform/foundation/Object.h"

namespace platform::xaml {

// The arguments of a list's ItemClick: the data item of the clicked row.
class ItemClickEventArgs {
 public:
  explicit ItemClickEventArgs(foundation::ObjectPtr item) : item_(std::move(item)) {}
  const foundation::ObjectPtr& ClickedItem() const { return item_; }

 private:
  foundation::ObjectPtr item_;
};

using ItemClickEventHandler =
    std::function<void(const foundation::ObjectPtr& sender, const ItemClickEventArgs& e)>;

}  // namespace platform::xaml
