#include "backends/gnome/GnomeLauncher.h"

#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "backends/gnome/GioCall.h"
#include "backends/gnome/GlibHandles.h"
#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

namespace {

std::string lower_ascii(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The scheme of an address (before its first ":"), lower-cased; empty when it has none.
std::string scheme_of(const std::string& address) {
  const auto colon = address.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  const std::string scheme = address.substr(0, colon);
  const bool valid = std::isalpha(static_cast<unsigned char>(scheme[0])) &&
                     std::all_of(scheme.begin(), scheme.end(), [](char c) {
                       return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
                     });
  return valid ? lower_ascii(scheme) : std::string();
}

bool has_control_characters(const std::string& address) {
  return std::any_of(address.begin(), address.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A query field's name, unescaped and lower-cased.
std::string field_name(std::string_view field) {
  std::string name;
  for (std::size_t i = 0; i < field.size() && field[i] != '='; ++i) {
    if (field[i] == '%' && i + 2 < field.size() && hex_value(field[i + 1]) >= 0 &&
        hex_value(field[i + 2]) >= 0) {
      name += static_cast<char>(hex_value(field[i + 1]) * 16 + hex_value(field[i + 2]));
      i += 2;
    } else {
      name += field[i];
    }
  }
  return lower_ascii(name);
}

// Some mail programs attach the file a mail link names: a page could send
// the user's files that way.
bool asks_for_attachment(const std::string& address) {
  const auto query = address.find('?');
  if (query == std::string::npos) return false;
  std::string_view rest(address);
  rest.remove_prefix(query + 1);
  while (!rest.empty()) {
    const auto amp = rest.find('&');
    const std::string name = field_name(rest.substr(0, amp));
    if (name == "attach" || name == "attachment") return true;
    if (amp == std::string_view::npos) break;
    rest.remove_prefix(amp + 1);
  }
  return false;
}

void launch_done(GObject*, GAsyncResult* result, gpointer data) {
  auto call = GioCall<bool>::adopt(data);
  GError* raw = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri_finish(result, &raw);
  GErrorPtr error(raw);
  if (!call->backend_alive()) return;
  // A launch the desktop cannot make (no handler, the handler failed to
  // start) is a declined launch, not a failure.
  call->done.complete(ok != FALSE);
}

}  // namespace

std::optional<std::string> GnomeLauncher::target_for(const foundation::Uri& uri) {
  std::string address = uri.AbsoluteUri().empty() ? uri.RawUri() : uri.AbsoluteUri();
  std::string scheme = lower_ascii(uri.SchemeName());
  if (scheme.empty()) scheme = scheme_of(address);
  if (scheme.empty() || has_control_characters(address)) return std::nullopt;
  if (scheme == "microsoft-edge") {
    // The browser's own scheme: what follows is a web address for the default browser.
    address = address.substr(address.find(':') + 1);
    scheme = scheme_of(address);
    if (scheme != "http" && scheme != "https") return std::nullopt;
    try {
      // Only a well-formed web address (with a host) goes to the browser.
      const foundation::Uri web(address);
      if (web.Host().empty()) return std::nullopt;
      return web.AbsoluteUri();
    } catch (const foundation::PlatformError&) {
      return std::nullopt;
    }
  }
  if (scheme == "http" || scheme == "https") return address;
  if (scheme == "mailto" && !asks_for_attachment(address)) return address;
  return std::nullopt;
}

foundation::IAsyncOperation<bool> GnomeLauncher::launch_uri(const foundation::Uri& uri) {
  const auto target = target_for(uri);
  if (!target) return foundation::completed_operation(false);
  return launch(*target);
}

foundation::IAsyncOperation<bool> GnomeLauncher::launch_folder(const storage::StorageFolderPtr& folder) {
  if (!folder)
    return foundation::failed_operation<bool>(std::make_exception_ptr(
        foundation::PlatformError(foundation::ErrorCode::InvalidArgument, "no folder to open")));
  GCharPtr uri(g_filename_to_uri(folder->Path().c_str(), nullptr, nullptr));
  if (!uri) return foundation::completed_operation(false);
  // Opening the folder is the job here, so its file: address is used as it is.
  return launch(uri.get());
}

foundation::IAsyncOperation<bool> GnomeLauncher::launch(const std::string& address) {
  auto context = context_.lock();
  if (!context) return foundation::failed_operation<bool>(backend_gone());
  auto [op, call] = make_gio_call<bool>(context_, address);
  g_app_info_launch_default_for_uri_async(address.c_str(), nullptr, context->cancellable(), &launch_done,
                                          call.release());
  return op;
}

}  // namespace platform::gnome
