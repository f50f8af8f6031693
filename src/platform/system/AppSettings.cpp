/*
 * Builds one key-to-text map by merging settings files and then laying environment variables over
 * it, so a later source wins simply by being written later. Current does this once through Load
 * and shares the result through Services. The secret takes a side path: TakeSecretFromEnvironment
 * moves it into mutex-guarded statics, and process_environment hands it back when Load asks for
 * that variable.
 */
#include "platform/system/AppSettings.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/foundation/RegularFile.h"
#include "platform/foundation/Services.h"
#include "platform/system/ResourceLoader.h"

namespace platform::system {

namespace {

// Load asks the environment for these keys alone. A new key missing here could still be set from a
// file, but its variable would have no effect.
const char* const kKeys[] = {
    AppSettings::kPromotionBase,
    AppSettings::kConfigurationBase,
    AppSettings::kHelpPage,
    AppSettings::kAnalyticsAccount,
    AppSettings::kAnalyticsSecret,
    AppSettings::kAnalyticsEndpoint,
    AppSettings::kAnalyticsShortLinkDomain,
    AppSettings::kDownloadRedirectDomain,
};

// The casts matter because std::isspace is undefined for negative char values, which UTF-8 bytes
// can be. Trimming also drops the carriage return of a CRLF line.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// A settings file's text; nothing when there is none or it is refused (said
// in one line: the file is left as it is and its values are not used).
std::optional<std::string> read_file(const std::filesystem::path& path) {
  // Links are followed: a settings file kept elsewhere and linked here is common.
  auto read = foundation::read_regular_file(path.string(), foundation::kSettingsFileLimit, true);
  if (read.outcome == foundation::RegularFileRead::Outcome::Read) return std::move(read.contents);
  if (read.outcome == foundation::RegularFileRead::Outcome::Refused)
    std::fprintf(stderr, "vorta-scanner: settings file %s is not used (%s)\n", path.c_str(),
                 read.problem.c_str());
  return std::nullopt;
}

// The secret taken out of the environment at start, if it was there.
std::mutex secret_mutex;
// Kept apart from taken_secret so that "taken, but was not set" differs from "not taken yet".
bool secret_taken = false;
std::optional<std::string> taken_secret;

std::optional<std::string> process_environment(const std::string& name) {
  {
    std::lock_guard lock(secret_mutex);
    // Once taken, the variable is gone from the environment, so the stored copy answers. An empty
    // optional leaves a value from the files in force.
    if (secret_taken && name == AppSettings::VariableFor(AppSettings::kAnalyticsSecret)) return taken_secret;
  }
  if (const char* value = std::getenv(name.c_str())) return std::string(value);
  return std::nullopt;
}

}  // namespace

void AppSettings::MergeText(std::string_view text) {
  std::size_t start = 0;
  // With "a=1\n" the last pass starts at 4, the text's size, and sees an empty line. Without the
  // final newline, start becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    auto end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    auto line = trim(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#' || line.front() == ';' || line.front() == '[') continue;
    // The first "=" splits the line, so "u = x?a=b" gives key "u" and value "x?a=b".
    auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    auto key = trim(line.substr(0, eq));
    auto value = trim(line.substr(eq + 1));
    if (key.empty()) continue;
    // Runs after trimming, so quotes preserve blanks at the value's ends. The size check keeps a
    // lone quote from counting as a pair.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
      value = value.substr(1, value.size() - 2);
    values_[std::string(key)] = std::string(value);
  }
}

std::string AppSettings::VariableFor(std::string_view key) {
  std::string name = "VORTA_";
  for (char c : key) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::filesystem::path AppSettings::UserFile(const Environment& environment) {
  std::filesystem::path base;
  if (auto xdg = environment("XDG_CONFIG_HOME"); xdg && !xdg->empty()) {
    base = *xdg;
  } else if (auto home = environment("HOME"); home && !home->empty()) {
    base = std::filesystem::path(*home) / ".config";
  } else {
    // An empty path tells Load that there is no user file to read.
    return {};
  }
  return base / "vorta-scanner" / "settings.ini";
}

AppSettings AppSettings::Load(const std::filesystem::path& shipped_file,
                              const std::filesystem::path& user_file, const Environment& environment) {
  AppSettings settings;
  if (auto text = read_file(shipped_file)) settings.MergeText(*text);
  if (!user_file.empty())
    if (auto text = read_file(user_file)) settings.MergeText(*text);
  for (const char* key : kKeys)
    if (auto value = environment(VariableFor(key))) settings.values_[key] = *value;
  return settings;
}

void AppSettings::TakeSecretFromEnvironment() {
  const std::string name = VariableFor(kAnalyticsSecret);
  std::lock_guard lock(secret_mutex);
  if (secret_taken) return;
  secret_taken = true;
  if (const char* value = std::getenv(name.c_str())) taken_secret = std::string(value);
  ::unsetenv(name.c_str());
}

std::shared_ptr<const AppSettings> AppSettings::Current() {
  // An installed instance wins outright, without reading any source.
  if (auto installed = foundation::Services::find<AppSettings>()) return installed;
  auto loaded = std::make_shared<AppSettings>(Load(ResourceLoader::ResourceDirectory() / "settings.ini",
                                                   UserFile(process_environment), process_environment));
  foundation::Services::set<AppSettings>(loaded);
  return loaded;
}

std::string AppSettings::Get(std::string_view key) const {
  // The map's transparent std::less<> lets a string_view be looked up without building a string.
  auto it = values_.find(key);
  return it == values_.end() ? std::string() : it->second;
}

bool AppSettings::Has(std::string_view key) const {
  return values_.find(key) != values_.end();
}

}  // namespace platform::system
