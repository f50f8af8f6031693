#pragma once

#include <cstdint>
#include <vector>

#include "platform/xaml/Inline.h"

namespace platform::xaml {

// A text block's runs and line breaks, in order. Each change calls the text block's change hook with
// "Inlines".
class InlineCollection {
 public:
  explicit InlineCollection(DependencyObject& owner) : owner_(owner) {}
  ~InlineCollection();
  InlineCollection(const InlineCollection&) = delete;
  InlineCollection& operator=(const InlineCollection&) = delete;

  std::uint32_t Size() const { return static_cast<std::uint32_t>(items_.size()); }
  // Throws std::out_of_range past the end.
  const InlinePtr& GetAt(std::uint32_t index) const;
  void Append(InlinePtr item);
  void InsertAt(std::uint32_t index, InlinePtr item);
  void RemoveAt(std::uint32_t index);
  void Clear();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  DependencyObject& owner_;
  std::vector<InlinePtr> items_;
};

}  // namespace platform::xaml
