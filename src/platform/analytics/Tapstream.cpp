/*
 * Sends analytics events as signed form posts from one process-wide instance. Create registers
 * that instance, checks its inputs, fills the shared State and starts a coroutine that sends the
 * install event and then the open event. For each event a body is built from the State, signed
 * with the secret and posted; the secret itself is not put in the body. The coroutine holds its
 * own reference to the State, so the sending can outlive the Tapstream object. Failures on the way
 * are swallowed and leave the caller unaffected.
 */
#include "platform/analytics/Tapstream.h"

#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <random>
#include <variant>

#include "platform/analytics/EventSignature.h"
#include "platform/foundation/FireAndForget.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Services.h"
#include "platform/net/HttpAddress.h"
#include "platform/net/HttpClient.h"
#include "platform/storage/ApplicationData.h"
#include "platform/system/AppSettings.h"

namespace platform::analytics {

using foundation::IAsyncOperation;

struct Tapstream::State {
  bool active = false;
  bool sending = false;
  std::string account;
  std::string secret;
  std::string endpoint;
  std::string package;
  Config config;
  storage::IPropertySetPtr settings;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  // explicit_bzero is used because the optimiser may remove a plain memset on memory that is about
  // to be freed. Copying is deleted above, so no second State can hold the secret.
  ~State() { explicit_bzero(secret.data(), secret.size()); }
};

namespace {

// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter becomes two escapes, such
// as %C3%A9. The unsigned cast matters: a negative char would be undefined for isalnum and would
// give a wrong index into hex.
std::string form_escape(std::string_view text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[u >> 4];
      out += hex[u & 0xF];
    }
  }
  return out;
}

// Each 32-bit word yields up to eight digits, lowest four bits first, so 32 digits take four
// words.
std::string random_hex(std::size_t digits) {
  static const char* hex = "0123456789abcdef";
  std::random_device device;
  std::string out;
  while (out.size() < digits) {
    auto word = device();
    for (int i = 0; i < 8 && out.size() < digits; ++i, word >>= 4) out += hex[word & 0xF];
  }
  return out;
}

std::optional<std::string> text_setting(const storage::IPropertySetPtr& settings, const std::string& key) {
  if (!settings || !settings->HasKey(key)) return std::nullopt;
  auto value = settings->Lookup(key);
  if (auto* text = std::get_if<std::string>(&value)) return *text;
  return std::nullopt;
}

// A stored value that is not a bool counts as sent, so an odd entry holds the event back instead
// of repeating it. settings must not be null; the caller tests that first.
bool install_already_sent(const storage::IPropertySetPtr& settings) {
  if (!settings->HasKey(Tapstream::kInstallSentSetting)) return false;
  auto value = settings->Lookup(Tapstream::kInstallSentSetting);
  auto* flag = std::get_if<bool>(&value);
  return !flag || *flag;
}

std::string app_hardware_id(const storage::IPropertySetPtr& settings) {
  // An empty stored text is treated like a missing one and replaced.
  if (auto kept = text_setting(settings, Tapstream::kAppHardwareIdSetting); kept && !kept->empty())
    return *kept;
  std::string made = random_hex(32);
  try {
    if (settings) settings->Insert(Tapstream::kAppHardwareIdSetting, made);
  } catch (...) {
    // Not kept: the next start makes up another one.
  }
  return made;
}

net::HttpRequest event_request(const Tapstream::State& s, const std::string& event) {
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // The time and the fresh nonce make two posts of the same event differ, and so their signatures
  // too.
  std::string body = "account=" + form_escape(s.account) + "&event=" + form_escape(event) +
                     "&package=" + form_escape(s.package) + "&time=" + std::to_string(seconds) +
                     "&nonce=" + random_hex(32);
  if (!s.config.Hardware().empty()) body += "&hardware=" + form_escape(s.config.Hardware());
  if (s.config.CollectAppSpecificHardwareId())
    body += "&app-hardware-id=" + form_escape(app_hardware_id(s.settings));
  if (!s.config.Odin1().empty()) body += "&odin1=" + form_escape(s.config.Odin1());
  // The prefix keeps these names apart from the kit's own fields: a parameter called time is sent
  // as custom-time.
  for (const auto& [name, value] : s.config.GlobalEventParams())
    body += "&custom-" + form_escape(name) + "=" + form_escape(value);

  net::HttpRequest request;
  request.Method = "POST";
  request.Address = s.endpoint;
  request.ContentType = "application/x-www-form-urlencoded";
  // The signature covers the escaped body exactly as it is sent, so nothing may be added to body
  // after this line.
  request.Headers.emplace_back(Tapstream::kSignatureHeader, "hmac-sha256=" + event_signature(s.secret, body));
  request.Body.assign(body.begin(), body.end());
  return request;
}

