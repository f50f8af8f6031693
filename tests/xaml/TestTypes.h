#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Event.h"
#include "platform/foundation/ObservableVector.h"
#include "platform/foundation/PropertyChanged.h"
#include "platform/xaml/IComponentConnector.h"
#include "platform/xaml/Page.h"
#include "platform/xaml/SolidColorBrush.h"
#include "platform/xaml/Visibility.h"

namespace xaml_tests {

using platform::foundation::ObjectPtr;

// A bindable row item of the tests' own: it carries a few of the names a list row binds, with the C++
// types a real item gives them, and logs every write and notification in order.
class TestItem : public platform::foundation::Object, public platform::foundation::INotifyPropertyChanged {
 public:
  std::string GetRuntimeClassName() const override { return "xaml_tests.TestItem"; }

  platform::foundation::event_token PropertyChanged(
      const platform::foundation::PropertyChangedEventHandler& handler) override {
    return changed_.add(handler);
  }
  void PropertyChanged(platform::foundation::event_token token) override { changed_.remove(token); }
  std::size_t Subscribers() const { return changed_.size(); }

  std::string nametext() const {
    ++name_reads;
    return name_;
  }
  void nametext(std::string value) {
    name_ = std::move(value);
    raise("nametext");
  }
  std::optional<bool> checkboxchecked() const { return checked_; }
  void checkboxchecked(std::optional<bool> value) {
    log.push_back("write checkboxchecked=" + std::string(value ? (*value ? "true" : "false") : "none"));
    checked_ = value;
    raise("checkboxchecked");
    raise("bordercolor");
  }
  platform::xaml::Visibility checkboxvisibility() const { return visibility_; }
  void checkboxvisibility(platform::xaml::Visibility value) {
    visibility_ = value;
    raise("checkboxvisibility");
  }
  std::string fontweight() const { return weight_; }
  void fontweight(std::string value) {
    weight_ = std::move(value);
    raise("fontweight");
  }
  std::int32_t detailssize() const { return size_; }
  void detailssize(std::int32_t value) {
    size_ = value;
    raise("detailssize");
  }
  platform::xaml::SolidColorBrushPtr bordercolor() const {
    return std::make_shared<platform::xaml::SolidColorBrush>(
        platform::xaml::Color::FromUint32(checked_.value_or(false) ? 0xFF0000FF : 0xFFEEEEEE));
  }

  // Raises a change of name without changing anything.
  void raise(const std::string& name) {
    log.push_back("raise " + name);
    changed_(this, platform::foundation::PropertyChangedEventArgs(name));
  }

  // The same, with the name read from a buffer the caller may write again.
  void raise_at(const char* name) {
    changed_(this, platform::foundation::PropertyChangedEventArgs(std::string(name)));
  }

  mutable int name_reads = 0;
  std::vector<std::string> log;

 private:
  platform::foundation::Event<platform::foundation::Object*,
                              const platform::foundation::PropertyChangedEventArgs&>
      changed_;
  std::string name_;
  std::optional<bool> checked_ = false;
  platform::xaml::Visibility visibility_ = platform::xaml::Visibility::Visible;
  std::string weight_ = "Normal";
  std::int32_t size_ = 50;
};

using TestItemPtr = std::shared_ptr<TestItem>;
using TestItemList = platform::foundation::ObservableVector<TestItemPtr>;

// A view model of the tests' own: a list of items under the name "Items".
class TestViewModel : public platform::foundation::Object {
 public:
  std::string GetRuntimeClassName() const override { return "xaml_tests.TestViewModel"; }
  std::shared_ptr<TestItemList> Items = std::make_shared<TestItemList>();
};

// A page component that records every Connect call (weakly: the page's own id names the page).
class TestPage : public platform::xaml::Page, public platform::xaml::IComponentConnector {
 public:
  std::string GetRuntimeClassName() const override { return "xaml_tests.TestPage"; }
  void Connect(std::int32_t id, const ObjectPtr& target) override { connected.emplace_back(id, target); }
  std::vector<std::pair<std::int32_t, ObjectPtr>> connections() const {
    std::vector<std::pair<std::int32_t, ObjectPtr>> out;
    for (const auto& [id, weak] : connected) out.emplace_back(id, weak.lock());
    return out;
  }
  std::vector<std::pair<std::int32_t, std::weak_ptr<platform::foundation::Object>>> connected;
};

// Registers the tests' types with the type information (once).
void RegisterTestTypes();

}  // namespace xaml_tests
