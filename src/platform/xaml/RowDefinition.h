#pragma once

#include <limits>
#include <memory>

#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/GridLength.h"

namespace platform::xaml {

// One row of a Grid: its height (star, pixels or auto) and limits. A change reaches the grid's change
// hook as "RowDefinitions".
class RowDefinition : public DependencyObject {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.RowDefinition"; }

  GridLength Height() const { return height_; }
  void Height(GridLength value) { SetField(height_, value, "Height"); }
  double MinHeight() const { return min_; }
  void MinHeight(double value) { SetField(min_, value, "MinHeight"); }
  double MaxHeight() const { return max_; }
  void MaxHeight(double value) { SetField(max_, value, "MaxHeight"); }

  // The grid that holds this row (non-owning), or none.
  DependencyObject* Owner() const { return owner_; }
  void Owner(DependencyObject* owner) { owner_ = owner; }
  DependencyObject* InheritanceParent() const override { return owner_; }

 protected:
  void OnPropertyChanged(std::string_view) override {
    if (owner_) owner_->NotifyPresenter("RowDefinitions");
  }

 private:
  GridLength height_ = GridLength::Star();
  double min_ = 0;
  double max_ = std::numeric_limits<double>::infinity();
  DependencyObject* owner_ = nullptr;
};

using RowDefinitionPtr = std::shared_ptr<RowDefinition>;

}  // namespace platform::xaml
