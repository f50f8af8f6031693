/*
 * Checks how a list keeps its rows in step with its items: which rows exist, which item each one
 * shows, and when a row is built, kept or reused. The fixture binds a list to an observable item
 * list and counts template runs in built, so a test can tell a reused row from a new one. Rows are
 * due only inside the viewport. Without a UI dispatcher they are built when they are first read,
 * and with one a queued layout pass builds them. A long random run compares the list with a simple
 * reference model, and the remaining tests cover the visual tree, scrolling, clicks and the choice
 * of items source.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "TestTypes.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/Services.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/ScrollViewer.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/VisualTreeHelper.h"

namespace xaml_tests {
namespace {

using namespace platform::xaml;
using platform::foundation::CollectionChange;

// The page's search for the list's scroll viewer: depth first, pre-order.
ScrollViewerPtr GetScrollViewer(const DependencyObjectPtr& e) {
  // The element itself is tried before its children, so the search can start at the scroll viewer
  // or at any element above it.
  if (auto s = std::dynamic_pointer_cast<ScrollViewer>(e)) return s;
  for (std::int32_t c = 0; c < VisualTreeHelper::GetChildrenCount(e); ++c)
    if (auto r = GetScrollViewer(VisualTreeHelper::GetChild(e, c))) return r;
  // Reached when the whole subtree holds no scroll viewer. The null result lets the caller's loop
  // go on with the next sibling.
  return nullptr;
}

class ListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // A row: a grid with a text bound to the name and a two-way check box.
    list->ItemTemplate(std::make_shared<DataTemplate>([this]() -> UIElementPtr {
      // Counts template runs, not items shown. The lambda captures the fixture, so the count is
      // reachable for as long as the fixture owns the list.
      ++built;
      auto grid = std::make_shared<Grid>();
      auto text = std::make_shared<TextBlock>();
      text->SetBinding("Text", Binding("nametext"));
      auto box = std::make_shared<CheckBox>();
      box->SetBinding("IsChecked", Binding("checkboxchecked", BindingMode::TwoWay));
      // The order matters: Rows reads the text at child 0, and the tests reach for the check box
      // at child 1.
      grid->Children().Append(text);
      grid->Children().Append(box);
      return grid;
    }));
    list->ItemsSource(items);
  }

  TestItemPtr Item(const std::string& name) {
    auto item = std::make_shared<TestItem>();
    item->nametext(name);
    return item;
  }

  // The row texts in item order, "-" for a row that is not realised; checks each row's data context.
  std::vector<std::string> Rows() {
    std::vector<std::string> texts;
    for (std::uint32_t i = 0; i < list->Items().Size(); ++i) {
      // Asking for a container is also what gets a due row built when no dispatcher is installed,
      // so calling this helper can raise built. Outside the viewport the answer is null.
      auto row = list->ContainerFromIndex(i);
      if (!row) {
        texts.push_back("-");
        continue;
      }
      EXPECT_EQ(row->DataContext(), list->Items().GetAt(i)) << "row " << i;
      auto grid = std::dynamic_pointer_cast<Grid>(row->Content());
      texts.push_back(std::dynamic_pointer_cast<TextBlock>(grid->Children().GetAt(0))->Text());
    }
    return texts;
  }

  std::shared_ptr<TestItemList> items = std::make_shared<TestItemList>();
  ListViewPtr list = std::make_shared<ListView>();
  int built = 0;
};

TEST_F(ListViewTest, FollowsTheItemsSourceChangeByChange) {
  std::vector<CollectionChange> seen;
  list->ItemsChanged([&](ItemsControl&, const platform::foundation::VectorChangedEventArgs& e) {
    seen.push_back(e.CollectionChange);
  });
  // The two appends and the insert at 0 give c, a, b.
  items->Append(Item("a"));
  items->Append(Item("b"));
  items->InsertAt(0, Item("c"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"c", "a", "b"}));
  EXPECT_EQ(list->Items().Size(), 3u);
  EXPECT_EQ(built, 3);

  // Move takes the item out first and then inserts it at the target index of the shortened list,
  // so c, a, b becomes a, b, c.
  items->Move(0, 2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(built, 3) << "a moved item keeps its row";

  // Removing b leaves its row spare, and that spare row is part of why built is still 3 at the end
  // of the test.
  items->RemoveAt(1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "c"}));

  items->SetAt(0, Item("d"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"d", "c"}));
  EXPECT_EQ(built, 3) << "a replaced item takes over the row";

  items->Clear();
  EXPECT_EQ(list->Items().Size(), 0u);
  EXPECT_TRUE(list->RealizedContainers().empty());

  items->Append(Item("e"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"e"}));
  EXPECT_EQ(built, 3) << "a row let go of serves the next item";
  // Eight calls changed the source, and each is heard once: three insertions at indexes 0 to 2,
  // the move at 3, the removal, the replacement, the Clear as a Reset at 6, and the last append.
  EXPECT_EQ(seen.size(), 8u);
  EXPECT_EQ(seen[3], CollectionChange::ItemMoved);
  EXPECT_EQ(seen[6], CollectionChange::Reset);
}

TEST_F(ListViewTest, RowsFollowTheirItemsAndWriteBackTheirMarks) {
  auto a = Item("a");
  items->Append(a);
  auto row = list->ContainerFromIndex(0);
  auto grid = std::dynamic_pointer_cast<Grid>(row->Content());
  auto box = std::dynamic_pointer_cast<CheckBox>(grid->Children().GetAt(1));
  a->nametext("renamed");
  // A change of the item reaches the bound text only at the end of the turn, so without this call
  // the row would still be read with its old name.
  platform::foundation::end_turn();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"renamed"}));
  // The opposite direction needs no end_turn: the click toggles the box and the two-way binding
  // writes to the item at once.
  box->PerformClick();
  EXPECT_EQ(a->checkboxchecked(), true);

  items->RemoveAt(0);
  EXPECT_EQ(a->Subscribers(), 0u) << "a dropped row stops following its item";
}

// A spare row that takes an item (another one, or the one it showed before) follows that item alone.
TEST_F(ListViewTest, ASpareRowFollowsTheItemItTakes) {
  auto a = Item("a");
  auto b = Item("b");
  items->Append(a);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
  const auto first_row = list->ContainerFromIndex(0);

  // An empty viewport lets go of the row, and its bindings must stop listening to the item.
  list->SetViewport(0, 0);
  EXPECT_EQ(a->Subscribers(), 0u);
  // Nobody follows the item at this point, so the new name reaches the row only if taking the item
  // reads it afresh. Skipping the binding because the item is the same as before would leave "a"
  // on show.
  a->nametext("a2");
  list->SetViewport(0, ListView::AllRows);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a2"})) << "the same item again";
  EXPECT_EQ(list->ContainerFromIndex(0), first_row);
  EXPECT_EQ(a->Subscribers(), 1u);

  // The source goes from a to b, to empty, to a, and finally to b, a. The first row is passed
  // around and only one more is needed, as two items are shown at the same time, so built ends at
  // 2.
  items->SetAt(0, b);
  items->RemoveAt(0);
  items->Append(a);
  items->InsertAt(0, b);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b", "a2"}));
  EXPECT_EQ(built, 2);
  a->nametext("a3");
  b->nametext("b2");
  platform::foundation::end_turn();
  EXPECT_EQ(Rows(), (std::vector<std::string>{"b2", "a3"}));
  // Exactly one subscription each: a row that had kept listening to an earlier item would show up
  // here as a second one.
  EXPECT_EQ(a->Subscribers(), 1u);
  EXPECT_EQ(b->Subscribers(), 1u);
}

TEST_F(ListViewTest, RealisesOnlyTheViewport) {
  for (const char* n : {"a", "b", "c", "d"}) items->Append(Item(n));
  // The viewport is a first index and a count, so (1, 2) covers positions 1 and 2.
  list->SetViewport(1, 2);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"-", "b", "c", "-"}));
  EXPECT_EQ(list->RealizedContainers().size(), 2u);

  EXPECT_EQ(built, 2) << "rows that were never read nor laid out were never built";

  items->InsertAt(0, Item("z"));  // shifts b out of the window and a into it
  // Positions 1 and 2 held b and c, and now hold a and b. The row of b stays with it as it moves
  // from 1 to 2, c loses its row, and a needs one, which takes built from 2 to 3.
  EXPECT_EQ(Rows(), (std::vector<std::string>{"-", "a", "b", "-", "-"}));
  EXPECT_EQ(built, 3) << "only the item that entered the window got a new row";

  list->SetViewport(0, 0);
  EXPECT_TRUE(list->RealizedContainers().empty());
  list->SetViewport(0, ListView::AllRows);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"z", "a", "b", "c", "d"}));
}

// The list keeps rows only for its viewport; it must end every change with
// the rows that realising the viewport over all items would leave: a row for
// each item in the viewport, the same row while the item stays in it, and a
// row only for an item that enters it (a new one, or one let go of earlier).
TEST_F(ListViewTest, AViewportFollowsRandomChangesAsAPassOverAllRowsWould) {
  // The model the list is compared with: one row number per item, renumbered by a plain pass over
  // all items. An item that leaves the viewport loses its number, and gets a fresh one if it comes
  // back.
  struct Reference {
    std::vector<int> rows;  // per item: a row number, or -1
    std::uint32_t first = 0;
    std::uint32_t count = ListView::AllRows;
    int next = 0;
    void realize() {
      for (std::uint32_t i = 0; i < rows.size(); ++i) {
        // Testing i >= first beforehand keeps the unsigned subtraction from wrapping, and
        // comparing the difference avoids the sum first + count, which could wrap for a huge
        // count. With first 1 and count 2, index 2 is in (1 < 2) and index 3 is out (2 < 2 fails).
        const bool in = i >= first && i - first < count;
        if (in && rows[i] < 0) rows[i] = next++;
        if (!in) rows[i] = -1;
      }
    }
  } ref;
  // Ties a row number of the model to the container first seen for it. Holding the pointers also
  // keeps those containers alive, so an address cannot be reused by a different row.
  std::map<int, ListViewItemPtr> rowOf;
  // The seed is fixed, so a failing step number names the same change in each run.
  std::mt19937 rng(11);
  // n must not be 0, since the remainder would be undefined. An empty list is therefore sent to
  // the insert branch, which picks from n + 1 places.
  auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(rng() % n); };
  int names = 0;
  for (int step = 0; step < 3000; ++step) {
    const std::uint32_t n = items->Size();
    const std::uint32_t op = pick(10);
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op));
    // Of the ten operations, 0 to 3 insert, 4 and 5 remove, 6 and 7 move, 8 changes the viewport
    // and 9 replaces an item. Operations 0 and 6 use the top of the list, where a change shifts
    // everything below it.
    if (op < 4 || n == 0) {
      const std::uint32_t at = op == 0 ? 0 : pick(n + 1);
      items->InsertAt(at, Item("i" + std::to_string(names++)));
      ref.rows.insert(ref.rows.begin() + at, -1);
    } else if (op < 6) {
      const std::uint32_t at = pick(n);
      items->RemoveAt(at);
      ref.rows.erase(ref.rows.begin() + at);
    } else if (op < 8) {
      const std::uint32_t from = op == 6 ? 0 : pick(n);
      const std::uint32_t to = pick(n);
      items->Move(from, to);
      // The number travels with the item, using the same take-out-then-insert order as Move.
      const int moving = ref.rows[from];
      ref.rows.erase(ref.rows.begin() + from);
      ref.rows.insert(ref.rows.begin() + to, moving);
    } else if (op == 8) {
      ref.first = pick(6);
      // One time in eight the viewport has no limit. Otherwise it holds 0 to 6 rows, so empty
      // viewports occur, as do ones that begin behind the last item.
      ref.count = pick(8) == 0 ? ListView::AllRows : pick(7);
      list->SetViewport(ref.first, ref.count);
    } else if (n > 0) {
      const std::uint32_t at = pick(n);
      // The model is left alone on purpose: a replacing item takes over the row at its position,
      // so the row number must not change.
      items->SetAt(at, Item("s" + std::to_string(names++)));
    }
    ref.realize();
    ASSERT_EQ(list->Items().Size(), ref.rows.size());
    std::size_t realised = 0;
    std::set<ListViewItemPtr> distinct;
    for (std::uint32_t i = 0; i < ref.rows.size(); ++i) {
      auto row = list->ContainerFromIndex(i);
      // Stops the test at the first mismatch, since later steps would only repeat it.
      ASSERT_EQ(row != nullptr, ref.rows[i] >= 0) << "position " << i;
      if (!row) continue;
      ++realised;
      distinct.insert(row);
      EXPECT_EQ(row->DataContext(), list->Items().GetAt(i)) << "position " << i;
      // The first sight of a number records its container. From then on the same number must lead
      // to the same container, wherever the item has moved to.
      auto [known, added] = rowOf.emplace(ref.rows[i], row);
      if (!added) {
        EXPECT_EQ(known->second, row) << "the row stays with its item, position " << i;
      }
    }
    EXPECT_EQ(distinct.size(), realised) << "no row serves two items";
    EXPECT_EQ(list->RealizedContainers().size(), realised);
    // The model counts one row per entry into the viewport. The list may create fewer because it
    // reuses spare ones, but never more.
    ASSERT_LE(list->ContainersCreated(), static_cast<std::uint64_t>(ref.next));
  }
  EXPECT_EQ(built, static_cast<int>(list->ContainersCreated()));
  EXPECT_LT(built, ref.next) << "rows let go of served later items";
}

// With a UI dispatcher, the rows of a run of changes are built by one layout
// pass after it: an item that comes into the viewport and leaves it again
// costs no row, and a row pushed out and brought back is the same row.
TEST_F(ListViewTest, TheLayoutPassBuildsTheRowsOnceTheChangesHaveSettled) {
  platform::foundation::ServicesGuard services;
  auto ui = std::make_shared<platform::foundation::ManualDispatcher>();
  // The list was already created in SetUp, so it has to look for the dispatcher when a change
  // happens and not once at construction.
  services.set<platform::foundation::IDispatcher>(ui);
  auto checkBox = [](const ListViewItemPtr& row) {
    return std::dynamic_pointer_cast<CheckBox>(
        std::dynamic_pointer_cast<Grid>(row->Content())->Children().GetAt(1));
  };
  list->SetViewport(0, 3);
  for (const char* n : {"a", "b", "c", "d"}) items->Append(Item(n));
  EXPECT_EQ(built, 0) << "nothing is built inside the page's code";
  EXPECT_EQ(ui->pending(), 1u) << "one pass for the whole run of changes";
  ui->run_until_idle();
  EXPECT_EQ(built, 3);
  // The row and the item are held so that later checks can compare identities after the changes.
  const auto rowC = list->ContainerFromIndex(2);
  auto c = items->GetAt(2);

  // A new item enters at the top and sinks to the bottom, as a scan's file
  // does: c is pushed out and comes back.
  for (int i = 0; i < 20; ++i) {
    // The insertion pushes c from index 2 to 3, just outside the viewport of three, and the move
    // to the end brings it back to 2. After 20 rounds the list is a, b, c, d and n0 to n19: 24
    // items, three of them with rows.
    items->InsertAt(0, Item("n" + std::to_string(i)));
    items->Move(0, items->Size() - 1);
  }
  ui->run_until_idle();
  EXPECT_EQ(built, 3) << "an item that passes through the viewport costs no row";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a", "b", "c", "-", "-", "-", "-", "-", "-", "-", "-", "-",
                                              "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-", "-"}));
  EXPECT_EQ(list->ContainerFromIndex(2), rowC) << "c keeps its row";
  checkBox(rowC)->PerformClick();
  EXPECT_EQ(std::static_pointer_cast<TestItem>(c)->checkboxchecked(), true)
      << "the kept row writes to its own item";

  // An item inserted in the viewport is shown as it is once the pass runs.
  auto late = Item("early");
  // The list now starts a, early, b, with c pushed out to index 3. The rename on the next line
  // comes before the pass, so the row built there must already read "late".
  items->InsertAt(1, late);
  late->nametext("late");
  ui->run_until_idle();
  EXPECT_EQ(built, 4);
  EXPECT_EQ(list->ContainerFromIndex(1)->DataContext(), late);
  EXPECT_EQ(Rows()[1], "late");
  EXPECT_EQ(std::static_pointer_cast<TestItem>(c)->Subscribers(), 0u) << "c's row went with the pass";

  // A list that goes before its pass leaves nothing behind.
  items->InsertAt(0, Item("x"));
  EXPECT_EQ(ui->pending(), 1u);
  // The queued pass still runs and is counted, but it must neither keep the list alive nor touch
  // it once it is gone.
  list.reset();
  EXPECT_EQ(ui->run_until_idle(), 1u);
}

TEST_F(ListViewTest, APresenterBuildsAndBindsItsOwnRows) {
  // With an empty viewport the list makes no rows of its own, so whatever is built or realised
  // below comes from the explicit calls.
  list->SetViewport(0, 0);
  items->Append(Item("a"));
  items->Append(Item("b"));
  // Creating runs the template once without an item. The item is given by PrepareContainer, which
  // can be called again to rebind the same row and then still counts it as one realised container.
  auto row = list->CreateContainer();
  EXPECT_EQ(built, 1);
  list->PrepareContainer(row, 1);
  EXPECT_EQ(row->DataContext(), items->GetAt(1));
  list->PrepareContainer(row, 0);
  EXPECT_EQ(row->DataContext(), items->GetAt(0));
  EXPECT_EQ(list->RealizedContainers().size(), 1u);
  list->ReleaseContainer(row);
  EXPECT_TRUE(list->RealizedContainers().empty());
  // The two items have indexes 0 and 1, so 2 is the first one out of range.
  EXPECT_THROW(list->PrepareContainer(row, 2), std::out_of_range);
}

TEST_F(ListViewTest, TheVisualTreeHoldsTheScrollViewerAndTheRows) {
  items->Append(Item("a"));
  items->Append(Item("b"));
  // The tree under the list is one scroll viewer, inside it one panel, and in the panel one child
  // per realised row.
  ASSERT_EQ(VisualTreeHelper::GetChildrenCount(list), 1);
  auto viewer = GetScrollViewer(list);
  ASSERT_TRUE(viewer);
  EXPECT_EQ(viewer, list->ScrollHost());
  EXPECT_EQ(VisualTreeHelper::GetParent(viewer), list);
  auto panel = VisualTreeHelper::GetChild(viewer, 0);
  ASSERT_EQ(VisualTreeHelper::GetChildrenCount(panel), 2);
  EXPECT_EQ(VisualTreeHelper::GetChild(panel, 1), list->ContainerFromIndex(1));
  EXPECT_THROW(VisualTreeHelper::GetChild(panel, 2), std::out_of_range);
  EXPECT_THROW(VisualTreeHelper::GetChild(panel, -1), std::out_of_range);

  // The search is found from further up too, and an element without one gives none.
  auto outer = std::make_shared<Grid>();
  outer->Children().Append(std::make_shared<TextBlock>());
  outer->Children().Append(list);
  EXPECT_EQ(GetScrollViewer(outer), viewer);
  EXPECT_EQ(GetScrollViewer(std::make_shared<TextBlock>()), nullptr);
}

TEST_F(ListViewTest, ScrollIntoViewOfTheFirstItemBringsTheOffsetToZero) {
  for (const char* n : {"a", "b", "c", "d", "e"}) items->Append(Item(n));
  auto viewer = list->ScrollHost();
  viewer->SetVerticalOffset(300);
  EXPECT_EQ(viewer->VerticalOffset(), 300.0);
  list->ScrollIntoView(list->Items().GetAt(0), ScrollIntoViewAlignment::Leading);
  EXPECT_EQ(viewer->VerticalOffset(), 0.0);
  // Leading alignment puts the item at the top, so index 3 gives an offset of three row heights.
  list->ScrollIntoView(items->GetAt(3), ScrollIntoViewAlignment::Leading);
  EXPECT_EQ(viewer->VerticalOffset(), 3 * list->RowHeight());
  ASSERT_TRUE(list->LastScrollIntoView());
  EXPECT_EQ(list->LastScrollIntoView()->first, 3u);
  // An unknown item is ignored: the offset stays where the previous call left it. A negative
  // offset, tried next, is clamped to 0.
  list->ScrollIntoView(Item("not in the list"), ScrollIntoViewAlignment::Leading);
  EXPECT_EQ(viewer->VerticalOffset(), 3 * list->RowHeight());
  viewer->SetVerticalOffset(-20);
  EXPECT_EQ(viewer->VerticalOffset(), 0.0);
}

TEST_F(ListViewTest, ItemClicksCarryTheItemOnlyWhenEnabled) {
  items->Append(Item("a"));
  items->Append(Item("b"));
  std::vector<ObjectPtr> clicked;
  list->ItemClick([&](const ObjectPtr& sender, const ItemClickEventArgs& e) {
    EXPECT_EQ(sender, list);
    clicked.push_back(e.ClickedItem());
  });
  // While clicks are disabled the call answers false and raises nothing, which the single entry in
  // clicked confirms later.
  EXPECT_FALSE(list->PerformItemClick(1));
  list->IsItemClickEnabled(true);
  EXPECT_TRUE(list->PerformItemClick(1));
  ASSERT_EQ(clicked.size(), 1u);
  EXPECT_EQ(clicked[0], items->GetAt(1));
  EXPECT_THROW(list->PerformItemClick(2), std::out_of_range);
}

TEST_F(ListViewTest, AnItemsSourceThatIsNotAListGivesNoItems) {
  items->Append(Item("a"));
  // An object that is not a list counts as an empty source: no error is raised, and the rows of
  // the earlier source are dropped.
  list->ItemsSource(std::make_shared<TestItem>());
  EXPECT_EQ(list->Items().Size(), 0u);
  EXPECT_TRUE(list->RealizedContainers().empty());
  // Without a source the list's own Items collection can be written to. Once a source is set
  // again, the source decides the contents: a direct append throws, and the "own" item is no
  // longer shown.
  list->ItemsSource(nullptr);
  list->Items().Append(Item("own"));
  EXPECT_EQ(Rows(), (std::vector<std::string>{"own"}));
  list->ItemsSource(items);
  EXPECT_THROW(list->Items().Append(Item("x")), std::logic_error);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a"}));
}

}  // namespace
}  // namespace xaml_tests
