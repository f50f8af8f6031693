#include "platform/xaml/BindingSourceHub.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "platform/xaml/BindingExpression.h"

namespace platform::xaml {

namespace {

// The live hubs by source. A source that went away may leave its address to a new object: a hub is
// only taken for the object it was made for.
std::unordered_map<const foundation::Object*, std::weak_ptr<BindingSourceHub>>& hubs() {
  thread_local std::unordered_map<const foundation::Object*, std::weak_ptr<BindingSourceHub>> live;
  return live;
}

}  // namespace

std::shared_ptr<BindingSourceHub> BindingSourceHub::For(const foundation::ObjectPtr& source) {
  if (!source) return nullptr;
  auto* notifier = dynamic_cast<foundation::INotifyPropertyChanged*>(source.get());
  if (!notifier) return nullptr;
  auto& slot = hubs()[source.get()];
  if (auto hub = slot.lock(); hub && hub->token_ && hub->source_.lock() == source) return hub;
  auto hub = std::make_shared<BindingSourceHub>(source, *notifier);
  hub->Subscribe();
  slot = hub;
  return hub;
}

BindingSourceHub::BindingSourceHub(const foundation::ObjectPtr& source,
                                   foundation::INotifyPropertyChanged& notifier)
    : source_key_(source.get()), source_(source), notifier_(notifier) {}

BindingSourceHub::~BindingSourceHub() {
  Unsubscribe();
  Forget();
}

void BindingSourceHub::Forget() {
  auto& live = hubs();
  auto it = live.find(source_key_);
  if (it == live.end()) return;
  auto listed = it->second.lock();
  if (!listed || listed.get() == this) live.erase(it);
}

void BindingSourceHub::Subscribe() {
  // The subscription holds the hub: a change being raised to it while its last binding leaves still
  // finds it. The last binding's leaving ends the subscription (Remove).
  token_ = notifier_.PropertyChanged(
      [hub = shared_from_this()](foundation::Object*, const foundation::PropertyChangedEventArgs& e) {
        if (e.PropertyName().empty()) {
          hub->RaiseAll();
          return;
        }
        const std::size_t group = hub->GroupOf(e);
        if (group != kNoGroup) hub->Raise(e.PropertyName(), group);
      });
}

void BindingSourceHub::Add(const std::shared_ptr<BindingExpression>& binding, const std::string& name) {
  auto group = std::find_if(groups_.begin(), groups_.end(), [&](const Group& g) { return g.name == name; });
  if (group == groups_.end()) {
    groups_.push_back({name, {}});
    group = groups_.end() - 1;
    seen_.fill({});  // names seen as unfollowed may be followed now
  }
  group->followers.push_back({next_order_++, binding.get()});
  ++followers_;
}

void BindingSourceHub::Unsubscribe() {
  if (!token_) return;
  const auto token = std::exchange(token_, {});
  // A source that went away took its subscriptions with it.
  if (source_.lock()) notifier_.PropertyChanged(token);
}

void BindingSourceHub::Remove(const BindingExpression* binding) {
  for (auto& group : groups_) {
    auto f = std::find_if(group.followers.begin(), group.followers.end(),
                          [&](const Follower& x) { return x.binding == binding; });
    if (f == group.followers.end()) continue;
    group.followers.erase(f);
    if (--followers_ == 0) {
      Unsubscribe();
      Forget();
    }
    return;
  }
}

std::size_t BindingSourceHub::GroupOf(const foundation::PropertyChangedEventArgs& e) {
  const std::string& name = e.PropertyName();
  Seen* seen = nullptr;
  if (e.Origin()) {
    const auto address = reinterpret_cast<std::uintptr_t>(e.Origin());
    seen = &seen_[(address ^ (address >> 6)) % seen_.size()];
    if (seen->origin == e.Origin()) return seen->group;
  }
  std::size_t group = kNoGroup;
  for (std::size_t i = 0; i < groups_.size(); ++i) {
    if (groups_[i].name == name) {
      group = i;
      break;
    }
  }
  if (seen) *seen = Seen{e.Origin(), group};
  return group;
}

namespace {

// Hands a change to followers taken before any of them runs: a two-way binding sets its target at
// once, and that target's handlers may start or stop other bindings. A one-way binding only notes
// the change (it runs no code of anybody else's), so it is reached directly; a two-way one is held
// alive and reached afterwards, if it is still following then.
template <class Followers>
void hand_over(const Followers& followers, const std::string& name) {
  std::vector<std::shared_ptr<BindingExpression>> two_way;
  for (const auto& f : followers) {
    if (f.binding->Mode() == BindingMode::TwoWay) {
      if (auto held = f.binding->weak_from_this().lock()) two_way.push_back(std::move(held));
    } else {
      f.binding->OnSourceChanged(name);
    }
  }
  for (auto& binding : two_way) binding->OnSourceChanged(name);
}

}  // namespace

void BindingSourceHub::Raise(const std::string& name, std::size_t group) {
  const auto& followers = groups_[group].followers;
  if (followers.empty()) return;
  if (followers.size() == 1 && followers.front().binding->Mode() != BindingMode::TwoWay) {
    followers.front().binding->OnSourceChanged(name);
    return;
  }
  const std::vector<Follower> taken = followers;
  hand_over(taken, name);
}

void BindingSourceHub::RaiseAll() {
  std::vector<Follower> followers;
  for (const auto& group : groups_)
    followers.insert(followers.end(), group.followers.begin(), group.followers.end());
  std::sort(followers.begin(), followers.end(),
            [](const Follower& a, const Follower& b) { return a.order < b.order; });
  hand_over(followers, std::string());
}

}  // namespace platform::xaml
