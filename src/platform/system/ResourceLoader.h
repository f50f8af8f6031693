#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform::system {

// The string loader of one resource map: the texts of
// <resource dir>/Strings/<language>/<map>.resw (the XAML resource format:
// <root><data name="key"><value>text</value></data>...</root>).
//
// The language follows the user's locale: the current culture when a
// Culture::ScopedOverride is in effect, else LC_ALL, LC_MESSAGES, LANG (read
// once, see LocaleEnvironment).
// "de_DE.UTF-8" looks in "de-DE", then "de", then any other "de-" region
// (first by name), then the fallback "en-US"; the first language with a file
// for the map is taken.
//
// The resource directory is VORTA_RESOURCE_DIR when that is set (read once,
// like the locale), else the directory the application set at start
// (SetApplicationResourceDirectory), else "./resources".
//
// A file is read once per resource directory and language and then kept. It
// is read with libxml2 without network access, without a document type and
// without entity expansion; a document with a document type declaration is
// refused as malformed.
class ResourceLoader {
 public:
  using StringMap = std::map<std::string, std::string, std::less<>>;

  // The loader of the map for the current view. Throws
  // foundation::PlatformError when no language has a file for the map or the
  // chosen file is missing or malformed.
  static std::shared_ptr<ResourceLoader> GetForCurrentView(std::string_view map_name);

  // The text under key; the empty text when the map has no such key (as the
  // platform's loader gives it).
  std::string GetString(std::string_view key) const;
  // The same text without a copy; valid while the loader lives.
  std::string_view Find(std::string_view key) const;

  // The language whose file this loader reads ("de-DE").
  const std::string& Language() const { return language_; }

  static void SetApplicationResourceDirectory(std::filesystem::path dir);
  static std::filesystem::path ResourceDirectory();
  // The languages to try, best first, ending with "en-US" ("de-*" stands for
  // any region of "de").
  static std::vector<std::string> CandidateLanguages();
  // Forgets every file read so far.
  static void ClearCache();

  ResourceLoader(std::string language, std::shared_ptr<const StringMap> strings)
      : language_(std::move(language)), strings_(std::move(strings)) {}

 private:
  static std::shared_ptr<ResourceLoader> Resolve(std::string_view map_name);

  std::string language_;
  std::shared_ptr<const StringMap> strings_;
};

}  // namespace platform::system
