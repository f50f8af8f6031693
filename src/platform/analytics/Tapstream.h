#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/analytics/Config.h"

namespace platform::analytics {

// The analytics kit: one instance per process (kept in foundation::Services,
// so every test world is a process of its own).
//
// Create() makes the instance, which at once sends, one after the other:
// - the install event, when Config::FireAutomaticInstallEvent() is on and
//   this installation has not had it yet. It counts as had once the endpoint
//   has answered it with a success status; that is remembered in the local
//   setting "TS_INSTALL_EVENT_SENT", so a failed attempt is made again at the
//   next start;
// - the open event, when Config::FireAutomaticOpenEvent() is on, at every
//   start.
// The events are named Config::InstallEventName() and OpenEventName() (when
// empty: the package name followed by "-install" and "-open"). The package
// name reported is the local setting "TS_PACKAGENAME" as it stands when
// Create() is called, else Config::PackageName(), else "vorta-scanner".
//
// Each event is an HTTP POST to the analytics endpoint setting
// (system::AppSettings), through the installed net::IHttpTransport, with a
// form body (application/x-www-form-urlencoded) of these fields, in order:
//   account, event, package, time (Unix seconds), nonce (32 hexadecimal
//   digits, new for every event), then when present: hardware
//   (Config::Hardware()), app-hardware-id (made up once per installation and
//   kept in the local setting "TS_APP_HARDWARE_ID", when
//   Config::CollectAppSpecificHardwareId() is on), odin1, and one
//   "custom-<name>" field per global event parameter.
// The request carries the header "X-TS-Signature: hmac-sha256=<hex>": the
// HMAC-SHA256 of the body keyed with the developer secret. The secret itself
// never leaves the process, and the kit writes nothing to any log or output.
//
// Without an account name, a developer secret, or a valid endpoint address,
// the instance is made but sends nothing. Without local settings it sends no
// install event (it could not keep it to once). Every failure (no network, a
// refused request, a status that is not a success) is swallowed.
class Tapstream {
 public:
  static constexpr const char* kPackageNameSetting = "TS_PACKAGENAME";
  static constexpr const char* kInstallSentSetting = "TS_INSTALL_EVENT_SENT";
  static constexpr const char* kAppHardwareIdSetting = "TS_APP_HARDWARE_ID";
  static constexpr const char* kSignatureHeader = "X-TS-Signature";

  // Makes the process's instance; once it exists, a further call changes
  // nothing.
  static void Create(std::string_view accountName, std::string_view developerSecret, const Config& config);
  // The process's instance, or null before Create().
  static std::shared_ptr<Tapstream> Instance();

  // Whether this instance sends events at all.
  bool Active() const;
  // True while the automatic events of this start are under way.
  bool Sending() const;

  struct State;
  class Token {
    friend class Tapstream;
    Token() = default;
  };
  explicit Tapstream(Token);
  ~Tapstream();
  Tapstream(const Tapstream&) = delete;
  Tapstream& operator=(const Tapstream&) = delete;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform::analytics
