#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Event.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyChanged.h"

namespace platform::xaml {

class BindingExpression;

// One subscription to a source's PropertyChanged for every binding that follows that source (a list
// row has a score of bindings on its one item). The hub hands each change to the bindings that
// follow its name, in the order they started following; it unsubscribes when the last binding
// leaves it. A binding leaves its hub (Remove) before it goes away. UI thread only.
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
  void Add(const std::shared_ptr<BindingExpression>& binding, const std::string& name);
  void Remove(const BindingExpression* binding);

 private:
  struct Follower {
    std::uint64_t order;  // when it started following
    BindingExpression* binding;
  };
  struct Group {
    std::string name;
    std::vector<Follower> followers;
  };
  struct Seen {
    const char* origin = nullptr;
    std::size_t group = 0;  // kNoGroup when no binding follows the name
  };
  static constexpr std::size_t kNoGroup = static_cast<std::size_t>(-1);

  void Subscribe();
  void Unsubscribe();
  // Takes the hub out of the live hubs.
  void Forget();
  std::size_t GroupOf(const foundation::PropertyChangedEventArgs& e);
  void Raise(const std::string& name, std::size_t group);
  void RaiseAll();

  const foundation::Object* source_key_;
  std::weak_ptr<foundation::Object> source_;
  foundation::INotifyPropertyChanged& notifier_;
  foundation::event_token token_{};
  std::uint64_t next_order_ = 0;
  std::size_t followers_ = 0;
  // One group per name ever followed (a source has a few dozen names); "" holds the bindings of the
  // source itself. Groups stay when they empty, so their places hold.
  std::vector<Group> groups_;
  // The fixed names last heard (PropertyChangedEventArgs::Origin), by a hash of their address.
  std::array<Seen, 64> seen_{};
};

}  // namespace platform::xaml
