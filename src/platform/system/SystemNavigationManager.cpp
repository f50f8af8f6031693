/*
 * Keeps one back-button manager in the installed services and carries two events through it. Back
 * requests go to the application's subscribers and return whether one of them handled the request;
 * visibility changes go the other way, to whoever draws the button. The thread is checked only in
 * GetForCurrentView, not in the calls made on the manager afterwards.
 */
#include "platform/system/SystemNavigationManager.h"

#include "platform/foundation/Dispatcher.h"
#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"

namespace platform::system {

std::shared_ptr<SystemNavigationManager> SystemNavigationManager::GetForCurrentView() {
  using foundation::Services;
  // Without an installed dispatcher there is no thread to compare with, so the call is let
  // through.
  if (auto dispatcher = Services::find<foundation::IDispatcher>();
      dispatcher && !dispatcher->has_thread_access())
    throw foundation::PlatformError(foundation::ErrorCode::InvalidOperation,
                                    "the system navigation manager is only available on the UI thread");
  auto manager = Services::find<SystemNavigationManager>();
  if (!manager) {
    manager = std::make_shared<SystemNavigationManager>();
    Services::set<SystemNavigationManager>(manager);
  }
  return manager;
}

foundation::event_token SystemNavigationManager::BackRequested(const BackRequestedHandler& handler) {
  return back_requested_.add(handler);
}

void SystemNavigationManager::BackRequested(foundation::event_token token) {
  back_requested_.remove(token);
}

void SystemNavigationManager::AppViewBackButtonVisibility(
    ::platform::system::AppViewBackButtonVisibility value) {
  if (value == visibility_) return;
  // Stored before the event is raised, so a subscriber that reads the visibility sees the new
  // value.
  visibility_ = value;
  visibility_changed_(value);
}

bool SystemNavigationManager::RaiseBackRequested() {
  // One object is passed by reference to the subscribers, so a mark set by any of them is still
  // there when it is read below.
  BackRequestedEventArgs args;
  back_requested_(static_cast<foundation::Object*>(this), args);
  return args.Handled();
}

foundation::event_token SystemNavigationManager::AppViewBackButtonVisibilityChanged(
    const VisibilityChangedHandler& handler) {
  return visibility_changed_.add(handler);
}

void SystemNavigationManager::AppViewBackButtonVisibilityChanged(foundation::event_token token) {
  visibility_changed_.remove(token);
}

}  // namespace platform::system
