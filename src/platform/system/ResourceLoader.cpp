/*
 * Finds the text map for the user's languages and turns .resw XML into maps from key to text.
 * GetForCurrentView asks a per-thread slot, then Resolve, which tries the last loader given, then
 * a cache of resolutions, and last searches the folders and parses a file. Failures are cached
 * like successes and thrown again from there. One mutex guards the application folder, the cache
 * and the last loader; it is not recursive, so Resolve releases it before calling
 * ResourceDirectory(). A change to the application folder or the cache must also advance the view
 * generation, or the per-thread slots keep the old loader.
 */
#include "platform/system/ResourceLoader.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include "platform/foundation/PlatformError.h"
#include "platform/system/Culture.h"
#include "platform/system/LocaleEnvironment.h"

namespace platform::system {

namespace {

using foundation::ErrorCode;
using foundation::PlatformError;
using StringMap = ResourceLoader::StringMap;

constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

std::mutex& lock() {
  static std::mutex m;
  return m;
}

std::filesystem::path& application_dir() {
  static std::filesystem::path dir;
  return dir;
}

// What looking up one map in one resource directory for one list of
// languages came to: the chosen language and its texts, or why it failed.
struct Resolution {
  std::string language;
  // Null marks a failed lookup; error and message count only then.
  std::shared_ptr<const StringMap> strings;
  ErrorCode error = ErrorCode::Fail;
  std::string message;
};

std::unordered_map<std::string, std::shared_ptr<const Resolution>>& cache() {
  static std::unordered_map<std::string, std::shared_ptr<const Resolution>> c;
  return c;
}

// The name becomes part of a file path, so only 1 to 64 ASCII letters, digits and "_" pass. With
// no dot or slash allowed, "../x" is refused.
bool valid_map_name(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!ok) return false;
  }
  return true;
}

bool is_element(const xmlNode* node, const char* name) {
  return node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

std::string text_of(const xmlNode* node) {
  // libxml2 returns a copy that the caller owns, hence the xmlFree once the text is in a string.
  // For an element the copy joins the text of all nested nodes.
  xmlChar* content = xmlNodeGetContent(node);
  if (!content) return {};
  std::string out(reinterpret_cast<const char*>(content));
  xmlFree(content);
  return out;
}

std::string attribute_of(const xmlNode* node, const char* name) {
  xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
  if (!value) return {};
  std::string out(reinterpret_cast<const char*>(value));
  xmlFree(value);
  return out;
}

// Reads one .resw file. Throws PlatformError when it cannot be read or is not
// a well-formed resource document.
std::shared_ptr<const StringMap> parse_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw PlatformError(ErrorCode::NotFound, "cannot open " + file.string());
  std::string bytes;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // The limit also keeps the size well within int, which xmlReadMemory takes below.
  if (bytes.size() > kMaxFileSize)
    throw PlatformError(ErrorCode::Fail, "resource file too large: " + file.string());

  // No network, no DTD loading, no entity substitution; errors stay quiet.
  const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr, options), &xmlFreeDoc);
  if (!doc) throw PlatformError(ErrorCode::Fail, "malformed resource file: " + file.string());
  // A document type can declare entities, so a file with one is refused even when it is
  // well-formed.
  if (doc->intSubset || doc->extSubset)
    throw PlatformError(ErrorCode::Fail, "resource file has a document type: " + file.string());
  const xmlNode* root = xmlDocGetRootElement(doc.get());
  if (!root || !is_element(root, "root"))
    throw PlatformError(ErrorCode::Fail, "resource file without <root>: " + file.string());

  auto strings = std::make_shared<StringMap>();
  for (const xmlNode* data = root->children; data; data = data->next) {
    if (!is_element(data, "data")) continue;
    std::string key = attribute_of(data, "name");
    if (key.empty()) continue;
    // Only the first <value> child counts; an entry without one adds no key, so looking it up
    // gives empty text.
    for (const xmlNode* value = data->children; value; value = value->next) {
      if (!is_element(value, "value")) continue;
      strings->emplace(std::move(key), text_of(value));  // the first entry of a key wins
      break;
    }
  }
  return strings;
}

