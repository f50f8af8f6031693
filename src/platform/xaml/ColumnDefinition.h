#pragma once

#include <limits>
#include <memory>

#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/GridLength.h"

namespace platform::xaml {

// One column of a Grid: its width (star, pixels or auto) and limits. A change reaches the grid's change
// hook as "ColumnDefinitions".
class ColumnDefinition : public DependencyObject {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ColumnDefinition"; }

  GridLength Width() const { return width_; }
  void Width(GridLength value) { SetField(width_, value, "Width"); }
  double MinWidth() const { return min_; }
  void MinWidth(double value) { SetField(min_, value, "MinWidth"); }
  double MaxWidth() const { return max_; }
  void MaxWidth(double value) { SetField(max_, value, "MaxWidth"); }

  // The grid that holds this column (non-owning), or none.
  DependencyObject* Owner() const { return owner_; }
  void Owner(DependencyObject* owner) { owner_ = owner; }
  DependencyObject* InheritanceParent() const override { return owner_; }

 protected:
  void OnPropertyChanged(std::string_view) override {
    if (owner_) owner_->NotifyPresenter("ColumnDefinitions");
  }

 private:
  GridLength width_ = GridLength::Star();
  double min_ = 0;
  double max_ = std::numeric_limits<double>::infinity();
  DependencyObject* owner_ = nullptr;
};

using ColumnDefinitionPtr = std::shared_ptr<ColumnDefinition>;

}  // namespace platform::xaml
