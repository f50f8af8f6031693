/*
 * Holds what a handler learns about a failed web navigation: the optional target address and a
 * status, both given at construction and only read afterwards.
 */
#pragma once

#include <optional>
#include <utility>

#include "platform/foundation/Uri.h"

namespace platform::xaml {

// Why a web navigation failed.
enum class WebErrorStatus {
  Unknown = 0,
  CannotConnect = 14,
  Timeout = 15,
  HostNameNotResolved = 16,
  NotFound = 404,
  ServerError = 500,
  OperationCanceled = 19,
};

// The arguments of a web view's NavigationFailed.
class WebViewNavigationFailedEventArgs {
 public:
  WebViewNavigationFailedEventArgs(std::optional<foundation::Uri> uri, xaml::WebErrorStatus status)
      : uri_(std::move(uri)), status_(status) {}
  const std::optional<foundation::Uri>& Uri() const { return uri_; }
  // Inside the class this method's name hides the enum, so the type is spelled
  // xaml::WebErrorStatus.
  xaml::WebErrorStatus WebErrorStatus() const { return status_; }

 private:
  std::optional<foundation::Uri> uri_;
  xaml::WebErrorStatus status_;
};

}  // namespace platform::xaml
