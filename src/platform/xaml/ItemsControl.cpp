/*
 * Connects a control to whichever list its ItemCollection currently shows. Changes of that list go
 * first to the virtual OnItemsChanged, then to the ItemsChanged handlers. Replacing the source
 * drops the old subscription, switches the view, subscribes again and reports a Reset.
 */
#include "platform/xaml/ItemsControl.h"

namespace platform::xaml {

namespace {
// A list that stays empty, for an items source that is not an observable list.
class EmptyItems final : public foundation::IObservableVectorBase {
 public:
  std::uint32_t Size() const override { return 0; }
  foundation::ObjectPtr GetObjectAt(std::uint32_t) const override { return nullptr; }
};
}  // namespace

ItemsControl::ItemsControl() {
  Observe();
}

ItemsControl::~ItemsControl() {
  Unobserve();
}

void ItemsControl::Observe() {
  observed_ = items_.View();
  // The list is unsubscribed in the destructor, so the handler never outlives this control.
  observed_token_ = observed_->VectorChanged(
      [this](foundation::IObservableVectorBase&, const foundation::VectorChangedEventArgs& e) {
        OnItemsChanged(e);
        items_changed_(*this, e);
      });
}

// The token belongs to the list it came from, so that list is remembered in observed_.
void ItemsControl::Unobserve() {
  if (observed_) observed_->VectorChanged(observed_token_);
  observed_.reset();
  observed_token_ = {};
}

void ItemsControl::ItemsSource(foundation::ObjectPtr value) {
  if (items_source_ == value) return;
  Unobserve();
  items_source_ = std::move(value);
  std::shared_ptr<foundation::IObservableVectorBase> source;
  if (items_source_) {
    source = std::dynamic_pointer_cast<foundation::IObservableVectorBase>(items_source_);
    if (!source) source = std::make_shared<EmptyItems>();
  }
  items_.SetSource(std::move(source));
  Observe();
  NotifyChanged("ItemsSource");
  // The new list raises nothing for being swapped in, so the Reset is delivered by hand.
  const foundation::VectorChangedEventArgs reset{foundation::CollectionChange::Reset, 0, 0};
  OnItemsChanged(reset);
  items_changed_(*this, reset);
}

void ItemsControl::ItemTemplate(DataTemplatePtr value) {
  if (item_template_ == value) return;
  item_template_ = std::move(value);
  NotifyChanged("ItemTemplate");
  OnItemTemplateChanged();
}

}  // namespace platform::xaml
