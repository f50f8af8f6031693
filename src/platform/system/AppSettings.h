#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::system {

// The settings whose values the deployment supplies: server addresses, the
// help page, the analytics account, secret and endpoint, and the link
// domains the web view's router tests.
//
// Sources, each overriding the one before it:
//   1. the shipped file <resource directory>/settings.ini (its addresses lie
//      under the reserved name "invalid", so nothing is contacted);
//   2. the user's file $XDG_CONFIG_HOME/vorta-scanner/settings.ini
//      (~/.config/... when XDG_CONFIG_HOME is unset or empty);
//   3. the environment: VORTA_ followed by the key in capitals
//      (VORTA_PROMOTION_BASE, ...); a variable that is set overrides even
//      when it is empty.
// A file holds "key = value" lines; blank lines and lines starting with "#"
// or ";" are ignored, as are "[section]" lines; a value may be put in double
// quotes. A missing file is no error; a line without "=" is ignored. A file
// is read only when it is a regular file of at most 1 MiB (it is opened
// without blocking); anything else at its path is left as it is, is not
// used, and is named in one line on stderr.
//
// The values, the secret above all, are never written out: this class has no
// way to print itself, and its errors never quote a value. The secret's
// variable is taken out of the environment at start
// (TakeSecretFromEnvironment), so no process started later inherits it.
class AppSettings {
 public:
  static constexpr const char* kPromotionBase = "promotion_base";
  static constexpr const char* kConfigurationBase = "configuration_base";
  static constexpr const char* kHelpPage = "help_page";
  static constexpr const char* kAnalyticsAccount = "analytics_account";
  static constexpr const char* kAnalyticsSecret = "analytics_secret";
  static constexpr const char* kAnalyticsEndpoint = "analytics_endpoint";
  static constexpr const char* kAnalyticsShortLinkDomain = "analytics_short_link_domain";
  static constexpr const char* kDownloadRedirectDomain = "download_redirect_domain";

  using Values = std::map<std::string, std::string, std::less<>>;
  using Environment = std::function<std::optional<std::string>(const std::string& name)>;

  // The settings of this run: read from the three sources at the first call
  // and kept in foundation::Services (a test installs its own with
  // Services::set<AppSettings>).
  static std::shared_ptr<const AppSettings> Current();

  // Takes VORTA_ANALYTICS_SECRET out of the process environment and keeps
  // its value for Current(). Call it first in main, before any thread or
  // process is started; later calls do nothing.
  static void TakeSecretFromEnvironment();

  // Reads the sources given (for Current() and for tests).
  static AppSettings Load(const std::filesystem::path& shipped_file, const std::filesystem::path& user_file,
                          const Environment& environment);
  // The user's file for this environment.
  static std::filesystem::path UserFile(const Environment& environment);
  // The environment variable of a key: "VORTA_" and the key in capitals.
  static std::string VariableFor(std::string_view key);

  AppSettings() = default;
  explicit AppSettings(Values values) : values_(std::move(values)) {}

  // The value under key; "" when it has none.
  std::string Get(std::string_view key) const;
  bool Has(std::string_view key) const;

  std::string PromotionBase() const { return Get(kPromotionBase); }
  std::string ConfigurationBase() const { return Get(kConfigurationBase); }
  std::string HelpPage() const { return Get(kHelpPage); }
  std::string AnalyticsAccount() const { return Get(kAnalyticsAccount); }
  std::string AnalyticsSecret() const { return Get(kAnalyticsSecret); }
  std::string AnalyticsEndpoint() const { return Get(kAnalyticsEndpoint); }
  std::string AnalyticsShortLinkDomain() const { return Get(kAnalyticsShortLinkDomain); }
  std::string DownloadRedirectDomain() const { return Get(kDownloadRedirectDomain); }

  // Adds the "key = value" lines of text, replacing earlier values.
  void MergeText(std::string_view text);

 private:
  Values values_;
};

}  // namespace platform::system
