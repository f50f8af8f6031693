#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/xaml/UIElement.h"

namespace platform::xaml {

// A panel's children. Each change calls the owner's change hook with "Children"; a child that joins
// takes the owner as its parent (and with it the owner's data context).
class UIElementCollection {
 public:
  explicit UIElementCollection(UIElement& owner) : owner_(owner) {}
  ~UIElementCollection();
  UIElementCollection(const UIElementCollection&) = delete;
  UIElementCollection& operator=(const UIElementCollection&) = delete;

  std::uint32_t Size() const { return static_cast<std::uint32_t>(items_.size()); }
  // Throws std::out_of_range past the end.
  const UIElementPtr& GetAt(std::uint32_t index) const;
  bool IndexOf(const UIElementPtr& element, std::uint32_t& index) const;
  void Append(UIElementPtr element);
  void InsertAt(std::uint32_t index, UIElementPtr element);
  void RemoveAt(std::uint32_t index);
  // Removes element if it is a child; answers whether it was.
  bool Remove(const UIElementPtr& element);
  void Clear();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  void changed();
  UIElement& owner_;
  std::vector<UIElementPtr> items_;
};

}  // namespace platform::xaml