// Whether the endpoint took the event.
IAsyncOperation<bool> send_event(std::shared_ptr<Tapstream::State> s, std::string event) {
  net::HttpResponse response;
  try {
    net::HttpClient client;
    response = co_await client.SendAsync(event_request(*s, event));
  } catch (...) {
    co_return false;
  }
  if (response.Content) response.Content->Close();
  co_return response.IsSuccessStatusCode();
}

// Ties the sending mark to the coroutine's lifetime: it is cleared on a normal end and on an
// exception alike.
struct SendingFlag {
  explicit SendingFlag(std::shared_ptr<Tapstream::State> s) : state(std::move(s)) { state->sending = true; }
  ~SendingFlag() { state->sending = false; }
  SendingFlag(const SendingFlag&) = delete;
  SendingFlag& operator=(const SendingFlag&) = delete;
  std::shared_ptr<Tapstream::State> state;
};

// With no configured name, the package vorta-scanner and the suffix -open give vorta-scanner-open.
std::string event_name(const std::string& configured, const std::string& package, const char* suffix) {
  return configured.empty() ? package + suffix : configured;
}

foundation::fire_and_forget send_automatic_events(std::shared_ptr<Tapstream::State> s) {
  SendingFlag flag(s);
  try {
    // Without settings there is no record of an earlier install event, so it is not sent at all.
    // The open event below does not depend on this outcome.
    if (s->config.FireAutomaticInstallEvent() && s->settings && !install_already_sent(s->settings)) {
      bool taken = co_await send_event(s, event_name(s->config.InstallEventName(), s->package, "-install"));
      if (taken) {
        try {
          s->settings->Insert(Tapstream::kInstallSentSetting, true);
        } catch (...) {
          // Not kept: the install event goes out again at the next start.
        }
      }
    }
    if (s->config.FireAutomaticOpenEvent())
      co_await send_event(s, event_name(s->config.OpenEventName(), s->package, "-open"));
  } catch (...) {
    // The kit reports nothing.
  }
}

}  // namespace

Tapstream::Tapstream(Token) : state_(std::make_shared<State>()) {}

Tapstream::~Tapstream() = default;

std::shared_ptr<Tapstream> Tapstream::Instance() {
  return foundation::Services::find<Tapstream>();
}

bool Tapstream::Active() const {
  return state_->active;
}

bool Tapstream::Sending() const {
  return state_->sending;
}

void Tapstream::Create(std::string_view accountName, std::string_view developerSecret, const Config& config) {
  // The first call wins. The instance is registered before its inputs are checked, so a call that
  // fails those checks leaves an inactive instance behind, and later calls return here.
  if (Instance()) return;
  auto instance = std::make_shared<Tapstream>(Token());
  foundation::Services::set<Tapstream>(instance);

  auto& s = *instance->state_;
  try {
    s.endpoint = system::AppSettings::Current()->AnalyticsEndpoint();
  } catch (...) {
    return;
  }
  if (accountName.empty() || developerSecret.empty() || !net::HttpAddress::Parse(s.endpoint)) return;
  s.account = std::string(accountName);
  s.secret = std::string(developerSecret);
  s.config = config;
  try {
    s.settings = storage::ApplicationData::Current()->LocalSettings()->Values();
  } catch (...) {
    s.settings = nullptr;
  }
  std::optional<std::string> package;
  try {
    package = text_setting(s.settings, kPackageNameSetting);
  } catch (...) {
  }
  // The local setting comes first, even when its text is empty, then the configured name, then the
  // fixed one.
  s.package = package ? *package : !config.PackageName().empty() ? config.PackageName() : "vorta-scanner";
  s.active = true;
  // Must stay last, because the coroutine reads the account, secret, endpoint, package and
  // settings filled in above.
  send_automatic_events(instance->state_);
}

}  // namespace platform::analytics
