#pragma once

#include <memory>

#include "platform/foundation/Event.h"
#include "platform/xaml/ContentControl.h"
#include "platform/xaml/NavigationFailedEventArgs.h"
#include "platform/xaml/TypeName.h"

namespace platform::xaml {

// Shows one page at a time. Navigate creates the page through the type information's activator and
// makes it the frame's content; when the type is unknown, has no activator, or its constructor fails,
// the frame raises NavigationFailed (a handler's failure propagates to Navigate's caller) and keeps
// its content.
class Frame : public ContentControl {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Frame"; }

  // Answers whether the page is shown. parameter is handed to no one (pages here take none).
  bool Navigate(const TypeName& page_type, const foundation::ObjectPtr& parameter = nullptr);
  // The type of the page shown, if any.
  const TypeName& SourcePageType() const { return current_type_; }
  std::int32_t BackStackDepth() const { return 0; }
  bool CanGoBack() const { return false; }

  foundation::event_token NavigationFailed(const NavigationFailedEventHandler& handler) {
    return failed_.add(handler);
  }
  void NavigationFailed(foundation::event_token token) { failed_.remove(token); }

 private:
  TypeName current_type_;
  foundation::Event<const foundation::ObjectPtr&, const NavigationFailedEventArgs&> failed_;
};

using FramePtr = std::shared_ptr<Frame>;

}  // namespace platform::xaml
