#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/xaml/Binding.h"

namespace platform::xaml {

class BindingExpression;

// The base of every element and of the other objects of the element tree (runs, grid definitions,
// templates). It carries
//
// - the presenter's change hook: ONE callback per object, called after every change of one of the
//   object's properties with the property's name as the type information knows it ("Text",
//   "Visibility", "IsChecked", "Children", "Inlines", "RowDefinitions", "Grid.Row", ...). The hook is
//   called after the value is stored and after a two-way binding has written it back, and before the
//   element raises any event that follows from the change (Checked, Unchecked). Setting a property to
//   the value it already holds calls nothing. Changes of a part that has no hook of its own reach its
//   owner's hook under the owner's collection name (a Run's text: the TextBlock's "Inlines"; a
//   RowDefinition's height: the Grid's "RowDefinitions").
// - attached property values ("Grid.Row", "AnimationBehavior.SourceUri"), stored by qualified name;
// - data bindings of its properties and the data context they read (inherited down the tree).
//
// Everything runs on the UI thread.
class DependencyObject : public foundation::Object {
 public:
  using ChangeHook = std::function<void(DependencyObject& sender, std::string_view property)>;

  DependencyObject();
  ~DependencyObject() override;

  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.DependencyObject"; }

  // Replaces the hook (an empty function removes it).
  void SetChangeHook(ChangeHook hook) { hook_ = std::move(hook); }
  bool HasChangeHook() const { return static_cast<bool>(hook_); }
  // Calls the hook alone (no binding is written back): for a part's change announced under its owner's
  // collection name.
  void NotifyPresenter(std::string_view property) {
    if (hook_) hook_(*this, property);
  }

  // Attached values by qualified name ("Grid.Row"); the empty object when unset. Setting one calls the
  // hook with its name.
  foundation::ObjectPtr GetAttachedValue(std::string_view name) const;
  void SetAttachedValue(std::string_view name, foundation::ObjectPtr value);
  bool HasAttachedValue(std::string_view name) const;

  // Binds a property (by the name the type information knows) to binding's path. Replaces an earlier
  // binding of that property. The target takes the value at once when a data context is there, and
  // follows the source's PropertyChanged. A property the source lacks, or a value that does not convert,
  // gives the property's default value. Throws std::invalid_argument when this object's type has no
  // such writable property.
  void SetBinding(std::string_view property, const Binding& binding);
  void ClearBinding(std::string_view property);
  bool HasBinding(std::string_view property) const;

  // Stops the bindings of this object and of its descendants from following their sources; the
  // properties keep their values. A new data context (or a new parent) starts them again. (A list
  // does this to a row it lets go of.)
  void DetachBindings();

  // The data context the bindings read: the object's own if one was set, else its parent's.
  foundation::ObjectPtr EffectiveDataContext() const;

  // The parent from which the data context is inherited (an element's visual parent, a run's text
  // block), or none.
  virtual DependencyObject* InheritanceParent() const { return nullptr; }
  // The objects that inherit this object's data context.
  virtual void InheritanceChildren(std::vector<DependencyObject*>& out) const { (void)out; }
  // To be called when the inherited data context may have changed (the object got another parent):
  // re-reads the bindings of this object and of every descendant that inherits its data context.
  void InheritedDataContextChanged();

 protected:
  // Every setter calls this after a real change: a two-way binding of the property writes the new
  // value back to its source, then the change hook is called.
  void NotifyChanged(std::string_view property);

  // Called by NotifyChanged after the hook: a part passes its change on to its owner.
  virtual void OnPropertyChanged(std::string_view property) { (void)property; }

  // Stores value in field and notifies when it differs; returns whether it did.
  template <class T, class U>
  bool SetField(T& field, U&& value, std::string_view property) {
    if (field == value) return false;
    field = std::forward<U>(value);
    NotifyChanged(property);
    return true;
  }

  // The locally set data context (FrameworkElement's DataContext).
  void SetLocalDataContext(foundation::ObjectPtr context);
  void ClearLocalDataContext();
  bool HasLocalDataContext() const { return has_data_context_; }

 private:
  friend class BindingExpression;
  void RefreshBindings();

  ChangeHook hook_;
  std::vector<std::pair<std::string, foundation::ObjectPtr>> attached_;
  std::vector<std::shared_ptr<BindingExpression>> bindings_;
  foundation::ObjectPtr data_context_;
  bool has_data_context_ = false;
};

using DependencyObjectPtr = std::shared_ptr<DependencyObject>;

}  // namespace platform::xaml
