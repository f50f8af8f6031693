#include "platform/xaml/BindingExpression.h"

#include <exception>
#include <utility>

#include "platform/foundation/PropertyChanged.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/xaml/BindingSourceHub.h"
#include "platform/xaml/DependencyObject.h"
#include "platform/xaml/ValueConversionError.h"
#include "platform/xaml/XamlTypeInfoProvider.h"

namespace platform::xaml {

namespace {

// Spaces and empty parts are dropped: "a. b" and "a..b" both give {"a", "b"}, and "" gives an
// empty list, which stands for the source itself.
std::vector<std::string> split_path(const std::string& path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '.') {
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else if (c != ' ') {
      part.push_back(c);
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// The one-way bindings that heard a change this turn, in the order they heard it; a binding that
// stops following, or goes, empties its place.
std::vector<BindingExpression*>& pending_bindings() {
  thread_local std::vector<BindingExpression*> pending;
  return pending;
}

// Tries the runtime class name first and the C++ dynamic type second. Events and collections count
// as missing, so callers have one null case to handle.
IXamlMemberPtr member_of(const foundation::Object& object, const std::string& name) {
  auto type = XamlTypeInfoProvider::Find(object.GetRuntimeClassName());
  if (!type) type = XamlTypeInfoProvider::Find(std::type_index(typeid(object)));
  if (!type) return nullptr;
  auto member = type->GetMember(name);
  if (!member || member->IsEvent() || member->IsCollection()) return nullptr;
  return member;
}

}  // namespace

BindingExpression::BindingExpression(DependencyObject& target, std::string property, Binding binding,
                                     IXamlMemberPtr member)
    : target_(target),
      property_(std::move(property)),
      binding_(std::move(binding)),
      member_(std::move(member)),
      path_(split_path(binding_.Path())) {}

BindingExpression::~BindingExpression() {
  Unfollow();
}

namespace {

// The value at path[from...] under value.
foundation::ObjectPtr read_steps(foundation::ObjectPtr value, const std::vector<std::string>& path,
                                 std::size_t from) {
  for (std::size_t i = from; i < path.size(); ++i) {
    if (!value) return nullptr;
    auto member = member_of(*value, path[i]);
    if (!member) return nullptr;
    try {
      value = member->GetValue(*value);
    } catch (const std::exception&) {
      return nullptr;
    }
  }
  return value;
}

}  // namespace

foundation::ObjectPtr BindingExpression::ReadPath(const foundation::ObjectPtr& source,
                                                  const std::vector<std::string>& path) {
  return read_steps(source, path, 0);
}

foundation::ObjectPtr BindingExpression::ReadSource(const foundation::ObjectPtr& source) {
  if (!source || path_.empty()) return ReadPath(source, path_);
  // The source stays the same object while it is followed: its member for the
  // first name is looked up once (a binding reads at every change it hears).
  // A source of the type of the one before has the same members (a list row takes item after item).
  const std::type_index type(typeid(*source));
  if (!first_member_found_ || first_member_type_ != type) {
    first_member_ = member_of(*source, path_.front());
    first_member_found_ = true;
    first_member_type_ = type;
  }
  if (!first_member_) return nullptr;
  foundation::ObjectPtr value;
  try {
    value = first_member_->GetValue(*source);
  } catch (const std::exception&) {
    return nullptr;
  }
  return read_steps(std::move(value), path_, 1);
}

void BindingExpression::Refresh(bool force) {
  foundation::ObjectPtr source = binding_.Source() ? binding_.Source() : target_.EffectiveDataContext();
  const bool same = refreshed_ && has_source_ == static_cast<bool>(source) && source_.lock() == source;
  if (same && !force) return;
  refreshed_ = true;
  Unfollow();
  Attach(source);
  UpdateTarget();
}

void BindingExpression::Attach(const foundation::ObjectPtr& source) {
  source_ = source;
  has_source_ = static_cast<bool>(source);
  if (!source || binding_.Mode() == BindingMode::OneTime) return;
  hub_ = BindingSourceHub::For(source);
  if (hub_) hub_->Add(shared_from_this(), path_.empty() ? std::string() : path_.front());
}

void BindingExpression::UpdatePendingTargets() {
  auto& pending = pending_bindings();
  // Targets set here may make more bindings pending; they are set in this pass too.
  std::size_t done = 0;
  struct Drained {
    std::vector<BindingExpression*>& pending;
    std::size_t& done;
    ~Drained() {
      pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(done));
      if (pending.empty()) return;
      // A target's failure stopped the pass: the rest wait for the next turn's end.
      for (std::size_t i = 0; i < pending.size(); ++i)
        if (pending[i]) pending[i]->pending_place_ = i;
      foundation::at_turn_end(&BindingExpression::UpdatePendingTargets);
    }
  } drained{pending, done};
  while (done < pending.size()) {
    BindingExpression* binding = pending[done++];
    if (binding) binding->UpdateTarget();
  }
}

void BindingExpression::ClearPending() {
  if (!pending_) return;
  pending_ = false;
  auto& pending = pending_bindings();
  if (pending_place_ < pending.size() && pending[pending_place_] == this) pending[pending_place_] = nullptr;
}

void BindingExpression::Detach() {
  // A row let go of keeps the values it had when the UI thread was last free.
  if (pending_ && has_source_) UpdateTarget();
  Unfollow();
}

void BindingExpression::Unfollow() {
  ClearPending();
  if (hub_) {
    hub_->Remove(this);
    hub_.reset();
  }
  source_.reset();
  has_source_ = false;
}

void BindingExpression::OnSourceChanged(const std::string& name) {
  if (updating_ || !hub_) return;
  if (!name.empty() && (path_.empty() || path_.front() != name)) return;
  if (binding_.Mode() == BindingMode::TwoWay) {
    UpdateTarget();
    return;
  }
  if (pending_) return;
  pending_ = true;
  auto& pending = pending_bindings();
  if (pending.empty()) foundation::at_turn_end(&BindingExpression::UpdatePendingTargets);
  pending_place_ = pending.size();
  pending.push_back(this);
}

void BindingExpression::UpdateTarget() {
  ClearPending();
  foundation::ObjectPtr value = has_source_ ? ReadSource(source_.lock()) : nullptr;
  updating_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updating_};
  try {
    member_->SetValue(target_, value);
  } catch (const ValueConversionError&) {
    // A value that does not convert gives the property's empty value, as a failed binding does.
    try {
      member_->SetValue(target_, nullptr);
    } catch (const ValueConversionError&) {
    }
  }
}

void BindingExpression::UpdateSource() {
  if (updating_ || path_.empty()) return;
  auto source = source_.lock();
  if (!source) return;
  // All names but the last lead to the object that owns the property: for "a.b" the owner is read
  // through "a" and "b" is set on it. An empty path has no such property and was turned away
  // above.
  std::vector<std::string> owner_path(path_.begin(), path_.end() - 1);
  auto owner = ReadPath(source, owner_path);
  if (!owner) return;
  auto member = member_of(*owner, path_.back());
  if (!member || member->IsReadOnly()) return;
  updating_ = true;
  struct Reset {
    bool& flag;
    ~Reset() { flag = false; }
  } reset{updating_};
  try {
    member->SetValue(*owner, member_->GetValue(target_));
  } catch (const ValueConversionError&) {
    // A value the source cannot take is dropped, as the platform drops it.
  }
}

}  // namespace platform::xaml
