#pragma once

#include <memory>

#include "platform/foundation/Event.h"
#include "platform/foundation/ObservableVector.h"
#include "platform/xaml/Control.h"
#include "platform/xaml/DataTemplate.h"
#include "platform/xaml/ItemCollection.h"

namespace platform::xaml {

// A control that shows a list of items, each through the item template.
//
// ItemsSource is followed change by change when it is an observable list
// (foundation::IObservableVectorBase); any other object, or none, gives no items. Items is the list as
// the control sees it. After each change of the list, and after the control has updated its rows,
// ItemsChanged is raised with the list's change (a new items source is a Reset).
class ItemsControl : public Control {
 public:
  using ItemsChangedHandler =
      std::function<void(ItemsControl& sender, const foundation::VectorChangedEventArgs& e)>;

  ItemsControl();
  ~ItemsControl() override;
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.ItemsControl"; }

  const foundation::ObjectPtr& ItemsSource() const { return items_source_; }
  void ItemsSource(foundation::ObjectPtr value);

  ItemCollection& Items() { return items_; }
  const ItemCollection& Items() const { return items_; }

  const DataTemplatePtr& ItemTemplate() const { return item_template_; }
  void ItemTemplate(DataTemplatePtr value);

  foundation::event_token ItemsChanged(const ItemsChangedHandler& handler) {
    return items_changed_.add(handler);
  }
  void ItemsChanged(foundation::event_token token) { items_changed_.remove(token); }

 protected:
  // Called for each change of the list before ItemsChanged is raised.
  virtual void OnItemsChanged(const foundation::VectorChangedEventArgs& e) { (void)e; }
  // Called when the item template changes.
  virtual void OnItemTemplateChanged() {}

 private:
  void Observe();
  void Unobserve();

  foundation::ObjectPtr items_source_;
  ItemCollection items_;
  DataTemplatePtr item_template_;
  std::shared_ptr<foundation::IObservableVectorBase> observed_;
  foundation::event_token observed_token_{};
  foundation::Event<ItemsControl&, const foundation::VectorChangedEventArgs&> items_changed_;
};

using ItemsControlPtr = std::shared_ptr<ItemsControl>;

}  // namespace platform::xaml
