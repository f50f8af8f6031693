#include "platform/xaml/BindingSourceHub.h"

#include <algorithm>
#include <unordered_map>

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
  auto& live = hubs();
  auto& slot = live[source.get()];
  if (auto hub = slot.lock(); hub && hub->source_.lock() == source) return hub;
  auto hub = std::make_shared<BindingSourceHub>(source, *notifier);
  hub->Subscribe();
  slot = hub;
  return hub;
}

BindingSourceHub::BindingSourceHub(const foundation::ObjectPtr& source,
                                   foundation::INotifyPropertyChanged& notifier)
    : source_key_(source.get()), source_(source), notifier_(notifier) {}

BindingSourceHub::~BindingSourceHub() {
  if (token_) {
    // The source may be going away with its last holder: only a live one is told.
    if (source_.lock()) notifier_.PropertyChanged(token_);
  }
  auto& live = hubs();
  auto it = live.find(source_key_);
  if (it != live.end() && it->second.expired()) live.erase(it);
}

void BindingSourceHub::Subscribe() {
  std::weak_ptr<BindingSourceHub> weak = weak_from_this();
  token_ =
      notifier_.PropertyChanged([weak](foundation::Object*, const foundation::PropertyChangedEventArgs& e) {
        if (auto hub = weak.lock()) hub->Raise(e.PropertyName());
      });
}

void BindingSourceHub::Add(const std::shared_ptr<BindingExpression>& binding, std::string name) {
  followers_.push_back({std::move(name), binding, binding.get()});
}

void BindingSourceHub::Remove(const BindingExpression* binding) {
  auto it =
      std::find_if(followers_.begin(), followers_.end(), [&](const Follower& f) { return f.key == binding; });
  if (it != followers_.end()) followers_.erase(it);
}

void BindingSourceHub::Raise(const std::string& name) {
  // The bindings that follow the name, taken before any of them runs: a binding's update may start
  // or stop others.
  std::shared_ptr<BindingExpression> first;
  std::vector<std::shared_ptr<BindingExpression>> more;
  for (const auto& f : followers_) {
    // A binding of the source itself (an empty path) hears only "everything changed".
    if (!name.empty() && (f.name.empty() || f.name != name)) continue;
    auto binding = f.binding.lock();
    if (!binding) continue;
    if (!first)
      first = std::move(binding);
    else
      more.push_back(std::move(binding));
  }
  auto keep_alive = shared_from_this();
  if (first) first->OnSourceChanged(name);
  for (auto& binding : more) binding->OnSourceChanged(name);
}

}  // namespace platform::xaml
