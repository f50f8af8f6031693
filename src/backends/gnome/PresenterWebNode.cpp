/*
 * Wraps a WebKit view for one WebView element and turns WebKit's signals into the element's
 * navigation events. A change of Source starts a load. Each navigation then passes on_decide,
 * which asks admits and then the element, and the load ends in on_load_changed or on_load_failed.
 * The handlers share four fields: status_ and failed_ describe the current load and are reset when
 * it starts, while loaded_ and click_pending_ decide whether a later navigation may proceed. The
 * signal handlers get the node as a raw pointer, so they must be disconnected before it goes.
 */
#include "backends/gnome/PresenterWebNode.h"

#include <webkit/webkit.h>

#include "backends/gnome/PresenterGuard.h"

namespace platform::gnome {

namespace {

// Gives nothing for null, empty or malformed text, so an address that Uri rejects with an
// exception reaches the element as an absent one instead of throwing through a GLib signal
// handler.
std::optional<foundation::Uri> parse(const char* text) {
  if (!text || !*text) return std::nullopt;
  try {
    return foundation::Uri(text);
  } catch (...) {
    return std::nullopt;
  }
}

// Error codes are only meaningful within their domain, so the domain is compared first. For
// example, G_IO_ERROR_TIMED_OUT gives Timeout, while the same number in another domain falls
// through to Unknown.
xaml::WebErrorStatus status_of(const GError* error) {
  if (!error) return xaml::WebErrorStatus::Unknown;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
      case G_IO_ERROR_NETWORK_UNREACHABLE:
        return xaml::WebErrorStatus::CannotConnect;
      case G_IO_ERROR_TIMED_OUT:
        return xaml::WebErrorStatus::Timeout;
      case G_IO_ERROR_HOST_NOT_FOUND:
        return xaml::WebErrorStatus::HostNameNotResolved;
      case G_IO_ERROR_CANCELLED:
        return xaml::WebErrorStatus::OperationCanceled;
      default:
        break;
    }
  }
  if (error->domain == G_RESOLVER_ERROR) return xaml::WebErrorStatus::HostNameNotResolved;
  if (error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED)
    return xaml::WebErrorStatus::OperationCanceled;
  return xaml::WebErrorStatus::Unknown;
}

void refuse_download(WebKitNetworkSession*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
}

// Downloads are refused once per network session.
void guard_session(WebKitNetworkSession* session) {
  // Views can share a network session, so the mark on the session keeps a second view from
  // connecting the handler again. The handler takes no node as its data and may therefore outlive
  // the view that connected it.
  static GQuark quark = g_quark_from_static_string("presenter-downloads-refused");
  if (!session || g_object_get_qdata(G_OBJECT(session), quark)) return;
  g_object_set_qdata(G_OBJECT(session), quark, GINT_TO_POINTER(1));
  g_signal_connect(session, "download-started", G_CALLBACK(refuse_download), nullptr);
}

}  // namespace

PresenterWebNode::PresenterWebNode(const xaml::WebViewPtr& web) : PresenterNode(web), web_(web) {
  GtkWidget* view = webkit_web_view_new();
  WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings, FALSE);
  guard_session(webkit_web_view_get_network_session(WEBKIT_WEB_VIEW(view)));
  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide), this);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view, "load-failed", G_CALLBACK(on_load_failed), this);
  g_signal_connect(view, "create", G_CALLBACK(on_create), this);
  // The user's clicks and key presses, seen before WebKit takes them.
  input_ = gtk_event_controller_legacy_new();
  // The capture phase runs from the outer widget inwards, so click_pending_ is set before WebKit
  // acts on the press and asks on_decide about the navigation.
  gtk_event_controller_set_propagation_phase(input_, GTK_PHASE_CAPTURE);
  g_signal_connect(input_, "event", G_CALLBACK(on_input), this);
  gtk_widget_add_controller(view, input_);  // the view owns it
  set_widget(view);
}

PresenterWebNode::~PresenterWebNode() {
  // Disconnecting comes first because stopping a load can emit load-failed, which would call into
  // a node being destroyed. The controller is a separate object, so its handler needs a call of
  // its own.
  g_signal_handlers_disconnect_by_data(widget(), this);
  g_signal_handlers_disconnect_by_data(input_, this);
  webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(widget()));
}

void PresenterWebNode::sync(std::string_view property) {
  PresenterNode::sync(property);
  // An empty name loads only if a navigation has been requested. Both flags are cleared before the
  // load starts, so that admits lets the new page through and a click made on the old page does
  // not count for the new one.
  if (property == "Source" || (property.empty() && web_->NavigationRequests() > 0)) {
    loaded_ = false;
    click_pending_ = false;
    if (const auto& source = web_->Source()) {
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(widget()), source->AbsoluteUri().c_str());
    }
  }
}