// For a pattern "de-*": the first folder, by name, of that language with a
// file for the map ("de-AT", "de-CH", ...); empty when there is none.
std::string any_region(const std::filesystem::path& strings, const std::string& pattern,
                       const std::string& file_name) {
  // Only the "*" is dropped: "de-*" gives "de-", and the hyphen keeps a folder such as "den" from
  // matching.
  const std::string prefix = pattern.substr(0, pattern.size() - 1);
  std::vector<std::string> names;
  std::error_code ec;
  for (std::filesystem::directory_iterator it(strings, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
        std::filesystem::is_regular_file(it->path() / file_name, ec))
      names.push_back(name);
  }
  // Directory order is unspecified, so sorting makes the choice repeatable: with "de-CH" and
  // "de-AT" present, "de-AT" is taken.
  std::sort(names.begin(), names.end());
  return names.empty() ? std::string() : names.front();
}

// Tries the languages in order and stops at the first that has a file for the map. A bad name, a
// missing map or a bad file is reported in the result rather than thrown, so that Resolve can
// cache it.
std::shared_ptr<const Resolution> resolve(const std::filesystem::path& dir,
                                          const std::vector<std::string>& languages,
                                          std::string_view map_name) {
  auto result = std::make_shared<Resolution>();
  if (!valid_map_name(map_name)) {
    result->error = ErrorCode::InvalidArgument;
    result->message = "invalid resource map name: " + std::string(map_name);
    return result;
  }
  const std::string file_name = std::string(map_name) + ".resw";
  for (const auto& candidate : languages) {
    std::string language = candidate;
    if (language.size() > 1 && language.back() == '*')
      language = any_region(dir / "Strings", language, file_name);
    if (language.empty()) continue;
    const auto file = dir / "Strings" / language / file_name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) continue;
    result->language = language;
    // A file that exists but cannot be read or parsed ends the search: strings stays null and
    // later languages are not tried, so the error surfaces instead of a text in another language.
    try {
      result->strings = parse_file(file);
    } catch (const PlatformError& e) {
      result->error = e.code();
      result->message = e.what();
    }
    return result;
  }
  result->error = ErrorCode::NotFound;
  result->message = "no resource map " + std::string(map_name) + " under " + dir.string();
  return result;
}

// "de-DE" from a locale name such as "de_DE.UTF-8"; empty for "C" and "POSIX".
std::string language_of(std::string_view locale_name) {
  return Culture(locale_name).Name();
}

}  // namespace

// Lists languages from most to least specific, without duplicates. "de-DE" gives "de-DE", "de",
// "de-*", "en-US"; "en-US" gives "en-US", "en", "en-*"; an invariant culture gives "en-US" alone.
std::vector<std::string> ResourceLoader::CandidateLanguages() {
  std::string tag;
  if (auto current = Culture::CurrentOverride()) {
    tag = current->Name();
  } else {
    const auto env = LocaleEnvironment::Get();
    // The first variable that is set decides, even when it names no language: LC_ALL "C" leaves
    // the tag empty and LANG is not consulted.
    for (const std::string* value : {&env->lc_all, &env->lc_messages, &env->lang}) {
      if (!value->empty()) {
        tag = language_of(*value);
        break;
      }
    }
  }
  std::vector<std::string> out;
  auto add = [&out](std::string language) {
    if (language.empty()) return;
    for (const auto& l : out)
      if (l == language) return;
    out.push_back(std::move(language));
  };
  add(tag);
  const std::string language = tag.substr(0, tag.find('-'));
  add(language);
  if (!language.empty()) add(language + "-*");
  add("en-US");
  return out;
}

namespace {

// What decides which loader GetForCurrentView gives, read without building
// anything: the resource folder's setting, the culture override, the locale
// variables and the map's name.
void view_inputs(std::string_view map_name, std::string& inputs) {
  inputs.clear();
  const auto env = LocaleEnvironment::Get();
  inputs += env->resource_dir;
  inputs += '\n';
  if (auto current = Culture::CurrentOverride()) {
    // The "=" keeps an override apart from locale variables that happen to spell the same name.
    // The application folder is not among the inputs, which is why setting it has to forget the
    // last view.
    inputs += '=';
    inputs += current->Name();
  } else {
    for (const std::string* value : {&env->lc_all, &env->lc_messages, &env->lang}) {
      inputs += *value;
      inputs += '\n';
    }
  }
  inputs += '\n';
  inputs += map_name;
}

// The last loader given and what it was given for (the texts are looked up
// at every formatting call). Guarded by lock(); forgotten by ClearCache and
// SetApplicationResourceDirectory.
struct LastView {
  std::string inputs;
  std::shared_ptr<ResourceLoader> loader;
};
LastView& last_view() {
  static LastView last;
  return last;
}

}  // namespace

