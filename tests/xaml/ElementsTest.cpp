/*
 * Checks single elements and the application object by driving them directly and comparing what
 * they report. Most tests hook a handler or a change hook that appends to a local vector or
 * counter, perform a few calls, and then compare the record with the exact expected sequence, so a
 * missing, extra or reordered notification fails. Code that navigates by type name calls
 * RegisterTestTypes first, and the application test runs inside a ServicesGuard so that its
 * current application and window belong to that world alone. SlowStream holds back its answers
 * until the test runs them, which makes the asynchronous picture load repeatable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/Services.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/BitmapImage.h"
#include "platform/xaml/Boxed.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/ProgressBar.h"
#include "platform/xaml/Run.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/WebView.h"
#include "platform/xaml/Window.h"
#include "platform/xaml/XamlReader.h"

namespace xaml_tests {
namespace {

using namespace platform::xaml;
using platform::foundation::Uri;

TEST(FrameTest, NavigatesToARegisteredPageAndReportsAnUnknownOne) {
  RegisterTestTypes();
  auto frame = std::make_shared<Frame>();
  std::vector<std::string> failed;
  frame->NavigationFailed([&](const ObjectPtr& sender, const NavigationFailedEventArgs& e) {
    EXPECT_EQ(sender, frame);
    EXPECT_TRUE(e.Exception());
    failed.push_back(e.SourcePageType().Name);
  });
  // An unregistered name makes Navigate return false and calls the handler once with the requested
  // name. No page is created, so Content is still null.
  EXPECT_FALSE(frame->Navigate(TypeName{"xaml_tests.NoSuchPage"}));
  EXPECT_EQ(failed, (std::vector<std::string>{"xaml_tests.NoSuchPage"}));
  EXPECT_EQ(frame->Content(), nullptr);

  EXPECT_TRUE(frame->Navigate(xaml_typename<TestPage>(), box_value("arguments")));
  auto page = std::dynamic_pointer_cast<TestPage>(frame->Content());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->Frame(), frame);
  EXPECT_EQ(frame->SourcePageType().Name, "xaml_tests.TestPage");

  // A handler's failure reaches the caller of Navigate, and the page stays.
  frame->NavigationFailed([](const ObjectPtr&, const NavigationFailedEventArgs& e) {
    // This handler is added to the first one, which stays registered. What it throws must pass
    // through Navigate unchanged instead of being turned into a false result.
    throw std::runtime_error("Failed to load Page " + e.SourcePageType().Name);
  });
  EXPECT_THROW(frame->Navigate(TypeName{"Windows.UI.Xaml.Controls.Grid.Nope"}), std::runtime_error);
  EXPECT_EQ(frame->Content(), page);
}

class RecordingApp : public Application {
 public:
  std::vector<std::string> launches;

 protected:
  void OnLaunched(const LaunchActivatedEventArgs& e) override {
    // The prefix records which kind of launch arrived: a plain start without arguments gives
    // "launch:", and LaunchActivatedEventArgs(true, "x") gives "prelaunch:x".
    launches.push_back((e.PrelaunchActivated() ? "prelaunch:" : "launch:") + e.Arguments());
  }
};

TEST(ApplicationTest, StartsHeadlessAndCompletesSuspensionDeferrals) {
  platform::foundation::ServicesGuard world;
  std::shared_ptr<RecordingApp> created;
  // The callback both keeps the application in created and returns it to Start. The launch has
  // already happened when Start returns, which is why launches can be checked straight afterwards.
  Application::Start([&](const ApplicationInitializationCallbackParams&) {
    created = std::make_shared<RecordingApp>();
    return created;
  });
  ASSERT_TRUE(created);
  EXPECT_EQ(Application::Current(), created);
  EXPECT_EQ(created->launches, (std::vector<std::string>{"launch:"}));
  created->Launch(LaunchActivatedEventArgs(true, "x"));
  EXPECT_EQ(created->launches.back(), "prelaunch:x");

  EXPECT_TRUE(created->Suspend()) << "no handler, nothing to wait for";
  auto token = created->Suspending([](const ObjectPtr&, const SuspendingEventArgs& e) {
    // The deferral is completed inside the handler itself, so by the time the handlers have run
    // nothing is outstanding and Suspend answers true.
    e.SuspendingOperation().GetDeferral().Complete();
  });
  EXPECT_TRUE(created->Suspend());
  // Calling Suspending with the token removes the first handler, leaving the next Suspend with
  // only the handler that takes a deferral and leaves it open.
  created->Suspending(token);
  created->Suspending(
      [](const ObjectPtr&, const SuspendingEventArgs& e) { (void)e.SuspendingOperation().GetDeferral(); });
  EXPECT_FALSE(created->Suspend()) << "a deferral that is never completed keeps the suspension waiting";

  auto window = Window::Current();
  EXPECT_EQ(Window::Current(), window);
  EXPECT_FALSE(window->Activated());
  window->Activate();
  EXPECT_TRUE(window->Activated());
  {
    // The inner guard opens a second world with no application and a different window. Once it
    // goes out of scope the outer world is current again, and its window must be the same object
    // as before.
    platform::foundation::ServicesGuard other;
    EXPECT_NE(Window::Current(), window) << "each world has its own window";
    EXPECT_EQ(Application::Current(), nullptr);
  }
  EXPECT_EQ(Window::Current(), window);
}

TEST(WebViewTest, RaisesItsEventsAndHonoursCancel) {
  auto web = std::make_shared<WebView>();
  std::vector<std::string> seen;
  web->NavigationStarting([&](const WebViewPtr& sender, const WebViewNavigationStartingEventArgs& args) {
    EXPECT_EQ(sender, web);
    seen.push_back("starting " + args.Uri()->Host());
    // Only the store host is cancelled. RaiseNavigationStarting returns the cancel flag, so the
    // promo address gives false and the store address true, while both are recorded as started.
    if (args.Uri()->Host() == "store.example") args.Cancel(true);
  });
  web->LoadCompleted(
      [&](const ObjectPtr&, const NavigationEventArgs& e) { seen.push_back("loaded " + e.Uri()->Host()); });
  web->NavigationFailed([&](const ObjectPtr&, const WebViewNavigationFailedEventArgs& e) {
    seen.push_back("failed " + std::to_string(static_cast<int>(e.WebErrorStatus())));
  });
  std::vector<std::string> hook;
  web->SetChangeHook([&](DependencyObject&, std::string_view p) { hook.emplace_back(p); });
  web->Source(Uri("https://promo.example/page"));
  EXPECT_EQ(hook, (std::vector<std::string>{"Source"}));
  EXPECT_FALSE(web->RaiseNavigationStarting(Uri("https://promo.example/page")));
  EXPECT_TRUE(web->RaiseNavigationStarting(Uri("https://store.example/app")));
  web->RaiseLoadCompleted(Uri("https://promo.example/page"));
  // The status is recorded as its number, so CannotConnect must keep the value 14 for "failed 14"
  // to match.
  web->RaiseNavigationFailed(Uri("https://promo.example/page"), WebErrorStatus::CannotConnect);
  EXPECT_EQ(seen, (std::vector<std::string>{"starting promo.example", "starting store.example",
                                            "loaded promo.example", "failed 14"}));
  // Setting an equal address is not skipped as an unchanged property: the request count goes from
  // 1 to 2.
  web->Source(Uri("https://promo.example/page"));
  EXPECT_EQ(web->NavigationRequests(), 2u) << "asking again for the same page loads it again";
}

TEST(TextBlockTest, TextAndInlinesAreOneText) {
  auto block = std::make_shared<TextBlock>();
  block->Text("first");
  auto run = std::make_shared<platform::xaml::Run>("\nsecond");
  // Setting Text has already put "first" into the block as inline content, so the run is added
  // behind it and Text answers both joined together.
  block->Inlines().Append(run);
  EXPECT_EQ(block->Text(), "first\nsecond");
  EXPECT_THROW(block->Inlines().Append(run), std::logic_error);
  auto other = std::make_shared<TextBlock>();
  EXPECT_THROW(other->Inlines().Append(run), std::logic_error) << "a run belongs to one text block";
  // Clearing releases the run from its block. Without this the append to the other block would
  // throw, as it did just above.
  block->Inlines().Clear();
  other->Inlines().Append(run);
  EXPECT_EQ(other->Text(), "\nsecond");
  // An empty text leaves no inlines at all, not one run holding an empty string.
  block->Text("");
  EXPECT_EQ(block->Inlines().Size(), 0u);
}

TEST(TextBlockTest, ReplacingTheRunsAgainAndAgainKeepsOwnersTextsAndChanges) {
  // The header's way: clear the runs, append two new ones, many times over.
  auto block = std::make_shared<TextBlock>();
  std::vector<std::string> heard;
  block->SetChangeHook([&](DependencyObject&, std::string_view p) { heard.emplace_back(p); });
  std::vector<std::shared_ptr<platform::xaml::Run>> earlier;
  for (int i = 0; i < 4; ++i) {
    heard.clear();
    block->Inlines().Clear();
    auto name = std::make_shared<platform::xaml::Run>("name" + std::to_string(i));
    auto size = std::make_shared<platform::xaml::Run>(" " + std::to_string(i) + " KB");
    block->Inlines().Append(name);
    block->Inlines().Append(size);
    EXPECT_EQ(block->Text(), "name" + std::to_string(i) + " " + std::to_string(i) + " KB");
    ASSERT_EQ(block->Inlines().Size(), 2u);
    EXPECT_EQ(block->Inlines().GetAt(0), name);
    EXPECT_EQ(block->Inlines().GetAt(1), size);
    EXPECT_EQ(name->Owner(), block.get());
    // In the first pass the block is already empty, so Clear reports nothing and only the two
    // appends are heard. Later passes have runs to drop and hear three changes: one for the clear
    // and two for the appends.
    EXPECT_EQ(heard, (std::vector<std::string>(i == 0 ? 2 : 3, "Inlines")));
    for (const auto& run : earlier) EXPECT_EQ(run->Owner(), nullptr) << "a cleared run has no owner";
    // Holding the previous pair keeps the runs alive after the block drops them, so the next pass
    // can check that their owner pointer was reset.
    earlier = {name, size};
  }
  heard.clear();
  // An owned run passes its own text change on to its block, which reports it under the name
  // "Inlines".
  earlier.front()->Text("changed");
  EXPECT_EQ(heard, std::vector<std::string>{"Inlines"});
  // Assigning Text replaces both runs with a single one, and the dropped runs must lose their
  // owner just as they do on Clear.
  block->Text("one");
  EXPECT_EQ(block->Inlines().Size(), 1u);
  EXPECT_EQ(block->Text(), "one");
  for (const auto& run : earlier) EXPECT_EQ(run->Owner(), nullptr);
}

TEST(ElementTreeTest, AnElementHasOneParentAndNoCycle) {
  auto a = std::make_shared<Grid>();
  auto b = std::make_shared<Grid>();
  auto child = std::make_shared<TextBlock>();
  a->Children().Append(child);
  EXPECT_THROW(b->Children().Append(child), std::logic_error);
  b->Children().Append(a);
  // Here b is already the parent of a, so putting b under a would close a loop. The append has to
  // refuse it even though b has no parent of its own.
  EXPECT_THROW(a->Children().Append(b), std::logic_error);
  EXPECT_EQ(child->VisualParent(), a.get());
  // A container that goes away lets its children go.
  b.reset();
  EXPECT_EQ(a->VisualParent(), nullptr);
  a.reset();
  EXPECT_EQ(child->VisualParent(), nullptr);
}

// A stream that answers each read when the test says so.
class SlowStream : public platform::storage::IRandomAccessStream {
 public:
  explicit SlowStream(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  // Takes the next chunk right away but delivers it only when its entry in pending is run. Because
  // the position moves on at the request, overlapping reads would get successive chunks and not
  // the same one twice.
  platform::foundation::IAsyncOperation<std::vector<std::uint8_t>> ReadAsync(std::uint32_t count) override {
    auto [op, completer] = platform::foundation::make_async<std::vector<std::uint8_t>>();
    // Clamped to the bytes that are left. With three bytes and a count of 2 the reads give 2, then
    // 1, then an empty chunk that marks the end.
    const std::size_t n = std::min<std::size_t>(count, bytes_.size() - position_);
    std::vector<std::uint8_t> chunk(bytes_.begin() + position_, bytes_.begin() + position_ + n);
    position_ += n;
    // The lambda is mutable because completing moves the chunk out of it, so an entry is meant to
    // be run once.
    pending.push_back([completer = std::move(completer), chunk = std::move(chunk)]() mutable {
      completer.complete(std::move(chunk));
    });
    // The explicit move is needed because op is a structured binding, which a return statement
    // does not move from by itself.
    return std::move(op);
  }
  void Close() override {}
  std::vector<std::function<void()>> pending;

 private:
  std::vector<std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

TEST(BitmapImageTest, TakesThePictureFromAStreamThatAnswersLater) {
  auto image = std::make_shared<BitmapImage>();
  auto stream = std::make_shared<SlowStream>(std::vector<std::uint8_t>{1, 2, 3});
  int heard = 0;
  // The comparison adds 1 for "Bytes" and 0 for any other property.
  image->SetChangeHook([&](DependencyObject&, std::string_view p) { heard += p == "Bytes"; });
  image->SetSource(stream);
  EXPECT_TRUE(image->Bytes().empty());
  std::weak_ptr<SlowStream> weak = stream;
  stream.reset();
  ASSERT_FALSE(weak.expired()) << "the image holds the stream until it is read";
  // The strong pointer keeps the stream, and with it the pending queue, alive while the loop runs,
  // even if the image lets go of it after the last read.
  auto s = weak.lock();
  while (!s->pending.empty()) {
    // The entry is taken out of the queue before it runs, because completing a read may start the
    // next one and append to the same vector.
    auto next = std::move(s->pending.front());
    s->pending.erase(s->pending.begin());
    next();
  }
  EXPECT_EQ(image->Bytes(), (std::vector<std::uint8_t>{1, 2, 3}));
  // One change is reported for the whole picture, however many reads it took.
  EXPECT_EQ(heard, 1);
}

TEST(ProgressBarTest, TheValueAndTheRangeMayComeInAnyOrder) {
  // Each step sets one property; the bar answers the coerced values.
  struct Step {
    const char* what;
    double set;
    double minimum, maximum, value, fraction;
  };
  ProgressBar bar;
  EXPECT_EQ(bar.Maximum(), 100.0);
  std::vector<std::string> heard;
  bar.SetChangeHook([&](DependencyObject&, std::string_view name) { heard.emplace_back(name); });
  // The bar remembers the value asked for and clamps only what it shows. After Value 30, Maximum
  // 10 shows 10 and Maximum 60 brings back 30, with 30/60 = 0.5 filled. Minimum 40 shows 40, and
  // Minimum 0 gives 30 again. Maximum -5 is raised to the minimum 0, and that empty range answers
  // 0 rather than dividing by zero.
  const Step steps[] = {
      {"Value", 30, 0, 100, 30, 0.3},     {"Maximum", 10, 0, 10, 10, 1.0}, {"Maximum", 60, 0, 60, 30, 0.5},
      {"Minimum", 40, 40, 60, 40, 0.0},   {"Minimum", 0, 0, 60, 30, 0.5},  {"Maximum", -5, 0, 0, 0, 0.0},
      {"Maximum", 120, 0, 120, 30, 0.25}, {"Value", -3, 0, 120, 0, 0.0},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(std::string(s.what) + " " + std::to_string(s.set));
    const std::string name = s.what;
    if (name == "Value") bar.Value(s.set);
    if (name == "Minimum") bar.Minimum(s.set);
    if (name == "Maximum") bar.Maximum(s.set);
    EXPECT_EQ(bar.Minimum(), s.minimum);
    EXPECT_EQ(bar.Maximum(), s.maximum);
    EXPECT_EQ(bar.Value(), s.value);
    EXPECT_DOUBLE_EQ(bar.FilledFraction(), s.fraction);
  }
  // A range change that moves the shown value is also a change of the value.
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "Value"), 8);
}

TEST(ProgressBarTest, TheMarkupBuildsAndBindsOne) {
  auto root = XamlReader::Load(
      R"(<ProgressBar xmlns="http://schemas.microsoft.com/winfx/2006/xaml/presentation" Height="8"
            Minimum="1" Maximum="2.5" Value="2" Foreground="#A0102030" Background="LightGray"/>)");
  auto bar = std::dynamic_pointer_cast<ProgressBar>(root);
  ASSERT_TRUE(bar);
  EXPECT_EQ(bar->Height(), 8.0);
  EXPECT_EQ(bar->Minimum(), 1.0);
  EXPECT_EQ(bar->Maximum(), 2.5);
  EXPECT_EQ(bar->Value(), 2.0);
  // The eight-digit form starts with the alpha byte, A0 here, and ToUint32 keeps it on top. The
  // named LightGray below comes out opaque, with FF in that place.
  EXPECT_EQ(std::dynamic_pointer_cast<SolidColorBrush>(bar->Foreground())->color().ToUint32(), 0xA0102030u);
  EXPECT_EQ(std::dynamic_pointer_cast<SolidColorBrush>(bar->Background())->color().ToUint32(), 0xFFD3D3D3u);
}

}  // namespace
}  // namespace xaml_tests
