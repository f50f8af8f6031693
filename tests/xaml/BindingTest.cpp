/*
 * Checks how a bound property takes, follows and loses the value of its data context. Most tests
 * bind a target, give it a source, change the source and read the target back. A one-way target
 * shows a later change after end_turn() or after a dispatcher's work item returns, while a two-way
 * one shows it at once. TestItem supplies the evidence: name_reads counts reads of the name,
 * Subscribers() tells who still listens, and its log records writes. The check box tests add the
 * way back, from the box to the item, and the order of events around it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/xaml/Border.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/FontWeights.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/Run.h"
#include "platform/xaml/StackPanel.h"
#include "platform/xaml/TextBlock.h"

namespace xaml_tests {
namespace {

using namespace platform::xaml;

class BindingTest : public ::testing::Test {
 protected:
  // Runs before each test, so registering the same types repeatedly in one process has to work. A
  // derived fixture calls it before it makes its own bindings.
  void SetUp() override { RegisterTestTypes(); }
};

TEST_F(BindingTest, TextFollowsTheNotificationsOfItsOwnName) {
  auto item = std::make_shared<TestItem>();
  item->nametext("first");
  auto text = std::make_shared<TextBlock>();
  text->SetBinding("Text", Binding("nametext"));
  EXPECT_EQ(text->Text(), "") << "no data context yet";

  text->DataContext(item);
  EXPECT_EQ(text->Text(), "first");

  // Two changes in one turn cost a single read of the final value: the target goes from "first" to
  // "third", and the count rises by one, not two.
  item->nametext("second");
  item->nametext("third");
  EXPECT_EQ(text->Text(), "first") << "a one-way target is set when the UI thread's turn ends";
  const int before_idle = item->name_reads;
  platform::foundation::end_turn();
  EXPECT_EQ(text->Text(), "third");
  EXPECT_EQ(item->name_reads, before_idle + 1) << "once for the turn's changes";

  const int reads = item->name_reads;
  item->raise("detailssize");
  EXPECT_EQ(item->name_reads, reads) << "another property's change does not re-read the name";
  // Only a rise is required here, not an exact count, since an empty name may refresh more than
  // this one binding.
  item->raise("");
  platform::foundation::end_turn();
  EXPECT_GT(item->name_reads, reads) << "an empty name means every property changed";
}

// One-way targets are set once per turn of the UI thread; a two-way one at once, since its target's
// events (Checked, Unchecked) reach the page's handlers at the source's change.
TEST_F(BindingTest, OneWayTargetsWaitForTheTurnsEndAndTwoWayOnesDoNot) {
  platform::foundation::ServicesGuard services;
  auto ui = std::make_shared<platform::foundation::ManualDispatcher>();
  // The dispatcher is in place before the first binding is made, so the turn's end is that of the
  // work items run by this test.
  services.set<platform::foundation::IDispatcher>(ui);
  auto item = std::make_shared<TestItem>();
  item->nametext("a");
  auto text = std::make_shared<TextBlock>();
  text->SetBinding("Text", Binding("nametext"));
  auto box = std::make_shared<CheckBox>();
  box->SetBinding("IsChecked", Binding("checkboxchecked", BindingMode::TwoWay));
  int checked_events = 0;
  box->Checked([&](const auto&, const auto&) { ++checked_events; });
  text->DataContext(item);
  box->DataContext(item);
  EXPECT_EQ(item->Subscribers(), 1u) << "the bindings of one source share one subscription";

  // post() only queues the work. The body runs inside run_one() below, which is why the read count
  // can be taken after this call and still precede both name changes.
  ui->post([&] {
    item->nametext("b");
    item->checkboxchecked(true);
    EXPECT_EQ(box->IsChecked(), true) << "two-way: at once";
    EXPECT_EQ(checked_events, 1);
    EXPECT_EQ(text->Text(), "a") << "one-way: not inside the turn";
    item->nametext("c");
  });
  const int reads = item->name_reads;
  ui->run_one();
  EXPECT_EQ(text->Text(), "c") << "set when the work that changed it returned";
  EXPECT_EQ(item->name_reads, reads + 1);

  // A row let go of with a change not yet set keeps the value it heard last, and follows no more.
  item->nametext("d");
  // Detaching applies the waiting "d" without an end_turn(). The box still uses the shared
  // subscription, so the count is checked for zero only after the box has detached as well.
  text->DetachBindings();
  EXPECT_EQ(text->Text(), "d");
  box->DetachBindings();
  EXPECT_EQ(item->Subscribers(), 0u);
  item->nametext("e");
  platform::foundation::end_turn();
  EXPECT_EQ(text->Text(), "d");
}

// A name read from a buffer is told by its text: one buffer may carry several names in turn.
TEST_F(BindingTest, ANameFromABufferIsToldByItsText) {
  auto item = std::make_shared<TestItem>();
  item->nametext("a");
  auto text = std::make_shared<TextBlock>();
  text->SetBinding("Text", Binding("nametext"));
  text->DataContext(item);
  // The buffer's address stays the same through all three notifications while its text changes. A
  // match remembered by address would miss "nametext" in the second and wrongly re-read the name
  // in the third.
  char name[16] = "fontweight";
  item->raise_at(name);
  platform::foundation::end_turn();
  const int reads = item->name_reads;
  std::snprintf(name, sizeof name, "%s", "nametext");
  item->raise_at(name);
  platform::foundation::end_turn();
  EXPECT_EQ(item->name_reads, reads + 1);
  std::snprintf(name, sizeof name, "%s", "detailssize");
  item->raise_at(name);
  platform::foundation::end_turn();
  EXPECT_EQ(item->name_reads, reads + 1);
}

TEST_F(BindingTest, DataContextIsInheritedAndFollowsTheTree) {
  auto first = std::make_shared<TestItem>();
  first->nametext("first");
  auto second = std::make_shared<TestItem>();
  second->nametext("second");

  auto outer = std::make_shared<Grid>();
  auto inner = std::make_shared<StackPanel>();
  auto text = std::make_shared<TextBlock>();
  text->SetBinding("Text", Binding("nametext"));
  inner->Children().Append(text);

  // The context is set before the subtree joins, so the text two levels down must receive it from
  // the Append, without a notification of its own.
  outer->DataContext(first);
  outer->Children().Append(inner);
  EXPECT_EQ(text->DataContext(), first);
  EXPECT_EQ(text->Text(), "first") << "joining a tree brings its data context";

  inner->DataContext(second);
  EXPECT_EQ(text->Text(), "second") << "the nearest data context wins";
  // Setting the outer context again must not push it past the inner panel, which has a context of
  // its own.
  outer->DataContext(first);
  first->nametext("changed");
  EXPECT_EQ(text->Text(), "second");

  // Clearing falls back to the outer context and reads its current value at once, including the
  // change made while the text was following the other item.
  inner->ClearDataContext();
  EXPECT_EQ(text->Text(), "changed");

  outer->Children().RemoveAt(0);
  EXPECT_EQ(text->Text(), "") << "leaving the tree loses the inherited context";
  // The text block was the only element bound to this item, so one subscription left behind would
  // show here.
  EXPECT_EQ(first->Subscribers(), 0u) << "and the binding stops following the old source";
}

TEST_F(BindingTest, AMissingPropertyGivesTheEmptyValue) {
  auto item = std::make_shared<TestItem>();
  auto text = std::make_shared<TextBlock>();
  // Both targets start with a value that differs from the empty one, so the checks prove that the
  // binding replaced it and did not merely leave a default alone.
  text->Text("markup text");
  auto image = std::make_shared<Image>();
  image->Width(10);

  text->SetBinding("Text", Binding("nosuchproperty"));
  image->SetBinding("Width", Binding("nosuchproperty"));
  text->DataContext(item);
  image->DataContext(item);
  EXPECT_EQ(text->Text(), "");
  // NaN does not compare equal to itself, so Auto has to be tested with isnan.
  EXPECT_TRUE(std::isnan(image->Width())) << "a width without a value is Auto";

  // An object the type information does not know at all, and a path through a missing link.
  auto unknown = std::make_shared<platform::foundation::Object>();
  text->DataContext(unknown);
  EXPECT_EQ(text->Text(), "");
  // Replaces the earlier binding on the same property. The first link yields a string, which has
  // no property to follow further, and the result is the empty value instead of an exception.
  text->SetBinding("Text", Binding("nametext.deeper"));
  text->DataContext(item);
  EXPECT_EQ(text->Text(), "");
}

TEST_F(BindingTest, EachNewSourceIsReadThroughItsOwnType) {
  auto item = std::make_shared<TestItem>();
  item->nametext("first");
  auto other = std::make_shared<TestItem>();
  other->nametext("other");
  auto unknown = std::make_shared<platform::foundation::Object>();
  auto text = std::make_shared<TextBlock>();
  text->SetBinding("Text", Binding("nametext"));

  // The order unknown, known, unknown, known makes a property lookup kept from the previous source
  // visible, in either direction. Both known sources have the same type, so the last step also
  // proves that the object is exchanged and not just its type.
  text->DataContext(unknown);
  EXPECT_EQ(text->Text(), "");
  text->DataContext(item);
  EXPECT_EQ(text->Text(), "first") << "a source the type information knows after one it does not";
  text->DataContext(unknown);
  EXPECT_EQ(text->Text(), "") << "and back";
  text->DataContext(other);
  other->nametext("changed");
  platform::foundation::end_turn();
  EXPECT_EQ(text->Text(), "changed");
  item->nametext("not followed");
  platform::foundation::end_turn();
  EXPECT_EQ(text->Text(), "changed");
}

TEST_F(BindingTest, ValuesConvertAsTheTargetPropertyNeeds) {
  auto item = std::make_shared<TestItem>();
  item->fontweight("Bold");
  item->detailssize(200);
  auto text = std::make_shared<TextBlock>();
  // Each target needs a different kind of value: a weight from the text "Bold", a double from the
  // number 200, a brush from a colour, and a visibility as it is.
  text->SetBinding("FontWeight", Binding("fontweight"));
  text->SetBinding("FontSize", Binding("detailssize"));
  text->SetBinding("Foreground", Binding("bordercolor"));
  text->SetBinding("Visibility", Binding("checkboxvisibility"));
  auto image = std::make_shared<Image>();
  image->SetBinding("Height", Binding("detailssize"));
  text->DataContext(item);
  image->DataContext(item);

  EXPECT_EQ(text->FontWeight(), FontWeights::Bold());
  EXPECT_EQ(text->FontSize(), 200.0);
  EXPECT_EQ(image->Height(), 200.0);
  auto brush = std::dynamic_pointer_cast<SolidColorBrush>(text->Foreground());
  ASSERT_TRUE(brush);
  // The test never sets bordercolor, so this is the item's initial colour, opaque with EE in each
  // of the other three channels.
  EXPECT_EQ(brush->color().ToUint32(), 0xFFEEEEEEu);

  item->checkboxvisibility(Visibility::Collapsed);
  platform::foundation::end_turn();
  EXPECT_EQ(text->Visibility(), Visibility::Collapsed);

  // A value that does not convert leaves the property at its empty value, as a failed binding does.
  item->fontweight("heavy-ish");
  platform::foundation::end_turn();
  // The failed conversion does not keep the earlier Bold, and it does not end the binding either:
  // the next convertible value is applied as usual.
  EXPECT_EQ(text->FontWeight(), FontWeights::Normal());
  item->fontweight("SemiBold");
  platform::foundation::end_turn();
  EXPECT_EQ(text->FontWeight(), FontWeights::SemiBold());
}

TEST_F(BindingTest, BindingAPropertyTheTargetLacksIsRefused) {
  auto text = std::make_shared<TextBlock>();
  // The refusal comes from SetBinding itself, before any data context exists, so a wrong target
  // name does not wait for a source. An existing member that is not a bindable property, such as
  // the Loaded event, is refused the same way.
  EXPECT_THROW(text->SetBinding("NoSuchProperty", Binding("nametext")), std::invalid_argument);
  EXPECT_THROW(text->SetBinding("Loaded", Binding("nametext")), std::invalid_argument);
}

// The row's check box: the item's mark is written before Checked or Unchecked reaches any handler, and
// a change of the mark by code ticks the box and raises the events.
class TwoWayCheckBoxTest : public BindingTest {
 protected:
  void SetUp() override {
    BindingTest::SetUp();
    // The binding comes first, then the handlers, then the data context. With the handlers already
    // listening, any event raised while the box takes its first value would be recorded.
    box->SetBinding("IsChecked", Binding("checkboxchecked", BindingMode::TwoWay));
    box->Checked([this](const ObjectPtr& sender, const RoutedEventArgs&) {
      EXPECT_EQ(sender, box);
      // The mark is read from the item while the handler runs, so each recorded text tells whether
      // the write-back had already happened.
      events.push_back("Checked item=" + mark());
    });
    box->Unchecked(
        [this](const ObjectPtr&, const RoutedEventArgs&) { events.push_back("Unchecked item=" + mark()); });
    box->Click(
        [this](const ObjectPtr&, const RoutedEventArgs&) { events.push_back("Click item=" + mark()); });
    box->DataContext(item);
  }
  std::string mark() const {
    // The mark is optional: an item without a value gives "none", distinct from false.
    auto v = item->checkboxchecked();
    return v ? (*v ? "true" : "false") : "none";
  }

  TestItemPtr item = std::make_shared<TestItem>();
  CheckBoxPtr box = std::make_shared<CheckBox>();
  std::vector<std::string> events;
};

TEST_F(TwoWayCheckBoxTest, AClickWritesTheItemBeforeAnyHandlerRuns) {
  EXPECT_EQ(box->IsChecked(), false);
  EXPECT_TRUE(events.empty()) << "taking the item's unticked state raises nothing";

  box->PerformClick();
  EXPECT_EQ(item->checkboxchecked(), true);
  EXPECT_EQ(events, (std::vector<std::string>{"Checked item=true", "Click item=true"}));

  box->PerformClick();
  EXPECT_EQ(item->checkboxchecked(), false);
  EXPECT_EQ(events.back(), "Click item=false");
  // The first click left two entries, so index 2 is the first event of the second click, ahead of
  // its Click.
  EXPECT_EQ(events[2], "Unchecked item=false");
}

TEST_F(TwoWayCheckBoxTest, ACodeChangeOfTheMarkTicksTheBoxAndRaisesTheEvents) {
  // No end_turn() is needed, as the two-way target follows at once. The expected list has no
  // Click, because a change by code is not a click.
  item->checkboxchecked(true);
  EXPECT_EQ(box->IsChecked(), true);
  item->checkboxchecked(false);
  EXPECT_EQ(box->IsChecked(), false);
  EXPECT_EQ(events, (std::vector<std::string>{"Checked item=true", "Unchecked item=false"}));

  // Setting the value already held raises again on the item but changes nothing on the box.
  item->checkboxchecked(false);
  EXPECT_EQ(events.size(), 2u);
  // The write-back of a click is not echoed back into a second write.
  item->log.clear();
  box->IsChecked(true);
  EXPECT_EQ(std::count(item->log.begin(), item->log.end(), "write checkboxchecked=true"), 1);
}

TEST_F(TwoWayCheckBoxTest, AOneWayBindingDoesNotWriteBack) {
  auto other = std::make_shared<CheckBox>();
  // Without a mode the binding is one-way: the click ticks this box but leaves the item's mark
  // false, and the two may differ from then on.
  other->SetBinding("IsChecked", Binding("checkboxchecked"));
  other->DataContext(item);
  other->PerformClick();
  EXPECT_EQ(other->IsChecked(), true);
  EXPECT_EQ(item->checkboxchecked(), false);
}

TEST_F(BindingTest, TheChangeHookHearsEachRealChangeAfterTheWriteBack) {
  auto item = std::make_shared<TestItem>();
  auto box = std::make_shared<CheckBox>();
  box->SetBinding("IsChecked", Binding("checkboxchecked", BindingMode::TwoWay));
  box->DataContext(item);
  std::vector<std::string> heard;
  box->SetChangeHook([&](DependencyObject& sender, std::string_view property) {
    EXPECT_EQ(&sender, box.get());
    // The name arrives as a view, so it is copied into a string before it is kept. The item is
    // read inside the hook, which shows that the write-back came first.
    heard.push_back(std::string(property) + (item->checkboxchecked() == true ? " item=true" : " item=false"));
  });
  box->Visibility(Visibility::Collapsed);
  // The same value again is no change, so four calls give three entries. The attached property is
  // reported with its owner's name, as Grid.Row.
  box->Visibility(Visibility::Collapsed);
  box->IsChecked(true);
  Grid::SetRow(box, 2);
  EXPECT_EQ(heard,
            (std::vector<std::string>{"Visibility item=false", "IsChecked item=true", "Grid.Row item=true"}));

  // A part without a hook of its own reaches its owner's.
  auto block = std::make_shared<TextBlock>();
  auto run = std::make_shared<platform::xaml::Run>();
  block->Inlines().Append(run);
  std::vector<std::string> block_heard;
  // The hook is set after the Append, so joining the run is not in the list. The two entries are
  // the run's text and weight, both reported under the owner's property Inlines and not under
  // their own names.
  block->SetChangeHook([&](DependencyObject&, std::string_view p) { block_heard.emplace_back(p); });
  run->Text("x");
  run->FontWeight(FontWeights::Bold());
  EXPECT_EQ(block_heard, (std::vector<std::string>{"Inlines", "Inlines"}));
}

}  // namespace
}  // namespace xaml_tests
