#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/xaml/DependencyObject.h"

namespace platform::xaml {

// Keyed resources of an element or of the application (brushes, templates, values), as the markup's
// x:Key entries and {StaticResource key} use them.
class ResourceDictionary : public DependencyObject {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.ResourceDictionary"; }

  void Insert(const std::string& key, foundation::ObjectPtr value) { entries_[key] = std::move(value); }
  bool HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }
  // The value under key, or the empty object.
  foundation::ObjectPtr Lookup(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : it->second;
  }
  std::size_t Size() const { return entries_.size(); }

 private:
  std::map<std::string, foundation::ObjectPtr, std::less<>> entries_;
};

using ResourceDictionaryPtr = std::shared_ptr<ResourceDictionary>;

}  // namespace platform::xaml