// The environment's folder wins over the application's; with neither set, "resources" is taken
// relative to the working directory. Takes lock(), so the caller must not hold it.
std::filesystem::path ResourceLoader::ResourceDirectory() {
  if (const auto env = LocaleEnvironment::Get(); !env->resource_dir.empty()) return env->resource_dir;
  std::lock_guard guard(lock());
  if (!application_dir().empty()) return application_dir();
  return "resources";
}

void ResourceLoader::SetApplicationResourceDirectory(std::filesystem::path dir) {
  std::lock_guard guard(lock());
  application_dir() = std::move(dir);
  last_view() = {};
  // Makes every thread's slot in GetForCurrentView stale. Cached resolutions may stay, since their
  // keys contain the folder.
  advance_current_view_generation();
}

void ResourceLoader::ClearCache() {
  std::lock_guard guard(lock());
  cache().clear();
  last_view() = {};
  advance_current_view_generation();
}

std::shared_ptr<ResourceLoader> ResourceLoader::GetForCurrentView(std::string_view map_name) {
  // The texts are looked up for every text made: each thread keeps the last
  // loader it was given while nothing that decides it changes.
  struct Last {
    std::uint64_t generation = 0;
    std::string map_name;
    std::shared_ptr<ResourceLoader> loader;
  };
  thread_local Last last;
  // Read before Resolve: if the number advances while Resolve runs, the older one is stored and
  // the next call looks again. When Resolve throws, the slot keeps its previous content.
  const std::uint64_t generation = current_view_generation();
  if (last.loader && last.generation == generation && last.map_name == map_name) return last.loader;
  auto loader = Resolve(map_name);
  last.generation = generation;
  last.map_name = map_name;
  last.loader = loader;
  return loader;
}

std::shared_ptr<ResourceLoader> ResourceLoader::Resolve(std::string_view map_name) {
  // Kept between calls, so that reading the inputs allocates nothing.
  thread_local std::string inputs;
  view_inputs(map_name, inputs);
  {
    std::lock_guard guard(lock());
    if (last_view().loader && last_view().inputs == inputs) return last_view().loader;
  }
  const auto dir = ResourceDirectory();
  const auto languages = CandidateLanguages();
  // The key holds everything resolve() depends on: folder, map name and the ordered languages, one
  // per line.
  std::string key = dir.string();
  key += '\n';
  key += map_name;
  for (const auto& l : languages) key += '\n' + l;

  std::shared_ptr<const Resolution> found;
  {
    std::lock_guard guard(lock());
    if (auto it = cache().find(key); it != cache().end()) found = it->second;
  }
  if (!found) {
    // Files are read without the lock, so two threads may resolve the same key at once; emplace
    // keeps the first entry and each thread goes on with its own result.
    found = resolve(dir, languages, map_name);
    std::lock_guard guard(lock());
    cache().emplace(key, found);
  }
  // A cached failure throws here on each call without touching the disk, so a file added later is
  // not noticed under the same key until ClearCache.
  if (!found->strings) throw PlatformError(found->error, found->message);
  auto loader = std::make_shared<ResourceLoader>(found->language, found->strings);
  std::lock_guard guard(lock());
  last_view() = LastView{inputs, loader};
  return loader;
}

std::string ResourceLoader::GetString(std::string_view key) const {
  return std::string(Find(key));
}

// Returns a view into the map, not a copy, so it must not outlive the map; GetString gives a copy.
// A missing key and an empty text look the same to the caller.
std::string_view ResourceLoader::Find(std::string_view key) const {
  if (auto it = strings_->find(key); it != strings_->end()) return it->second;
  return {};
}

}  // namespace platform::system
