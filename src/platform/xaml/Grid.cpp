/*
 * Keeps a child's cell as boxed integers in the child's own attached values, so the grid stores
 * nothing per child. The getters and setters share two helpers that differ per property only in
 * name, default and minimum.
 */
#include "platform/xaml/Grid.h"

#include <stdexcept>

#include "platform/xaml/Boxed.h"

namespace platform::xaml {

namespace {

std::int32_t get_int(const DependencyObjectPtr& element, std::string_view name, std::int32_t fallback) {
  if (!element) throw std::invalid_argument("Grid: null element");
  auto value = unbox_value<std::int32_t>(element->GetAttachedValue(name));
  return value ? *value : fallback;
}

void set_int(const DependencyObjectPtr& element, std::string_view name, std::int32_t value,
             std::int32_t minimum) {
  if (!element) throw std::invalid_argument("Grid: null element");
  if (value < minimum) throw std::invalid_argument("Grid: " + std::string(name) + " out of range");
  // Compares the numbers, because each call boxes anew and SetAttachedValue would see a different
  // pointer. Setting Grid.Row to 2 twice notifies once; setting it to 0 when unset still stores
  // and notifies, although GetRow already gave 0.
  if (auto held = unbox_value<std::int32_t>(element->GetAttachedValue(name)); held && *held == value) return;
  element->SetAttachedValue(name, box_value(value));
}

}  // namespace

std::int32_t Grid::GetRow(const DependencyObjectPtr& element) {
  return get_int(element, "Grid.Row", 0);
}
void Grid::SetRow(const DependencyObjectPtr& element, std::int32_t value) {
  set_int(element, "Grid.Row", value, 0);
}
std::int32_t Grid::GetColumn(const DependencyObjectPtr& element) {
  return get_int(element, "Grid.Column", 0);
}
void Grid::SetColumn(const DependencyObjectPtr& element, std::int32_t value) {
  set_int(element, "Grid.Column", value, 0);
}
std::int32_t Grid::GetRowSpan(const DependencyObjectPtr& element) {
  return get_int(element, "Grid.RowSpan", 1);
}
void Grid::SetRowSpan(const DependencyObjectPtr& element, std::int32_t value) {
  // A span counts the element's own cell, so it starts at 1, whereas row and column indexes start
  // at 0.
  set_int(element, "Grid.RowSpan", value, 1);
}
std::int32_t Grid::GetColumnSpan(const DependencyObjectPtr& element) {
  return get_int(element, "Grid.ColumnSpan", 1);
}
void Grid::SetColumnSpan(const DependencyObjectPtr& element, std::int32_t value) {
  set_int(element, "Grid.ColumnSpan", value, 1);
}

void Grid::InheritanceChildren(std::vector<DependencyObject*>& out) const {
  Panel::InheritanceChildren(out);
  // Definitions must be listed here for bindings on them to follow the grid's data context and to
  // be detached with it.
  for (const auto& row : rows_) out.push_back(row.get());
  for (const auto& column : columns_) out.push_back(column.get());
}

}  // namespace platform::xaml
