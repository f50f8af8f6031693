#pragma once

#include <memory>

#include "platform/xaml/ContentControl.h"

namespace platform::xaml {

// The container of one list row: its content is a copy of the list's item template, its data context
// the row's item.
class ListViewItem : public ContentControl {
 public:
  ListViewItem() { HorizontalContentAlignment(xaml::HorizontalAlignment::Stretch); }
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ListViewItem"; }
};

using ListViewItemPtr = std::shared_ptr<ListViewItem>;

}  // namespace platform::xaml
