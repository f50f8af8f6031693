#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Event.h"
#include "platform/foundation/Object.h"
#include "platform/system/AppViewBackButtonVisibility.h"
#include "platform/system/BackRequestedEventArgs.h"

namespace platform::system {

// The system back button of the current view.
//
// The application subscribes BackRequested and shows or hides the button
// with AppViewBackButtonVisibility. The platform's side (the presenter's back
// button, Alt+Left, a test) calls RaiseBackRequested and follows
// AppViewBackButtonVisibilityChanged.
//
// All calls are made on the UI thread.
class SystemNavigationManager : public foundation::Object {
 public:
  using BackRequestedHandler = std::function<void(foundation::Object* sender, BackRequestedEventArgs& e)>;
  using VisibilityChangedHandler = std::function<void(::platform::system::AppViewBackButtonVisibility)>;

  // The manager of the current view: one per installed set of services,
  // created there on first use. Throws foundation::PlatformError
  // (InvalidOperation) off the UI thread when a dispatcher is installed.
  static std::shared_ptr<SystemNavigationManager> GetForCurrentView();

  std::string GetRuntimeClassName() const override { return "Windows.UI.Core.SystemNavigationManager"; }

  // handler(sender, args): sender is this manager; args start not handled.
  foundation::event_token BackRequested(const BackRequestedHandler& handler);
  void BackRequested(foundation::event_token token);

  // Collapsed until the application shows it.
  ::platform::system::AppViewBackButtonVisibility AppViewBackButtonVisibility() const { return visibility_; }
  void AppViewBackButtonVisibility(::platform::system::AppViewBackButtonVisibility value);

  // ---- the platform's side ----
  // Raises BackRequested with fresh arguments, subscribers in order; answers
  // whether a subscriber marked the request handled. A subscriber's failure
  // propagates to the caller.
  bool RaiseBackRequested();
  // Called after each change of the button's visibility (not for a set that
  // keeps the value).
  foundation::event_token AppViewBackButtonVisibilityChanged(const VisibilityChangedHandler& handler);
  void AppViewBackButtonVisibilityChanged(foundation::event_token token);

 private:
  foundation::Event<foundation::Object*, BackRequestedEventArgs&> back_requested_;
  foundation::Event<::platform::system::AppViewBackButtonVisibility> visibility_changed_;
  ::platform::system::AppViewBackButtonVisibility visibility_ =
      ::platform::system::AppViewBackButtonVisibility::Collapsed;
};

using SystemNavigationManagerPtr = std::shared_ptr<SystemNavigationManager>;

}  // namespace platform::system
