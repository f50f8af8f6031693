#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/xaml/Binding.h"
#include "platform/xaml/IXamlMember.h"

namespace platform::xaml {

class BindingSourceHub;
class DependencyObject;

// One live binding of a target property (DependencyObject::SetBinding makes them). It reads the
// source's property by name through the type information, follows the source's PropertyChanged for
// that name (or for every name when the name is empty), and, when two-way, writes the target's value
// back. A one-way binding that hears a change sets its target at the end of the UI thread's turn
// (TurnEnd.h), once however many changes it heard, so the target holds the source's value whenever the
// UI thread is free; a two-way binding sets it at once (its target's events reach the page). Missing types,
// missing properties and values that do not convert give the target property's empty value; nothing here
// throws to the source or the target.
class BindingExpression : public std::enable_shared_from_this<BindingExpression> {
 public:
  BindingExpression(DependencyObject& target, std::string property, Binding binding, IXamlMemberPtr member);
  ~BindingExpression();
  BindingExpression(const BindingExpression&) = delete;
  BindingExpression& operator=(const BindingExpression&) = delete;

  const std::string& Property() const { return property_; }
  // A change of the followed source's property name (empty: of all of them).
  void OnSourceChanged(const std::string& name);
  BindingMode Mode() const { return binding_.Mode(); }

  // Takes the source anew (the explicit source or the target's data context); when it changed, or
  // always with force, follows the new source and updates the target.
  void Refresh(bool force = false);
  // Reads the source again and sets the target.
  void UpdateTarget();
  // Writes the target's value to the source (two-way).
  void UpdateSource();
  // Stops following the source (a change heard and not yet set is set first).
  void Detach();
  // Stops following the source and leaves the target as it is (the target is going away).
  void Unfollow();
  // Sets the targets of the one-way bindings that heard a change this turn.
  static void UpdatePendingTargets();

  // The value at path under source, or the empty object (a missing member gives the empty object).
  static foundation::ObjectPtr ReadPath(const foundation::ObjectPtr& source,
                                        const std::vector<std::string>& path);

 private:
  void Attach(const foundation::ObjectPtr& source);
  // ReadPath from the followed source, its first member looked up once per source.
  foundation::ObjectPtr ReadSource(const foundation::ObjectPtr& source);

  DependencyObject& target_;
  std::string property_;
  Binding binding_;
  IXamlMemberPtr member_;
  std::vector<std::string> path_;
  std::weak_ptr<foundation::Object> source_;
  bool has_source_ = false;
  bool refreshed_ = false;
  std::shared_ptr<BindingSourceHub> hub_;  // while following a source
  bool updating_ = false;
  void ClearPending();
  bool pending_ = false;           // heard a change; the target is set at the turn's end
  std::size_t pending_place_ = 0;  // its place among the pending bindings while pending
  // The source's member for the path's first name, found for the last source's type.
  IXamlMemberPtr first_member_;
  bool first_member_found_ = false;
  std::type_index first_member_type_{typeid(void)};
};

}  // namespace platform::xaml
