#pragma once

#include <memory>
#include <optional>

#include "backends/gnome/PresenterNode.h"
#include "platform/xaml/WebView.h"

namespace platform::gnome {

// A WebView as a WebKit view. Every navigation WebKit decides on is first
// the element's NavigationStarting (a cancelled one is ignored: the view
// stays where it was); a load that finishes is LoadCompleted, unless it
// failed (no connection, a refused response) or its page answered with an
// HTTP error status, which is NavigationFailed. WebKit shows no error page
// of its own, opens no new windows and starts no downloads.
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

  std::shared_ptr<xaml::WebView> web_;
  bool failed_ = false;
  unsigned status_ = 0;
};

}  // namespace platform::gnome