// Returning TRUE tells WebKit that the decision has been made here, by use or ignore. FALSE, for a
// type not listed, leaves it to WebKit's default.
gboolean PresenterWebNode::on_decide(GtkWidget*, GObject* decision, int type, gpointer data) {
  auto* self = static_cast<PresenterWebNode*>(data);
  auto* policy = WEBKIT_POLICY_DECISION(decision);
  switch (static_cast<WebKitPolicyDecisionType>(type)) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      // Asked before the element is, so a dropped navigation raises no NavigationStarting.
      if (!self->admits(action)) {
        webkit_policy_decision_ignore(policy);
        return TRUE;
      }
      WebKitURIRequest* request = webkit_navigation_action_get_request(action);
      const auto uri = parse(request ? webkit_uri_request_get_uri(request) : nullptr);
      bool cancel = false;
      guarded([&] { cancel = self->web_->RaiseNavigationStarting(uri); });
      if (cancel) {
        webkit_policy_decision_ignore(policy);
      } else {
        webkit_policy_decision_use(policy);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(policy);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response_decision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      // Only the main page's answer is kept: a frame that answers 404 inside a page that answered
      // 200 must not make on_load_changed report the page as failed.
      if (webkit_response_policy_decision_is_main_frame_main_resource(response_decision)) {
        WebKitURIResponse* response = webkit_response_policy_decision_get_response(response_decision);
        self->status_ = response ? webkit_uri_response_get_status_code(response) : 0;
      }
      // What WebKit cannot show it would download: refused.
      if (webkit_response_policy_decision_is_mime_type_supported(response_decision)) {
        webkit_policy_decision_use(policy);
      } else {
        webkit_policy_decision_ignore(policy);
      }
      return TRUE;
    }
  }
  return FALSE;
}

// The flags are reset at the start, before the response arrives, so a load without an HTTP status
// ends with status_ 0 and counts as completed unless it failed.
void PresenterWebNode::on_load_changed(GtkWidget* view, int event, gpointer data) {
  auto* self = static_cast<PresenterWebNode*>(data);
  switch (static_cast<WebKitLoadEvent>(event)) {
    case WEBKIT_LOAD_STARTED:
      self->failed_ = false;
      self->status_ = 0;
      return;
    case WEBKIT_LOAD_FINISHED: {
      // A failed load finishes too; it has been reported as a failure.
      if (self->failed_) return;
      // Both flags are set before the element is told. If a handler asks for another page, sync
      // clears loaded_ again, and setting it after the event would undo that.
      self->loaded_ = true;
      self->click_pending_ = false;
      const auto uri = parse(webkit_web_view_get_uri(WEBKIT_WEB_VIEW(view)));
      const unsigned status = self->status_;
      guarded([&] {
        // The HTTP status is passed on as the enum's numeric value: a page that answered 404 is
        // reported with WebErrorStatus 404, one that answered 200 raises LoadCompleted.
        if (status >= 400) {
          self->web_->RaiseNavigationFailed(uri, static_cast<xaml::WebErrorStatus>(status));
        } else {
          self->web_->RaiseLoadCompleted(uri);
        }
      });
      return;
    }
    default:
      return;
  }
}

gboolean PresenterWebNode::on_load_failed(GtkWidget*, int, const char* uri, GError* error, gpointer data) {
  auto* self = static_cast<PresenterWebNode*>(data);
  // Set even for a cancelled load, since WebKit sends the finished event after this signal and
  // on_load_changed would otherwise report LoadCompleted for it.
  self->failed_ = true;
  // A load that gave way to the next one is not a failure of the page.
  if (error && error->domain == WEBKIT_NETWORK_ERROR && error->code == WEBKIT_NETWORK_ERROR_CANCELLED)
    return TRUE;
  const auto target = parse(uri);
  const auto status = status_of(error);
  guarded([&] { self->web_->RaiseNavigationFailed(target, status); });
  return TRUE;  // no error page of WebKit's own
}

// Returning null tells WebKit that no view is provided for the requested window.
GtkWidget* PresenterWebNode::on_create(GtkWidget*, GObject*, gpointer) {
  return nullptr;
}

// Only records that the user pressed something that can activate a link or button. Several presses
// before a navigation still leave one pending click, as this is a flag and not a count.
gboolean PresenterWebNode::on_input(GtkEventController*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<PresenterWebNode*>(data);
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS:
    case GDK_TOUCH_BEGIN:
      self->click_pending_ = true;
      break;
    case GDK_KEY_PRESS:
      switch (gdk_key_event_get_keyval(event)) {
        case GDK_KEY_Return:
        case GDK_KEY_KP_Enter:
        case GDK_KEY_ISO_Enter:
        case GDK_KEY_space:
          self->click_pending_ = true;
          break;
        default:
          break;
      }
      break;
    default:
      break;
  }
  return FALSE;  // WebKit handles the event as always
}

// After loading, both WebKit's gesture mark and a press seen by on_input are needed. One click
// whose script navigates twice gets the first through, which clears click_pending_, and the second
// is refused.
bool PresenterWebNode::admits(WebKitNavigationAction* action) {
  // While the page asked for loads, it loads as it likes: its redirects,
  // frames and scripts.
  if (!loaded_) return true;
  // WebKit marks what a user's action started (a script that runs from a
  // click too); the click itself must have been seen here, and it starts
  // one navigation at most.
  if (!webkit_navigation_action_is_user_gesture(action) || !click_pending_) return false;
  click_pending_ = false;
  return true;
}

}  // namespace platform::gnome
