#pragma once

#include <memory>
#include <optional>

#include "backends/gnome/PresenterNode.h"

typedef struct _WebKitNavigationAction WebKitNavigationAction;
#include "platform/xaml/WebView.h"

namespace platform::gnome {

// A WebView as a WebKit view. Every navigation WebKit decides on is first
// the element's NavigationStarting (a cancelled one is ignored: the view
// stays where it was); a load that finishes is LoadCompleted, unless it
// failed (no connection, a refused response) or its page answered with an
// HTTP error status, which is NavigationFailed. WebKit shows no error page
// of its own, opens no new windows and starts no downloads.
//
// Once the page asked for (Source) has loaded, the page cannot navigate by
// itself: only a navigation that the user started, with a click (a tap,
// Enter) in the view, reaches NavigationStarting, and only one per click. The
// others (a script's or a timer's, a frame's, the second of one click's)
// are dropped as if cancelled.
class PresenterWebNode final : public PresenterNode {
 public:
  explicit PresenterWebNode(const xaml::WebViewPtr& web);
  ~PresenterWebNode() override;

 protected:
  void sync(std::string_view property) override;

 private:
  static gboolean on_decide(GtkWidget* view, GObject* decision, int type, gpointer self);
  static void on_load_changed(GtkWidget* view, int event, gpointer self);
  static gboolean on_load_failed(GtkWidget* view, int event, const char* uri, GError* error, gpointer self);
  static GtkWidget* on_create(GtkWidget* view, GObject* action, gpointer self);
  static gboolean on_input(GtkEventController* controller, GdkEvent* event, gpointer self);
  // Whether a navigation may go on to NavigationStarting (see above).
  bool admits(WebKitNavigationAction* action);

  std::shared_ptr<xaml::WebView> web_;
  bool failed_ = false;
  unsigned status_ = 0;
  GtkEventController* input_ = nullptr;  // owned by the view
  bool loaded_ = false;                  // the page asked for has loaded
  bool click_pending_ = false;           // a click (or Enter) in the view has not led to a navigation yet
};

}  // namespace platform::gnome
