/*
 * Checks how ResourceLoader picks a language, reads the .resw file of a map, and remembers it.
 * Most tests write small documents into a temporary directory, point VORTA_RESOURCE_DIR at it,
 * choose the language by a Culture override or by locale variables, and compare the texts the
 * loader from GetForCurrentView gives. Loaded files and the environment reading outlive a single
 * call, so tests use directories of their own to stay apart, and call ClearCache() or Reload()
 * where a change has to be seen. ShippedResources alone reads the real texts.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/foundation/PlatformError.h"
#include "platform/system/Culture.h"
#include "platform/system/LocaleEnvironment.h"
#include "platform/system/ResourceContext.h"
#include "platform/system/ResourceLoader.h"
#include "system/ScopedEnv.h"

namespace fs = std::filesystem;
using platform::foundation::PlatformError;
using platform::system::Culture;
using platform::system::ResourceContext;
using platform::system::ResourceLoader;
using test_env::ScopedEnv;

namespace {

// The keys that must have a text in both shipped languages. A key missing from this list is not
// checked.
const std::vector<std::string> kKeys = {"s_b",
                                        "s_kb",
                                        "s_mb",
                                        "s_gb",
                                        "s_empty",
                                        "s_file",
                                        "s_files",
                                        "s_freespace",
                                        "s_seewhatstakingupspace",
                                        "s_nosystemfolders",
                                        "s_startover",
                                        "s_delete1item",
                                        "s_todelete",
                                        "s_manyitems",
                                        "s_freeup",
                                        "s_deletefailed"};

// The entries go in as they are, without escaping, so a test can pass entities or any other markup
// it wants parsed.
std::string resw(const std::string& entries) {
  return "<?xml version=\"1.0\"?>\n<root>" + entries + "</root>\n";
}
std::string entry(const std::string& key, const std::string& value) {
  return "<data name=\"" + key + "\" xml:space=\"preserve\"><value>" + value + "</value></data>";
}

// A resource directory of its own for each test.
struct TempResources {
  fs::path dir;
  // mkdtemp replaces the X's in the buffer it is given, hence the modifiable string and data()
  // instead of a literal.
  TempResources() {
    std::string pattern = (fs::temp_directory_path() / "vorta-res-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~TempResources() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // Creates the folder if needed and replaces an earlier file of the same name. The temporary
  // stream closes at the end of its statement, so the content is on disk before a loader reads it.
  void write(const std::string& language, const std::string& content,
             const std::string& map = "Resources") const {
    fs::create_directories(dir / "Strings" / language);
    std::ofstream(dir / "Strings" / language / (map + ".resw")) << content;
  }
};

// The order of the members matters: env takes its value from res.dir, so res must be built first.
// They end in reverse, so the variable is restored before the directory is removed.
struct ResourceLoaderTest : ::testing::Test {
  TempResources res;
  ScopedEnv env{"VORTA_RESOURCE_DIR", res.dir.c_str()};
  // Fixes the language for the tests of this fixture, whatever the machine's locale is.
  Culture::ScopedOverride culture{"en-US"};
};

TEST(ShippedResources, EveryKeyHasATextInBothLanguages) {
  ScopedEnv env("VORTA_RESOURCE_DIR", test_env::shipped_resource_dir());
  for (const char* language : {"en-US", "de-DE"}) {
    Culture::ScopedOverride culture(language);
    auto loader = ResourceLoader::GetForCurrentView("Resources");
    // A missing German file would fall back to English, and every key would still have a text.
    // This check is what makes the loop below speak for the language it names.
    ASSERT_EQ(loader->Language(), language);
    for (const auto& key : kKeys) EXPECT_FALSE(loader->GetString(key).empty()) << language << " " << key;
  }
  Culture::ScopedOverride de("de-DE");
  // A non-empty text could still be English, so one German word is compared as well.
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("s_files"), "Dateien");
}

TEST_F(ResourceLoaderTest, ReadsValuesAndGivesEmptyTextForAnUnknownKey) {
  res.write("en-US", resw(entry("s_b", "bytes") + entry("s_sp", "  two  blanks ") +
                          "<resheader name=\"resmimetype\"><value>text/microsoft-resx</value></resheader>" +
                          entry("s_amp", "a &amp; b &lt;c&gt;")));
  auto loader = ResourceLoader::GetForCurrentView("Resources");
  EXPECT_EQ(loader->GetString("s_b"), "bytes");
  // Leading, trailing and doubled blanks belong to the text and are not trimmed.
  EXPECT_EQ(loader->GetString("s_sp"), "  two  blanks ");
  EXPECT_EQ(loader->GetString("s_amp"), "a & b <c>");
  // The resheader element has a name and a value like an entry, but only data elements count as
  // texts.
  EXPECT_EQ(loader->GetString("resmimetype"), "");
  EXPECT_EQ(loader->GetString("s_missing"), "");
}

// German exists only without a region and French only with one, so that each step of the search is
// reached by some culture.
TEST_F(ResourceLoaderTest, LanguageFallsBackFromRegionToLanguageToAnyRegionToEnglish) {
  res.write("en-US", resw(entry("k", "en-US")));
  res.write("de", resw(entry("k", "de")));
  res.write("fr-CA", resw(entry("k", "fr-CA")));
  res.write("fr-FR", resw(entry("k", "fr-FR")));
  // de-AT takes plain "de". fr-BE finds neither its own folder nor a plain "fr" and settles for
  // another French region, fr-CA here. Japanese and the invariant culture end at en-US.
  struct Case {
    const char* culture;
    const char* language;
  } cases[] = {{"de-DE", "de"},    {"de-AT", "de"},    {"fr-BE", "fr-CA"},
               {"fr-FR", "fr-FR"}, {"ja-JP", "en-US"}, {"", "en-US"}};
  for (const auto& c : cases) {
    Culture::ScopedOverride culture(c.culture);
    auto loader = ResourceLoader::GetForCurrentView("Resources");
    // Each file holds its own folder name as text, so the same string checks the language reported
    // and the file really read.
    EXPECT_EQ(loader->Language(), c.language) << c.culture;
    EXPECT_EQ(loader->GetString("k"), c.language) << c.culture;
  }
}

TEST(ResourceLanguage, ComesFromTheEnvironmentWithoutAnOverride) {
  // This test does without the fixture, because its override would hide the locale variables.
  ASSERT_EQ(Culture::CurrentOverride(), nullptr);
  TempResources res;
  res.write("en-US", resw(entry("k", "en")));
  res.write("de-DE", resw(entry("k", "de")));
  ScopedEnv dir("VORTA_RESOURCE_DIR", res.dir.c_str());
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  // The search order for de_DE: the exact name, the bare language, any region of that language,
  // and English last.
  EXPECT_EQ(ResourceLoader::CandidateLanguages(), (std::vector<std::string>{"de-DE", "de", "de-*", "en-US"}));
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "de");
  {
    // LC_MESSAGES outranks LANG. There is no folder for en-GB, so the text comes from en-US.
    ScopedEnv m("LC_MESSAGES", "en_GB.UTF-8");
    EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "en");
  }
  // LC_ALL outranks LANG, and "C" names no language, which leaves English as the only candidate.
  ScopedEnv c("LC_ALL", "C");
  EXPECT_EQ(ResourceLoader::CandidateLanguages(), std::vector<std::string>{"en-US"});
}

TEST_F(ResourceLoaderTest, EachMapAndLanguageKeepsItsOwnTextsAcrossCalls) {
  res.write("en-US", resw(entry("k", "main")));
  res.write("en-US", resw(entry("k", "other")), "Other");
  res.write("de-DE", resw(entry("k", "haupt")));
  // The second round asks again for what the first has loaded, so texts mixed up between maps or
  // languages would show.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "main");
    EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->Find("k"), "main");
    EXPECT_EQ(ResourceLoader::GetForCurrentView("Other")->GetString("k"), "other");
    {
      Culture::ScopedOverride de("de-DE");
      EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "haupt");
      // The fallback is made for each map: German has a file for "Resources" but none for "Other",
      // so that map stays English.
      EXPECT_EQ(ResourceLoader::GetForCurrentView("Other")->GetString("k"), "other") << "no German file";
    }
  }
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->Find("missing"), "");
}

TEST(ResourceLanguage, TheEnvironmentIsReadOnceUntilReloaded) {
  ASSERT_EQ(Culture::CurrentOverride(), nullptr);
  TempResources res;
  res.write("en-US", resw(entry("k", "en")));
  res.write("de-DE", resw(entry("k", "de")));
  // Has English texts only, with a different value, so the last check can tell which directory was
  // read.
  TempResources other;
  other.write("en-US", resw(entry("k", "other")));
  ScopedEnv dir("VORTA_RESOURCE_DIR", res.dir.c_str());
  ScopedEnv all("LC_ALL", nullptr);
  ScopedEnv messages("LC_MESSAGES", nullptr);
  ScopedEnv lang("LANG", "de_DE.UTF-8");
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "de");
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::setenv("VORTA_RESOURCE_DIR", other.dir.c_str(), 1);
  // Both variables have changed by now, but neither the language nor the directory follows before
  // Reload().
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "de");
  EXPECT_EQ(ResourceLoader::ResourceDirectory(), res.dir);
  platform::system::LocaleEnvironment::Reload();
  EXPECT_EQ(ResourceLoader::ResourceDirectory(), other.dir);
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "other");
}

TEST_F(ResourceLoaderTest, MissingMapOrDirectoryFails) {
  // The directory exists but holds nothing yet, so this check has to come before the write below.
  EXPECT_THROW(ResourceLoader::GetForCurrentView("Resources"), PlatformError);
  res.write("en-US", resw(entry("k", "v")));
  EXPECT_THROW(ResourceLoader::GetForCurrentView("Other"), PlatformError);
  // A map name that leads out of the language folder fails like an unknown one.
  EXPECT_THROW(ResourceLoader::GetForCurrentView("../Resources"), PlatformError);
  ScopedEnv gone("VORTA_RESOURCE_DIR", (res.dir / "nothing-here").c_str());
  EXPECT_THROW(ResourceLoader::GetForCurrentView("Resources"), PlatformError);
}

TEST_F(ResourceLoaderTest, MalformedDocumentsFailWithoutCrashing) {
  // In turn: an empty file, plain text, tags that do not match, a wrong root element, and an
  // entity that is not defined.
  const std::string documents[] = {
      "",
      "not xml at all",
      "<root><data name=\"k\"><value>unclosed</data></root>",
      "<other><data name=\"k\"><value>v</value></data></other>",
      "<root><data name=\"k\"><value>&undefined;</value></data></root>",
  };
  for (const auto& doc : documents) {
    // A fresh directory for each document, so that nothing remembered for an earlier one can
    // answer for it. It outlives env2, which points to it.
    TempResources bad;
    bad.write("en-US", doc);
    ScopedEnv env2("VORTA_RESOURCE_DIR", bad.dir.c_str());
    EXPECT_THROW(ResourceLoader::GetForCurrentView("Resources"), PlatformError) << doc;
  }
}

TEST_F(ResourceLoaderTest, DocumentTypesAndEntitiesAreRefused) {
  // An internal entity would expand to the secret; an external one would read
  // a file. Neither may reach a text.
  const fs::path secret = res.dir / "secret.txt";
  // The file has to exist; otherwise the external entity would have nothing to read and the test
  // would show little.
  std::ofstream(secret) << "SECRET";
  res.write("en-US",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE root [<!ENTITY e \"expanded\"><!ENTITY x SYSTEM \"file://" +
                secret.string() + "\">]>\n<root>" + entry("k", "&e;&x;") + "</root>");
  // The document fails as a whole; it is not loaded with the entities left blank.
  EXPECT_THROW(ResourceLoader::GetForCurrentView("Resources"), PlatformError);
}

TEST_F(ResourceLoaderTest, FilesAreCachedPerResourceDirectory) {
  res.write("en-US", resw(entry("k", "first")));
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "first");
  // Read once: a later change of the file is not seen ...
  res.write("en-US", resw(entry("k", "changed")));
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "first");
  // ... but another directory is another file.
  TempResources other;
  other.write("en-US", resw(entry("k", "other")));
  {
    ScopedEnv env2("VORTA_RESOURCE_DIR", other.dir.c_str());
    // The first directory's text is still in the cache here, so a cache keyed by map and language
    // alone would give "first".
    EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "other");
  }
  // The variable points to the first directory again, and with the cache empty its file is read
  // anew, now with the later text.
  ResourceLoader::ClearCache();
  EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "changed");
}

TEST_F(ResourceLoaderTest, DirectoryComesFromTheEnvironmentThenTheApplication) {
  res.write("en-US", resw(entry("k", "env")));
  TempResources app;
  app.write("en-US", resw(entry("k", "app")));
  ResourceLoader::SetApplicationResourceDirectory(app.dir);
  // The environment variable wins even though the application has set a directory.
  EXPECT_EQ(ResourceLoader::ResourceDirectory(), res.dir);
  {
    ScopedEnv unset("VORTA_RESOURCE_DIR", nullptr);
    EXPECT_EQ(ResourceLoader::ResourceDirectory(), app.dir);
    EXPECT_EQ(ResourceLoader::GetForCurrentView("Resources")->GetString("k"), "app");
    // An empty path takes the application's directory back, which leaves the relative default
    // "resources". It also keeps later tests from looking into app.dir, which is removed at the
    // end of this one.
    ResourceLoader::SetApplicationResourceDirectory({});
    EXPECT_EQ(ResourceLoader::ResourceDirectory(), fs::path("resources"));
  }
}

TEST(ResourceContextTest, HasNoQualifiers) {
  // The context itself reports no qualifiers at all.
  EXPECT_TRUE(ResourceContext::GetForCurrentView()->QualifierValues().empty());
}

}  // namespace
