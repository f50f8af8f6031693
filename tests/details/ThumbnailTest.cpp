/*
 * Checks what expanding and collapsing an item's details does to its picture. Expanding a file
 * item requests a thumbnail and returns; when the answer arrives, the item gets a new bitmap, its
 * extended description is emptied and the stream is closed. Collapsing clears the picture at once
 * but does not cancel a request under way. Most tests use a scripted file that keeps each request
 * open until answer() completes it, which lets them choose the moment and order of arrival; the
 * others use the fake world, which answers in world.run().
 */
#include <memory>
#include <string>
#include <vector>

#include "DetailsSupport.h"
#include "platform/xaml/BitmapImage.h"

using namespace details_test;
using platform::fake::FakeStorageFault;
using platform::xaml::BitmapImage;
using platform::xaml::BitmapImagePtr;
using test_model::notes_of;
using Kind = platform::fake::FakeWorldCall::Kind;

namespace {

// The names an open gate raises after each change of the expanded state, in this order. The tests
// compare whole lists, so a change of order fails them too.
const std::vector<std::string> kFiveNames = {"detailsvisibility", "detailsbuttoncolor",
                                             "detailsexpandvisibility", "detailssize", "detailsfontsize"};

// The tag makes the bytes of each picture different, so a test can tell which answer an item is
// showing.
std::vector<std::uint8_t> picture(std::uint8_t tag) {
  return {0x89, 'P', 'N', 'G', tag, tag, tag};
}

struct Thumbnail : DetailsTest {
  // Must stay declared before the item, because scripted_item() reads this file while the fixture
  // is being built.
  std::shared_ptr<ScriptedPictureFile> file = std::make_shared<ScriptedPictureFile>();
  vortaItemPtr item = scripted_item();

