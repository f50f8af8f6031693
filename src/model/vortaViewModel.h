#pragma once

#include <string>

#include "model/vortaItem.h"
#include "platform/foundation/Object.h"

namespace vorta_scanner_free {

// The page's binding context: the list of items the page's list view shows.
// No change notification of its own.
class vortaViewModel final : public platform::foundation::Object {
 public:
  vortaViewModel();

  std::string GetRuntimeClassName() const override { return "vorta_scanner_free.vortaViewModel"; }

  const vortaItemListPtr& Items() const { return _items; }
  void Items(vortaItemListPtr items) { _items = std::move(items); }

 private:
  vortaItemListPtr _items;
};

}  // namespace vorta_scanner_free
