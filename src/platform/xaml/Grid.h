#pragma once

#include <cstdint>
#include <memory>

#include "platform/xaml/ColumnDefinition.h"
#include "platform/xaml/DefinitionCollection.h"
#include "platform/xaml/Panel.h"
#include "platform/xaml/RowDefinition.h"

namespace platform::xaml {

using RowDefinitionCollection = DefinitionCollection<RowDefinition>;
using ColumnDefinitionCollection = DefinitionCollection<ColumnDefinition>;

// A panel that lays its children out in rows and columns. A child's cell comes from the attached
// properties Grid.Row, Grid.Column, Grid.RowSpan and Grid.ColumnSpan (0, 0, 1, 1 when unset; a cell
// past the last row or column is the last one). Without definitions the grid has one star row and
// one star column.
class Grid : public Panel {
 public:
  Grid() : rows_(*this, "RowDefinitions"), columns_(*this, "ColumnDefinitions") {}
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Grid"; }

  RowDefinitionCollection& RowDefinitions() { return rows_; }
  const RowDefinitionCollection& RowDefinitions() const { return rows_; }
  ColumnDefinitionCollection& ColumnDefinitions() { return columns_; }
  const ColumnDefinitionCollection& ColumnDefinitions() const { return columns_; }

  xaml::Thickness Padding() const { return padding_; }
  void Padding(xaml::Thickness value) { SetField(padding_, value, "Padding"); }
  double RowSpacing() const { return row_spacing_; }
  void RowSpacing(double value) { SetField(row_spacing_, value, "RowSpacing"); }
  double ColumnSpacing() const { return column_spacing_; }
  void ColumnSpacing(double value) { SetField(column_spacing_, value, "ColumnSpacing"); }

  // The attached cell of an element (the element's change hook hears "Grid.Row", ...).
  static std::int32_t GetRow(const DependencyObjectPtr& element);
  static void SetRow(const DependencyObjectPtr& element, std::int32_t value);
  static std::int32_t GetColumn(const DependencyObjectPtr& element);
  static void SetColumn(const DependencyObjectPtr& element, std::int32_t value);
  static std::int32_t GetRowSpan(const DependencyObjectPtr& element);
  static void SetRowSpan(const DependencyObjectPtr& element, std::int32_t value);
  static std::int32_t GetColumnSpan(const DependencyObjectPtr& element);
  static void SetColumnSpan(const DependencyObjectPtr& element, std::int32_t value);

  void InheritanceChildren(std::vector<DependencyObject*>& out) const override;

 private:
  RowDefinitionCollection rows_;
  ColumnDefinitionCollection columns_;
  xaml::Thickness padding_{};
  double row_spacing_ = 0;
  double column_spacing_ = 0;
};

using GridPtr = std::shared_ptr<Grid>;

}  // namespace platform::xaml
