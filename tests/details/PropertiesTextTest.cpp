/*
 * Checks the two texts that loading an item's properties produces: the type description, stored
 * before the call returns, and the properties text, stored once the world has run. The item's type
 * text decides whether image, music, video or no media properties are queried; their line comes
 * first and the access date follows on a new line. The tests compare the texts themselves, the
 * queries in the world's log, the notifications a recorder saw and the failures reported to the
 * hook.
 */
#include <chrono>
#include <functional>
#include <string>

#include "DetailsSupport.h"

using namespace details_test;
using platform::fake::FakeStorageFault;
using platform::fake::FakeStorageNode;
using Kind = platform::fake::FakeWorldCall::Kind;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

namespace {

// 21 December 2026, 04:25:32 at +01:00.
pf::DateTime accessed_at() {
  using namespace std::chrono;
  pf::DateTime when;
  // The stored time is UTC, 03:25:32, and the offset of 60 minutes makes it 04:25:32 local time.
  // The date is the same in both.
  when.utc = sys_days{year{2026} / 12 / 21} + hours{3} + minutes{25} + seconds{32};
  when.offset = minutes{60};
  return when;
}

// The line break belongs to this part, so the text of a file without media properties starts with
// an empty line.
const std::string kAccessed = "\nAccessed: 12/21/2026";

enum class Media { None, Image, Music, Video };

// For one kind this counts that kind's queries. For None it leaves the switch and adds up all
// three, so an expected 0 means that no media query was made at all.
std::size_t media_calls(const platform::fake::FakeWorldLog& log, Media kind) {
  switch (kind) {
    case Media::Image:
      return log.count(Kind::GetImageProperties);
    case Media::Music:
      return log.count(Kind::GetMusicProperties);
    case Media::Video:
      return log.count(Kind::GetVideoProperties);
    case Media::None:
      break;
  }
  return log.count(Kind::GetImageProperties) + log.count(Kind::GetMusicProperties) +
         log.count(Kind::GetVideoProperties);
}

struct PropertiesText : DetailsTest {
  vortaItemPtr item_for(const std::string& name, const std::function<void(FakeStorageNode&)>& facts) {
    const std::string path = "/data/" + name;
    auto& file = world.storage().file(path, 4096).with_accessed(accessed_at());
    // The facts may be an empty function, and calling one would throw. They are applied to the
    // file before the item is made over it.
    if (facts) facts(file);
    return file_item(path);
  }
};

TEST_F(PropertiesText, KindsSizesPlayTimesAndTheAccessDate) {
  struct Case {
    std::string name;
    std::function<void(FakeStorageNode&)> facts;
    Media kind;
    std::string before_break;
  };
  // The inner function copies the width and height, because it is called long after this one has
  // returned. The music and video helpers below do the same.
  const auto image = [](std::uint32_t w, std::uint32_t h) {
    return [=](FakeStorageNode& n) { n.with_image(w, h); };
  };
  const auto music = [](pf::TimeSpan d, std::uint32_t rate) {
    return [=](FakeStorageNode& n) { n.with_music(d, rate); };
  };
  const auto video = [](pf::TimeSpan d, std::uint32_t rate) {
    return [=](FakeStorageNode& n) { n.with_video(d, rate); };
  };
  // Media facts for every kind, so that only the type decides which are read.
  const auto everything = [](FakeStorageNode& n) {
    n.with_image(1920, 1080).with_music(seconds(5), 64000).with_video(seconds(5), 64000);
  };
  // Values are cut, not rounded: 4000 x 3249 is 12,996,000 pixels and gives 12 MP, 127,999 bits
  // per second give 127 kbps, and 900 milliseconds vanish from the play time. Pixels and
  // megapixels have thousands separators, the bit rate has none. The product 100,000 x 100,000 is
  // ten billion, more than 32 bits can hold.
  const Case cases[] = {
      {"wide.png", image(1'999'999, 1), Media::Image, "1,999,999 x 1 px"},  // under 2 MP: no megapixels
      {"hd.jpg", image(1920, 1080), Media::Image, "1,920 x 1,080 px, 2 MP"},
      {"photo.JPEG", image(4000, 3249), Media::Image, "4,000 x 3,249 px, 12 MP"},  // type lower-cased first
      {"exactly.gif", image(1000, 2000), Media::Image, "1,000 x 2,000 px, 2 MP"},  // 2 MP is shown
      {"huge.bmp", image(100'000, 100'000), Media::Image, "100,000 x 100,000 px, 10,000 MP"},  // no overflow
      {"song.mp3", music(minutes(3) + seconds(25) + milliseconds(900), 127'999), Media::Music,
       "00:03:25, 127 kbps"},
      {"quiet.WAV", music(pf::TimeSpan{0}, 999), Media::Music, "00:00:00, 0 kbps"},
      {"film.mkv", video(hours(25), 8'000'000), Media::Video, "01:00:00, 8000 kbps"},  // days dropped
      {"clip.mpeg4", video(seconds(90), 1'500'000), Media::Video,
       "00:01:30, 1500 kbps"},  // ".mpeg" of ".mpeg4"
      {"paper.pdf", everything, Media::None, ""},
      {"picture.jpgx", everything, Media::None, ""},  // exact types only, no prefixes
      {"README", everything, Media::None, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counts below are per case, so the calls of the case before must go first.
    world.log().clear();
    auto item = item_for(c.name, c.facts);
    item->loadProperties();
    world.run();
    EXPECT_EQ(item->fileproperties(), c.before_break + kAccessed);
    EXPECT_EQ(media_calls(world.log(), c.kind), c.kind == Media::None ? 0u : 1u);
    // Each kind of file leads to exactly one query for basic properties, and that query names the
    // access date alone.
    EXPECT_EQ(world.log().texts(Kind::RetrieveBasicProperties),
              std::vector<std::string>{"RetrieveBasicProperties /data/" + c.name + " System.DateAccessed"});
  }
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_TRUE(failures.messages.empty()) << failures.messages.front();
}

TEST_F(PropertiesText, NumbersAndTheDateFollowTheCurrentCulture) {
  // The override must last through world.run(), because the text is put together there.
  platform::system::Culture::ScopedOverride german("de-DE");
  auto item = item_for("hd.jpg", [](FakeStorageNode& n) { n.with_image(1920, 1080); });
  item->loadProperties();
  world.run();
  EXPECT_EQ(item->fileproperties(), "1.920 x 1.080 px, 2 MP\nAccessed: 21.12.2026");
}

// The kind comes from the item's own type text and not from the path. Although the path ends in
// .png and the file has image facts, no media query is made and just the date line appears.
TEST_F(PropertiesText, AnItemWithoutATypeTextIsNoneOfTheKinds) {
  world.storage().file("/data/a.png", 10).with_image(4000, 3000).with_accessed(accessed_at());
  auto item = std::make_shared<vortaItem>();
  item->storageFile = world.storage().storage_file("/data/a.png");  // never named: no exttext
  item->loadProperties();
  world.run();
  EXPECT_EQ(item->fileproperties(), kAccessed);
  EXPECT_EQ(media_calls(world.log(), Media::None), 0u);
}

TEST_F(PropertiesText, NotificationsFollowTheGate) {
  for (const bool live : {true, false}) {
    SCOPED_TRACE(live ? "live" : "paused");
    auto item = item_for(live ? "a.png" : "b.png", [](FakeStorageNode& n) { n.with_image(10, 10); });
    // The gate is set before the recorder starts watching, so that the recorded names come from
    // loading the properties alone.
    item->live(live);
    test_model::Recorder recorder;
    recorder.watch(item);
    item->loadProperties();
    // The collapsed item's thumbnail loader clears the picture, raised regardless of the gate.
    const std::vector<std::string> at_once = live ? std::vector<std::string>{"extdescription", "ImgSource"}
                                                  : std::vector<std::string>{"ImgSource"};
    EXPECT_EQ(recorder.names(), at_once);
    world.run();
    // The properties text arrives with world.run(). A paused item stores it without raising its
    // name, so the recorded list does not grow.
    auto all = at_once;
    if (live) all.push_back("fileproperties");
    EXPECT_EQ(recorder.names(), all);
    EXPECT_EQ(item->fileproperties(), "10 x 10 px" + kAccessed);  // stored either way
    EXPECT_EQ(item->extdescription(), "PNG File");
  }
}

TEST_F(PropertiesText, AFailureLeavesTheEarlierTextAndIsReported) {
  struct Case {
    const char* what;
    FakeStorageFault fault;
  } cases[] = {
      {"media properties", FakeStorageFault::MediaProperties},
      {"basic properties", FakeStorageFault::BasicProperties},
      {"last-access time missing", FakeStorageFault::DateAccessedMissing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failures.messages.clear();
    // The fault's number goes into the file name, which gives each case a file of its own. The
    // .mp3 ending makes the item query media properties, so that the first fault is met at all.
    auto item = item_for(std::string("f-") + std::to_string(static_cast<int>(c.fault)) + ".mp3",
                         [&](FakeStorageNode& n) { n.with_music(seconds(1), 1000).fail(c.fault); });
    item->fileproperties(std::string("earlier"));
    test_model::Recorder recorder;
    recorder.watch(item);
    item->loadProperties();
    world.run();
    EXPECT_EQ(item->fileproperties(), "earlier");
    EXPECT_EQ(failures.messages.size(), 1u);
    // The earlier text must survive without even a notification: one failing part drops the whole
    // new text, including a media line that was already read.
    for (const auto& name : recorder.names()) EXPECT_NE(name, "fileproperties");
  }
}

TEST_F(PropertiesText, TheTypeDescriptionIsCutToFiftyUnits) {
  const std::string fifty(50, 'd');
  // The limit counts UTF-16 units, not bytes. In the last case the four UTF-8 bytes are one
  // character of two units, so 49 + 2 = 51 is too long. A cut at 50 would fall inside the pair,
  // and the result is therefore 49 units.
  struct Case {
    std::string description;
    std::string stored;
  } cases[] = {
      {fifty, fifty},                                                     // exactly 50 stays whole
      {fifty + "tail", fifty},                                            // longer: its first 50
      {std::string(49, 'd') + "\xF0\x9F\x93\xB7", std::string(49, 'd')},  // a pair of units is not split
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const std::string path = "/data/d" + std::to_string(n++) + ".txt";
    world.storage().file(path, 1).with_display_type(c.description);
    auto item = file_item(path);
    item->loadProperties();
    // Checked without running the world, since the description is stored during the call itself.
    EXPECT_EQ(item->extdescription(), c.stored);
  }
}

TEST_F(PropertiesText, ItemsWithoutAFileAreLeftAlone) {
  auto pseudo = std::make_shared<vortaItem>();
  rec.watch(pseudo);
  pseudo->loadProperties();
  world.run();
  EXPECT_TRUE(rec.notes.empty());
  EXPECT_FALSE(pseudo->extdescription().has_value());
  EXPECT_FALSE(pseudo->fileproperties().has_value());
  // An empty log shows that the item was given up before any platform call, not after a failed
  // one.
  EXPECT_TRUE(world.log().calls().empty());
}

}  // namespace