  vortaItemPtr scripted_item() {
    auto it = std::make_shared<vortaItem>();
    it->storageFile = file;
    it->name(file->Name());
    return it;
  }
  // Completing the answer runs the waiting loader before this returns, so tests check the item
  // right afterwards without running the world. The call to at() throws when the request was never
  // made.
  std::shared_ptr<TrackedStream> answer(std::size_t request, std::vector<std::uint8_t> bytes) {
    auto stream = std::make_shared<TrackedStream>(std::move(bytes));
    file->requests.at(request).answer.complete(stream);
    return stream;
  }
};

TEST_F(Thumbnail, CollapsingAFileClearsThePictureAndAlwaysRaisesImgSourceFirst) {
  item->ImgSource(std::make_shared<BitmapImage>());
  rec.watch(item);
  item->detailsexpanded(false);
  EXPECT_EQ(item->ImgSource(), nullptr);
  item->detailsexpanded(false);  // null already: raised again
  // One collapse gives six names, ImgSource and then the five; two collapses give twelve, although
  // the second finds the picture already null.
  std::vector<std::string> once = {"ImgSource"};
  once.insert(once.end(), kFiveNames.begin(), kFiveNames.end());
  auto twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(rec.names(), twice);

  rec.clear();
  item->live(false);
  // Drops whatever closing the gate itself has raised, so that the next check sees the collapse
  // alone.
  rec.clear();
  item->detailsexpanded(false);
  EXPECT_EQ(rec.names(), std::vector<std::string>{"ImgSource"});  // the five names wait for the gate
  // Three collapses have gone by, and none of them asked the file for a thumbnail.
  EXPECT_TRUE(file->requests.empty());
}

TEST_F(Thumbnail, FoldersAndPseudoItemsNeitherFetchNorClear) {
  auto folder = std::make_shared<vortaItem>();
  folder->storageFolder =
      world.storage().storage_folder(std::string(platform::fake::FakeStorageService::kPictures));
  auto pseudo = std::make_shared<vortaItem>();
  for (const auto& other : {folder, pseudo}) {
    const auto bitmap = std::make_shared<BitmapImage>();
    other->ImgSource(bitmap);
    other->extdescription(std::string("kept"));
    test_model::Recorder recorder;
    recorder.watch(other);
    other->detailsexpanded(true);
    other->detailsexpanded(false);
    world.run();
    // Expanding and collapsing give the five names once each, ten in all. ImgSource is missing
    // from them, because these items have no file and the loader leaves their picture alone.
    auto expected = kFiveNames;
    expected.insert(expected.end(), kFiveNames.begin(), kFiveNames.end());
    EXPECT_EQ(recorder.names(), expected);
    EXPECT_EQ(other->ImgSource(), bitmap);
    EXPECT_EQ(other->extdescription(), "kept");
  }
  EXPECT_EQ(world.log().count(Kind::GetThumbnail), 0u);
}

TEST_F(Thumbnail, ExpandingAsksForAListThumbnailAndShowsItDecodedAt200) {
  rec.watch(item);
  item->detailsexpanded(true);
  // The request is made before the setter returns, and before its five names.
  ASSERT_EQ(file->requests.size(), 1u);
  EXPECT_EQ(file->requests[0].mode, ps::ThumbnailMode::ListView);
  EXPECT_EQ(file->requests[0].size, 190u);
  EXPECT_EQ(file->requests[0].options, ps::ThumbnailOptions::UseCurrentScale);
  // The list is exact: while the thumbnail is pending, neither ImgSource nor the description has
  // been raised.
  EXPECT_EQ(rec.names(), kFiveNames);
  EXPECT_EQ(item->ImgSource(), nullptr);

  rec.clear();
  // What the bitmap held when the row heard of it: its width set, no picture yet.
  std::int32_t width_when_raised = -1;
  std::size_t bytes_when_raised = 99;
  item->PropertyChanged([&](pf::Object*, const pf::PropertyChangedEventArgs& e) {
    if (e.PropertyName() != "ImgSource" || !item->ImgSource()) return;
    width_when_raised = item->ImgSource()->DecodePixelWidth();
    bytes_when_raised = item->ImgSource()->Bytes().size();
  });
  auto stream = answer(0, picture(1));
  // The bitmap is put on the item before its source is set, and the description is emptied last.
  // The refused source in a later test depends on this order.
  EXPECT_EQ(rec.names(), (std::vector<std::string>{"ImgSource", "extdescription"}));
  EXPECT_EQ(width_when_raised, 200);
  EXPECT_EQ(bytes_when_raised, 0u);
  ASSERT_NE(item->ImgSource(), nullptr);
  EXPECT_EQ(item->ImgSource()->DecodePixelWidth(), 200);
  EXPECT_EQ(item->ImgSource()->Bytes(), picture(1));
  EXPECT_EQ(item->extdescription(), "");
  EXPECT_TRUE(stream->closed);
  EXPECT_TRUE(failures.messages.empty());
}

// The same request goes through the fake storage, where the log shows its arguments. Nothing
// arrives before world.run(), unlike with the scripted file.
TEST_F(Thumbnail, TheFakeWorldSeesTheSameRequest) {
  world.storage().file("/data/a.png", 10).with_thumbnail(picture(7));
  auto fake = file_item("/data/a.png");
  fake->detailsexpanded(true);
  world.run();
  EXPECT_EQ(world.log().texts(Kind::GetThumbnail),
            std::vector<std::string>{"GetThumbnail /data/a.png mode=4 size=190 options=4"});
  EXPECT_NE(fake->ImgSource(), nullptr);
  EXPECT_EQ(fake->extdescription(), "");
  EXPECT_EQ(world.storage().open_streams(), 0);
}

TEST_F(Thumbnail, ExpandingWhilePausedStillLoadsAndRaisesOnlyImgSource) {
  item->live(false);
  rec.watch(item);
  item->detailsexpanded(true);
  EXPECT_TRUE(rec.notes.empty());
  ASSERT_EQ(file->requests.size(), 1u);
  answer(0, picture(2));
  // The gate holds back the five names and the description but not ImgSource, so a paused row
  // still shows its new picture.
  EXPECT_EQ(rec.names(), std::vector<std::string>{"ImgSource"});
  ASSERT_NE(item->ImgSource(), nullptr);
  EXPECT_EQ(item->extdescription(), "");  // stored, not raised
}

TEST_F(Thumbnail, AFileWithoutAThumbnailKeepsItsEarlierPictureAndDescription) {
  item->detailsexpanded(true);
  answer(0, picture(3));
  const BitmapImagePtr earlier = item->ImgSource();
  ASSERT_NE(earlier, nullptr);
  // The first picture's arrival emptied the description, so it is filled again to show that an
  // answer without a thumbnail leaves it alone.
  item->extdescription(std::string("PNG image"));
  rec.watch(item);
  item->detailsexpanded(true);
  // Removes the names raised by the second expansion; whatever is recorded from here on would come
  // from the null answer.
  rec.clear();
  file->requests.at(1).answer.complete(nullptr);
  EXPECT_EQ(item->ImgSource(), earlier);
  EXPECT_EQ(item->extdescription(), "PNG image");
  EXPECT_TRUE(rec.notes.empty());
  EXPECT_TRUE(failures.messages.empty());
}

TEST_F(Thumbnail, AFailedQueryChangesNothingAndIsReported) {
  world.storage().file("/data/broken.png", 10).with_thumbnail(picture(4)).fail(FakeStorageFault::Thumbnail);
  auto fake = file_item("/data/broken.png");
  const auto earlier = std::make_shared<BitmapImage>();
  fake->ImgSource(earlier);
  fake->extdescription(std::string("PNG File"));
  // The query fails before a new bitmap is made, so picture and description both stay. The one
  // report must contain the path, which is how a reader of the message finds the file.
  fake->detailsexpanded(true);
  world.run();
  EXPECT_EQ(fake->ImgSource(), earlier);
  EXPECT_EQ(fake->extdescription(), "PNG File");
  ASSERT_EQ(failures.messages.size(), 1u);
  EXPECT_NE(failures.messages[0].find("/data/broken.png"), std::string::npos) << failures.messages[0];
  EXPECT_EQ(world.storage().open_streams(), 0);
}

// The last answer to arrive wins, whichever request it belongs to. Out of order, request 1 first
// shows picture(1), then request 0 replaces it with picture(0). Nothing ties an answer to the
// expansion that asked for it.
TEST_F(Thumbnail, ExpandCollapseExpandLeavesWhatWasSetLast) {
  struct Case {
    const char* order;
    std::size_t first, second;  // which request is answered first
  } cases[] = {{"in order", 0, 1}, {"out of order", 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    // Emptying the list makes the request numbers start at 0 again, as the indexes in the cases
    // expect.
    file->requests.clear();
    item = scripted_item();
    item->detailsexpanded(true);
    item->detailsexpanded(false);  // clears at once, asks for nothing
    EXPECT_EQ(item->ImgSource(), nullptr);
    item->detailsexpanded(true);
    ASSERT_EQ(file->requests.size(), 2u);
    // The request's number serves as the picture's tag, so the bytes shown below name the answer
    // they came from.
    auto a = answer(c.first, picture(static_cast<std::uint8_t>(c.first)));
    auto b = answer(c.second, picture(static_cast<std::uint8_t>(c.second)));
    ASSERT_NE(item->ImgSource(), nullptr);
    EXPECT_EQ(item->ImgSource()->Bytes(), picture(static_cast<std::uint8_t>(c.second)));
    EXPECT_TRUE(a->closed);
    EXPECT_TRUE(b->closed);
  }
}

// The loader does not look at the expanded state when its answer comes. A late thumbnail therefore
// ends up on a collapsed item, and the picture stays there although the details are closed.
TEST_F(Thumbnail, AThumbnailArrivingAfterCollapseIsStillStored) {
  item->detailsexpanded(true);
  item->detailsexpanded(false);
  auto stream = answer(0, picture(5));
  ASSERT_NE(item->ImgSource(), nullptr);
  EXPECT_EQ(item->ImgSource()->Bytes(), picture(5));
  EXPECT_FALSE(item->detailsexpanded());
  EXPECT_TRUE(stream->closed);
}

TEST_F(Thumbnail, TheLoaderKeepsItsItemUntilTheThumbnailArrives) {
  item->detailsexpanded(true);
  std::weak_ptr<vortaItem> weak = item;
  // The fixture gives up its reference, so the pending loader alone keeps the item alive. Without
  // that hold, the answer would arrive for an item already destroyed. Once the answer is handled
  // the loader ends and the item goes with it.
  item.reset();
  EXPECT_FALSE(weak.expired());
  auto stream = answer(0, picture(6));
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(stream->closed);
}

TEST_F(Thumbnail, TheStreamIsReleasedOnEveryPath) {
  // Good delivers a picture, Refused fails as soon as the bitmap is given the stream, and
  // Unreadable fails later, when the bytes are read. Only Refused reaches the failure hook. It
  // also stops the loader before the description is emptied, which is why that case still expects
  // the earlier text.
  enum class Source { Good, Refused, Unreadable };
  struct Case {
    const char* what;
    Source source;
    bool collapse_first;
    bool picture_shown;
    const char* description;  // afterwards
    std::size_t failures;
  } cases[] = {
      {"a good picture", Source::Good, false, true, "", 0},
      {"a good picture after collapse", Source::Good, true, true, "", 0},
      // The bitmap refuses the source: the new, empty bitmap stays, the description too.
      {"a refused source", Source::Refused, false, false, "earlier", 1},
      // The bitmap takes the source but cannot read it: an empty picture.
      {"an unreadable source", Source::Unreadable, false, false, "", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    failures.messages.clear();
    file->requests.clear();
    item = scripted_item();
    const auto earlier = std::make_shared<BitmapImage>();
    item->ImgSource(earlier);
    item->extdescription(std::string("earlier"));
    item->detailsexpanded(true);
    if (c.collapse_first) item->detailsexpanded(false);
    auto stream = std::make_shared<TrackedStream>(picture(9));
    // Both flags must be set before the answer is completed, because the loader uses up the stream
    // within that call.
    stream->fail_at_once = c.source == Source::Refused;
    stream->fail_reads = c.source == Source::Unreadable;
    file->requests.at(0).answer.complete(stream);

    EXPECT_TRUE(stream->closed);
    // One close, not merely a closed state: the stream must not be released a second time on the
    // failing paths.
    EXPECT_EQ(stream->closes, 1);
    const BitmapImagePtr shown = item->ImgSource();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, earlier);  // a new bitmap in every case
    EXPECT_EQ(shown->DecodePixelWidth(), 200);
    EXPECT_EQ(shown->Bytes(), c.picture_shown ? picture(9) : std::vector<std::uint8_t>{});
    EXPECT_EQ(item->extdescription(), c.description);
    EXPECT_EQ(failures.messages.size(), c.failures);
  }
}

TEST_F(Thumbnail, LoadingPropertiesWhileExpandedEndsWithTheEmptyDescription) {
  world.storage().file("/data/p.png", 10).with_thumbnail(picture(8)).with_image(10, 10);
  auto fake = file_item("/data/p.png");
  fake->detailsexpanded(true);
  fake->loadProperties();
  EXPECT_EQ(fake->extdescription(), "PNG File");  // the type description first
  world.run();
  EXPECT_EQ(fake->extdescription(), "");  // then the thumbnail's arrival
  // One request comes from expanding and a second from loading the properties, since the item is
  // expanded at that moment. Both arrivals empty the description, so the type text does not last.
  EXPECT_EQ(world.log().count(Kind::GetThumbnail), 2u);
  EXPECT_TRUE(failures.messages.empty());
}

}  // namespace
