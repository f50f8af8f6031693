/*
 * Turns each setting of Source into a counted request and a notification, and passes navigation
 * reports on as events with this view as sender.
 */
#include "platform/xaml/WebView.h"

namespace platform::xaml {

void WebView::Source(std::optional<foundation::Uri> value) {
  // Every request counts, also one for the address already shown (it loads again).
  ++requests_;
  // Compared before the move below overwrites source_; afterwards a repeated address could not be
  // told from a new one.
  const bool same = source_ == value;
  source_ = std::move(value);
  if (same) {
    NotifyPresenter("Source");
  } else {
    NotifyChanged("Source");
  }
}

bool WebView::RaiseNavigationStarting(const std::optional<foundation::Uri>& uri) {
  auto self = std::static_pointer_cast<WebView>(weak_from_this().lock());
  // Cancel is read from this same object after the handlers have been called with it.
  const WebViewNavigationStartingEventArgs args(uri);
  starting_(self, args);
  return args.Cancel();
}

void WebView::RaiseLoadCompleted(const std::optional<foundation::Uri>& uri) {
  // The sender is null if no shared_ptr owns this view.
  foundation::ObjectPtr self = weak_from_this().lock();
  completed_(self, NavigationEventArgs(uri));
}

void WebView::RaiseNavigationFailed(const std::optional<foundation::Uri>& uri, WebErrorStatus status) {
  foundation::ObjectPtr self = weak_from_this().lock();
  failed_(self, WebViewNavigationFailedEventArgs(uri, status));
}

}  // namespace platform::xaml
