#pragma once

#include <memory>

#include "backends/gnome/SettingsFile.h"
#include "platform/storage/IPropertySet.h"

namespace platform::gnome {

// A settings container's values, kept in a settings file: every change is
// written (atomically, in the background). A file that cannot be written
// keeps its changes in memory (SettingsFile): a change never fails for it.
class PersistentPropertySet final : public storage::IPropertySet {
 public:
  explicit PersistentPropertySet(std::shared_ptr<SettingsFile> file) : file_(std::move(file)) {}

  bool HasKey(const std::string& key) const override;
  foundation::PropertyValue Lookup(const std::string& key) const override;
  bool Insert(const std::string& key, foundation::PropertyValue value) override;
  void Remove(const std::string& key) override;
  std::size_t Size() const override { return file_->values().size(); }

 private:
  std::shared_ptr<SettingsFile> file_;
};

}  // namespace platform::gnome
