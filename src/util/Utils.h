#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/StorageFolder.h"
#include "platform/xaml/Color.h"
#include "platform/xaml/WebViewNavigationStartingEventArgs.h"

namespace platform::xaml {
class WebView;
}  // namespace platform::xaml

namespace vorta_scanner_free {

// The helpers the item rows and the page share. A static class: every member
// is class-level and nothing is ever instantiated.
//
// The size texts, localisation and free-space query live in src/util; the
// outreach members (the outreach state, the analytics set-up and the link
// router) are declared in their own section below and defined in src/outreach.
class Utils {
 public:
  Utils() = delete;

  // ---- size texts, localisation and free space (src/util) ----

  // A byte count as a number in the current culture, one blank and the
  // localised unit ("s_b", "s_kb", "s_mb" or "s_gb"); units are powers of 1,024.
  static std::string sizeToString(std::uint64_t size);
  // The text under key in the resource map "Resources"; "" on any failure.
  static std::string localize(const std::string& key);
  // The free bytes of the volume that holds folder ("System.FreeSpace"); 0
  // when the platform gives no property map. A missing entry, an entry
  // without a value or a value of another type fails the operation.
  static platform::foundation::IAsyncOperation<std::uint64_t> GetFreeSpace(
      platform::storage::StorageFolderPtr folder);
  // Like sizeToString, with thresholds in powers of ten and no unit.
  static std::string sizeToShortString(std::uint64_t size);
  // Whether the current view's resource context names the "Mobile" device
  // family.
  static bool IsMobile();
  // The colour of a text of a hash sign and eight hexadecimal digits (alpha,
  // red, green, blue); every "#" is removed first and characters after the
  // eighth are ignored. Throws std::invalid_argument for a malformed text.
  static platform::xaml::Color GetSolidColorBrush(const std::string& text);

  // ---- outreach (src/outreach) ----

  // The promotion page's address: the promotion base setting, read at
  // start-up, then completed with its query by setupAnalytics.
  static std::string url_ads;
  // The device's advertising identifier, read once by setupAnalytics and put
  // into analytics short links by the router. Never logged.
  static std::string advertisingID;
  // True while the page itself loads the promotion page: the router then lets
  // every navigation pass.
  static bool webviewLoading;

  // Completes url_ads with the slug, reads the advertising identifier, records
  // the slug as the package name the analytics kit reports ("TS_PACKAGENAME")
  // and starts the kit with install and open events named after the slug.
  // Never fails outward.
  static void setupAnalytics(const std::string& slug);
  // The link router of the promotion web view: once the promotion page has
  // loaded, every navigation is cancelled and its link is opened outside the
  // application (store, browser or the link's own handler).
  static platform::foundation::fire_and_forget webview_NavigationStarting(
      std::shared_ptr<platform::xaml::WebView> sender,
      platform::xaml::WebViewNavigationStartingEventArgs args);
};

}  // namespace vorta_scanner_free
