#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Event.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyChanged.h"

namespace platform::xaml {

class BindingExpression;

// One subscription to a source's PropertyChanged for every binding that follows that source (a list
// row has a score of bindings on its one item). The hub hands each change to the bindings that
// follow its name, in the order they started following; it unsubscribes when the last binding
// holding it lets go. UI thread only.
class BindingSourceHub : public std::enable_shared_from_this<BindingSourceHub> {
 public:
  // The hub of source, made (and subscribed) on first use; null when source announces nothing.
  static std::shared_ptr<BindingSourceHub> For(const foundation::ObjectPtr& source);

  BindingSourceHub(const foundation::ObjectPtr& source, foundation::INotifyPropertyChanged& notifier);
  ~BindingSourceHub();
  BindingSourceHub(const BindingSourceHub&) = delete;
  BindingSourceHub& operator=(const BindingSourceHub&) = delete;

  // binding hears the changes of name, and the changes of every property at once (an empty name),
  // until Remove; with an empty name it hears only the latter.
  void Add(const std::shared_ptr<BindingExpression>& binding, std::string name);
  void Remove(const BindingExpression* binding);

 private:
  struct Follower {
    std::string name;
    std::weak_ptr<BindingExpression> binding;
    const BindingExpression* key;
  };
  void Subscribe();
  void Raise(const std::string& name);

  const foundation::Object* source_key_;
  std::weak_ptr<foundation::Object> source_;
  foundation::INotifyPropertyChanged& notifier_;
  foundation::event_token token_{};
  std::vector<Follower> followers_;
};

}  // namespace platform::xaml
