#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/Event.h"
#include "platform/foundation/Uri.h"
#include "platform/xaml/FrameworkElement.h"
#include "platform/xaml/NavigationEventArgs.h"
#include "platform/xaml/WebViewNavigationFailedEventArgs.h"
#include "platform/xaml/WebViewNavigationStartingEventArgs.h"

namespace platform::xaml {

class WebView;
using WebViewNavigationStartingHandler = std::function<void(const std::shared_ptr<WebView>& sender,
                                                            const WebViewNavigationStartingEventArgs& args)>;
using LoadCompletedEventHandler =
    std::function<void(const foundation::ObjectPtr& sender, const NavigationEventArgs& e)>;
using WebViewNavigationFailedEventHandler =
    std::function<void(const foundation::ObjectPtr& sender, const WebViewNavigationFailedEventArgs& e)>;

// An embedded web page. Setting Source (or Navigate) asks the presenter to load it (the hook hears
// "Source"); the presenter reports what happens through the Raise... operations, which a test calls
// directly. Without a presenter nothing is loaded.
class WebView : public FrameworkElement {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.WebView"; }

  const std::optional<foundation::Uri>& Source() const { return source_; }
  void Source(std::optional<foundation::Uri> value);
  void Navigate(const foundation::Uri& uri) { Source(uri); }

  foundation::event_token NavigationStarting(const WebViewNavigationStartingHandler& handler) {
    return starting_.add(handler);
  }
  void NavigationStarting(foundation::event_token token) { starting_.remove(token); }
  foundation::event_token LoadCompleted(const LoadCompletedEventHandler& handler) {
    return completed_.add(handler);
  }
  void LoadCompleted(foundation::event_token token) { completed_.remove(token); }
  foundation::event_token NavigationFailed(const WebViewNavigationFailedEventHandler& handler) {
    return failed_.add(handler);
  }
  void NavigationFailed(foundation::event_token token) { failed_.remove(token); }

  // How many times Source was set (a presenter that attaches late loads the last one).
  std::uint64_t NavigationRequests() const { return requests_; }

  // ---- the platform's side ----
  // A navigation to uri is about to start (also the one Source asked for): raises NavigationStarting
  // and answers whether a handler cancelled it.
  bool RaiseNavigationStarting(const std::optional<foundation::Uri>& uri);
  void RaiseLoadCompleted(const std::optional<foundation::Uri>& uri);
  void RaiseNavigationFailed(const std::optional<foundation::Uri>& uri, WebErrorStatus status);

 private:
  std::optional<foundation::Uri> source_;
  std::uint64_t requests_ = 0;
  foundation::Event<const std::shared_ptr<WebView>&, const WebViewNavigationStartingEventArgs&> starting_;
  foundation::Event<const foundation::ObjectPtr&, const NavigationEventArgs&> completed_;
  foundation::Event<const foundation::ObjectPtr&, const WebViewNavigationFailedEventArgs&> failed_;
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace platform::xaml
