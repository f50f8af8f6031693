// The GTK list model follows an observable list change by change, and the
// list view's rows follow the model.

#include <gtk/gtk.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "backends/gnome/GlibHandles.h"
#include "backends/gnome/PresenterItem.h"
#include "backends/gnome/PresenterListModel.h"
#include "backends/gnome/PresenterListNode.h"
#include "platform/foundation/ObservableVector.h"
#include "platform/xaml/DataTemplate.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/TextBlock.h"

namespace platform::gnome::testing {
namespace {

using foundation::Object;
using foundation::ObjectPtr;
using foundation::ObservableVector;

// Edits an observable list in bursts and checks that a GTK list model, and then the rows of a real
// list view, end up showing exactly the same items. The model tests compare three things after a
// flush: the source list, the model read through GListModel, and a mirror rebuilt from the
// items-changed signals alone, so wrong contents and wrong signal positions fail separately.
// Flushing by hand or turning the main loop ends a burst, and checks made before that see the old
// state. The list view tests put a presenter node in a window and pump the loop until GTK has
// bound its rows.
class Thing final : public Object {
 public:
  explicit Thing(int id) : id(id) {}
  // Rows are compared as ObjectPtr values and not by this number, so a test may give many things
  // the same id.
  int id;
};

// What a view learns from items-changed alone: a copy of the model kept up
// to date from the signal's positions (a wrong position shows as a wrong item).
struct Shadow {
  GListModel* model;
  // Has to start as a copy of the model's rows, taken before the signal is connected, because the
  // handler only applies differences.
  std::vector<ObjectPtr> rows;
  int signals = 0;
  int removed_total = 0;

  // The Shadow arrives as the user data pointer, so it must be disconnected before it goes out of
  // scope while the model lives on.
  static void changed(GListModel* model, guint position, guint removed, guint added, gpointer data) {
    auto* self = static_cast<Shadow*>(data);
    ++self->signals;
    self->removed_total += static_cast<int>(removed);
    // Guards the erase below against running past the end. A failed ASSERT returns from this
    // handler only, so tests check HasFatalFailure() after a flush.
    ASSERT_LE(position + removed, self->rows.size());
    // Removal comes first, then insertion at the same position. With rows a b c d, position 2,
    // removed 1 and added 2, the rows become a b d and then a b x y d.
    self->rows.erase(self->rows.begin() + position, self->rows.begin() + position + removed);
    for (guint i = 0; i < added; ++i) {
      // The model has already changed when the signal arrives, so the added items are read at
      // their new positions. g_list_model_get_item hands out a reference, which is why the result
      // goes into a GObjectPtr.
      GObjectPtr<PresenterItem> item(PRESENTER_ITEM(g_list_model_get_item(model, position + i)));
      self->rows.insert(self->rows.begin() + position + i, presenter_item_object(item.get()));
    }
  }
};

// Reads the model the way a GTK view does, through GListModel, so it sees what the model has
// announced and not edits still waiting in the source.
std::vector<ObjectPtr> items_of(GListModel* model) {
  std::vector<ObjectPtr> out;
  for (guint i = 0; i < g_list_model_get_n_items(model); ++i) {
    GObjectPtr<PresenterItem> item(PRESENTER_ITEM(g_list_model_get_item(model, i)));
    out.push_back(presenter_item_object(item.get()));
  }
  return out;
}

// Takes anything with begin() and end(). For a GListModel pointer the plain overload above is
// chosen, since a non-template function wins over an equally good template.
template <class V>
std::vector<ObjectPtr> items_of(const V& list) {
  return std::vector<ObjectPtr>(list.begin(), list.end());
}

TEST(ListModel, FollowsThousandsOfChangesInBurstsWithExactPositions) {
  auto list = std::make_shared<ObservableVector<ObjectPtr>>();
  // Filled before the model is made, so the model and the shadow both start with fifty rows that
  // no signal announces.
  for (int i = 0; i < 50; ++i) list->Append(std::make_shared<Thing>(i));
  GObjectPtr<PresenterListModel> model(presenter_list_model_new(list));
  Shadow shadow{G_LIST_MODEL(model.get()), items_of(G_LIST_MODEL(model.get()))};
  g_signal_connect(model.get(), "items-changed", G_CALLBACK(Shadow::changed), &shadow);

  // A fixed seed repeats the same edits on each run, so a step number in a failure message can be
  // reached again.
  std::mt19937 random(7);
  int next_id = 1000;
  int changes = 0;
  int bursts = 0;
  for (int step = 0; step < 5000; ++step) {
    const auto size = list->Size();
    const int op = static_cast<int>(random() % 12);
    // An empty list can only be inserted into. This test also keeps the random() % size in the
    // later branches from dividing by zero.
    if (size == 0 || op < 3) {
      list->InsertAt(static_cast<std::uint32_t>(random() % (size + 1)), std::make_shared<Thing>(next_id++));
    } else if (op < 5) {
      // A new item at the front, then moved to its place (as a scan sorts).
      list->InsertAt(0, std::make_shared<Thing>(next_id++));
      // The list has size + 1 items after the insertion, so each result from 0 to size is a valid
      // target.
      list->Move(0, static_cast<std::uint32_t>(random() % (size + 1)));
      // This branch makes two changes; the second is counted here and the first after the
      // branches.
      ++changes;
    } else if (op < 7) {
      list->Move(static_cast<std::uint32_t>(random() % size), static_cast<std::uint32_t>(random() % size));
    } else if (op < 9) {
      list->RemoveAt(static_cast<std::uint32_t>(random() % size));
    } else if (op < 10) {
      list->Append(std::make_shared<Thing>(next_id++));
    } else if (step % 97 == 0) {
      // Of the 5000 steps 52 are multiples of 97, and about one draw in six lands here, so the
      // list is emptied some nine times and has time to grow in between.
      list->Clear();
    } else {
      list->SetAt(static_cast<std::uint32_t>(random() % size), std::make_shared<Thing>(next_id++));
    }
    ++changes;
    // Nothing reaches GTK until the burst is over.
    if (random() % 8 == 0) {
      presenter_list_model_flush(model.get());
      ++bursts;
      // A failed ASSERT inside the signal handler does not end the test by itself; without this
      // return the comparisons would go on with a broken shadow.
      if (HasFatalFailure()) return;
      ASSERT_FALSE(presenter_list_model_pending(model.get()));
      ASSERT_EQ(items_of(G_LIST_MODEL(model.get())), items_of(*list)) << "step " << step;
      // The model can hold the right rows and still have announced wrong positions; only the
      // shadow shows that.
      ASSERT_EQ(shadow.rows, items_of(*list)) << "step " << step;
    }
  }
  // Edits made after the last random flush are still waiting, so one more flush is needed before
  // the final comparison.
  presenter_list_model_flush(model.get());
  EXPECT_EQ(items_of(G_LIST_MODEL(model.get())), items_of(*list));
  EXPECT_EQ(shadow.rows, items_of(*list));
  // One step in eight ends a burst, about 625 of 5000, so 400 leaves a wide margin while proving
  // that many flushes were compared.
  EXPECT_GT(bursts, 400);
  EXPECT_LT(shadow.signals, changes) << "changes of a burst were not merged";
  // The shadow is declared after the model and is destroyed first, so the handler must be gone by
  // then.
  g_signal_handlers_disconnect_by_data(model.get(), &shadow);
}

TEST(ListModel, ABurstBecomesAsFewSignalsAsItsPlacesAllow) {
  struct Case {
    const char* what;
    std::function<void(ObservableVector<ObjectPtr>&)> burst;
    // The items-changed signals expected from a single flush, however many edits the burst made.
    int signals;
  };
  int id = 100;
  auto thing = [&] { return std::make_shared<Thing>(id++); };
  const Case cases[] = {
      {"nothing", [](auto&) {}, 0},
      {"a new item at the front moved to its place",
       [&](auto& l) {
         // The net effect is one new row further down; the stop at the front is not announced.
         l.InsertAt(0, thing());
         l.Move(0, 6);
       },
       1},
      {"a new smallest item: in at the front, out, appended",
       [&](auto& l) {
         // The same object goes in, out and in again, and what remains is one row added at the
         // end.
         auto t = thing();
         l.InsertAt(0, t);
         l.RemoveAt(0);
         l.Append(t);
       },
       1},
      {"a hundred appends",
       [&](auto& l) {
         for (int i = 0; i < 100; ++i) l.Append(thing());
       },
       1},
      // The old rows go before the new ones come (GTK sets the new rows up
      // from the ones it tore down).
      {"clearing and filling again",
       [&](auto& l) {
         l.Clear();
         for (int i = 0; i < 30; ++i) l.Append(thing());
       },
       2},
      {"a replacement", [&](auto& l) { l.SetAt(3, thing()); }, 1},
      {"removals at one place",
       [&](auto& l) {
         // Each removal pulls the next row up to index 2, so the rows that began at 2, 3, 4 and 5
         // go: one run of four, hence one signal.
         for (int i = 0; i < 4; ++i) l.RemoveAt(2);
       },
       1},
      {"a move from the back to the front", [&](auto& l) { l.Move(9, 0); }, 2},
      {"insertions at two places far apart",
       [&](auto& l) {
         // Six old rows, those that began at 1 to 6, stay untouched between the two new ones, so
         // the insertions are announced separately.
         l.InsertAt(1, thing());
         l.InsertAt(8, thing());
       },
       2},
      {"clearing an empty list",
       [](auto& l) {
         l.Clear();
         l.Clear();
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = std::make_shared<ObservableVector<ObjectPtr>>();
    // The case's text selects the empty start. If it were reworded in one place only, the list
    // would be filled and clearing it would announce a removal instead of nothing.
    if (std::string(c.what) != "clearing an empty list")
      for (int i = 0; i < 10; ++i) list->Append(std::make_shared<Thing>(i));
    GObjectPtr<PresenterListModel> model(presenter_list_model_new(list));
    Shadow shadow{G_LIST_MODEL(model.get()), items_of(G_LIST_MODEL(model.get()))};
    g_signal_connect(model.get(), "items-changed", G_CALLBACK(Shadow::changed), &shadow);
    c.burst(*list);
    // The main loop is not turned in this test, so the explicit flush below is what may announce
    // the burst.
    EXPECT_EQ(shadow.signals, 0) << "announced before the burst was over";
    presenter_list_model_flush(model.get());
    EXPECT_EQ(shadow.signals, c.signals);
    EXPECT_EQ(shadow.rows, items_of(*list));
    EXPECT_EQ(items_of(G_LIST_MODEL(model.get())), items_of(*list));
    g_signal_handlers_disconnect_by_data(model.get(), &shadow);
  }
}

// The first row GTK keeps no widget for, as a view would tell the model: a
// fixed row, or one that moves from burst to burst.
struct Unheld {
  guint from = 0;
  // Reads from at the time of the call, so a test can set another value between two flushes.
  static guint tell(gpointer data) { return static_cast<Unheld*>(data)->from; }
};

TEST(ListModel, ChangesBelowTheHeldRowsAreOneChange) {
  struct Case {
    const char* what;
    guint from;
    bool moving;
  };
  const Case cases[] = {
      {"no row held", 0, false},
      {"the first rows held", 20, false},
      {"more rows held than the list has", 100000, false},
      {"held rows that change from burst to burst", 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto list = std::make_shared<ObservableVector<ObjectPtr>>();
    for (int i = 0; i < 80; ++i) list->Append(std::make_shared<Thing>(i));
    GObjectPtr<PresenterListModel> model(presenter_list_model_new(list));
    Unheld unheld{c.from};
    presenter_list_model_on_unheld_rows(model.get(), Unheld::tell, &unheld);
    Shadow shadow{G_LIST_MODEL(model.get()), items_of(G_LIST_MODEL(model.get()))};
    g_signal_connect(model.get(), "items-changed", G_CALLBACK(Shadow::changed), &shadow);
    std::mt19937 random(11);
    int next_id = 1000;
    int bursts = 0;
    for (int step = 0; step < 4000; ++step) {
      const auto size = list->Size();
      const int op = static_cast<int>(random() % 10);
      if (size == 0 || op < 3) {
        list->InsertAt(static_cast<std::uint32_t>(random() % (size + 1)), std::make_shared<Thing>(next_id++));
      } else if (op < 5) {
        list->InsertAt(0, std::make_shared<Thing>(next_id++));
        list->Move(0, static_cast<std::uint32_t>(random() % (size + 1)));
      } else if (op < 7) {
        list->Move(static_cast<std::uint32_t>(random() % size), static_cast<std::uint32_t>(random() % size));
      } else if (op < 9) {
        list->RemoveAt(static_cast<std::uint32_t>(random() % size));
      } else {
        list->SetAt(static_cast<std::uint32_t>(random() % size), std::make_shared<Thing>(next_id++));
      }
      if (random() % 16 == 0) {
        // The row is drawn from the model's count and not the list's, since before the flush GTK
        // still knows the old rows. The + 1 lets it equal the count, which means that each row is
        // held.
        if (c.moving)
          unheld.from =
              static_cast<guint>(random() % (g_list_model_get_n_items(G_LIST_MODEL(model.get())) + 1));
        // The shadow counts signals over the whole run; the difference after the flush belongs to
        // this burst alone.
        const int before = shadow.signals;
        presenter_list_model_flush(model.get());
        ++bursts;
        if (HasFatalFailure()) return;
        ASSERT_EQ(shadow.rows, items_of(*list)) << "step " << step;
        ASSERT_EQ(items_of(G_LIST_MODEL(model.get())), items_of(*list)) << "step " << step;
        // With no row held the whole list lies below row 0, so a burst fits into one signal. Held
        // rows have their changes announced on their own, so the other cases have no such limit
        // here.
        if (c.from == 0 && !c.moving) {
          EXPECT_LE(shadow.signals - before, 1) << "step " << step;
        }
      }
    }
    // One step in sixteen flushes, about 250 of 4000.
    EXPECT_GT(bursts, 150);
    g_signal_handlers_disconnect_by_data(model.get(), &shadow);
  }
}

TEST(ListModel, ABurstBelowTheHeldRowsLeavesThemAlone) {
  auto list = std::make_shared<ObservableVector<ObjectPtr>>();
  for (int i = 0; i < 50; ++i) list->Append(std::make_shared<Thing>(i));
  GObjectPtr<PresenterListModel> model(presenter_list_model_new(list));
  Unheld unheld{20};
  presenter_list_model_on_unheld_rows(model.get(), Unheld::tell, &unheld);
  struct Signal {
    guint position, removed, added;
  };
  std::vector<Signal> signals;
  // The plus sign turns the lambda into a plain function pointer, which the cast in G_CALLBACK
  // needs; this works because it captures nothing.
  auto record = +[](GListModel*, guint position, guint removed, guint added, gpointer data) {
    static_cast<std::vector<Signal>*>(data)->push_back({position, removed, added});
  };
  g_signal_connect(model.get(), "items-changed", G_CALLBACK(record), &signals);
  // Two insertions and a removal below the held rows, one insertion among them,
  // and a removal that reaches from them to below.
  list->InsertAt(40, std::make_shared<Thing>(100));
  list->InsertAt(25, std::make_shared<Thing>(101));
  list->InsertAt(3, std::make_shared<Thing>(102));
  // The list has 53 rows by now, and index 51 is the thing that began at 48, well below the held
  // rows.
  list->RemoveAt(51);
  // The insertion at 3 has shifted the old rows by one, so these take the things that began at 18,
  // 19 and 20. The first two were held rows and the third was not.
  for (int i = 0; i < 3; ++i) list->RemoveAt(19);
  presenter_list_model_flush(model.get());
  ASSERT_EQ(signals.size(), 3u);
  // Below: the 30 rows from 20 on become 30 (two in, one out, and the last
  // of the three removed at 19); then the held rows' own changes, in order.
  EXPECT_EQ(signals[0].position, 20u);
  EXPECT_EQ(signals[0].removed, 30u);
  EXPECT_EQ(signals[0].added, 30u);
  // Changes from row 20 on do not shift the rows above them, so this position is the same as
  // before the first signal.
  EXPECT_EQ(signals[1].position, 3u);
  EXPECT_EQ(signals[1].removed, 0u);
  EXPECT_EQ(signals[1].added, 1u);
  // Positions count what was announced before: the thing that began at 18 stands at 19 since the
  // insertion at 3.
  EXPECT_EQ(signals[2].position, 19u);
  EXPECT_EQ(signals[2].removed, 2u);
  EXPECT_EQ(signals[2].added, 0u);
  EXPECT_EQ(items_of(G_LIST_MODEL(model.get())), items_of(*list));
  g_signal_handlers_disconnect_by_data(model.get(), &signals);
}

TEST(ListModel, TheBurstIsAnnouncedOnceTheLoopTurns) {
  auto list = std::make_shared<ObservableVector<ObjectPtr>>();
  GObjectPtr<PresenterListModel> model(presenter_list_model_new(list));
  list->Append(std::make_shared<Thing>(1));
  list->Append(std::make_shared<Thing>(2));
  // The model holds back its contents along with the signal; a count that ran ahead of
  // items-changed would mislead a view.
  EXPECT_EQ(g_list_model_get_n_items(G_LIST_MODEL(model.get())), 0u);
  EXPECT_TRUE(presenter_list_model_pending(model.get()));
  // FALSE means do not block, so this runs whatever is ready and stops as soon as nothing is.
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_FALSE(presenter_list_model_pending(model.get()));
  EXPECT_EQ(items_of(G_LIST_MODEL(model.get())), items_of(*list));
  EXPECT_EQ(presenter_list_model_signals(model.get()), 1u);
}

TEST(ListModel, AnotherSourceIsFollowedAndTheOldOneForgotten) {
  auto first = std::make_shared<ObservableVector<ObjectPtr>>();
  first->Append(std::make_shared<Thing>(1));
  auto second = std::make_shared<ObservableVector<ObjectPtr>>();
  second->Append(std::make_shared<Thing>(2));
  second->Append(std::make_shared<Thing>(3));
  GObjectPtr<PresenterListModel> model(presenter_list_model_new(first));
  presenter_list_model_set_source(model.get(), second);
  first->Append(std::make_shared<Thing>(4));
  // There is no flush and no loop turn before this check, so changing the source has to show the
  // new rows at once.
  EXPECT_EQ(items_of(G_LIST_MODEL(model.get())), items_of(*second));
  model.reset();
  first->Append(std::make_shared<Thing>(5));  // a dropped model hears nothing (and does not crash)
  // This was the list being followed when the model was dropped, so its subscription must have
  // ended with the model.
  second->RemoveAt(0);
}

// The list view's rows: built from the template, bound to the item GTK puts
// them at, and clicks are item clicks.
class ListViewTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    // A skip in the base SetUp only returns from that function, so it has to be asked for here.
    if (IsSkipped()) return;
    list = std::make_shared<xaml::ListView>();
    list->IsItemClickEnabled(true);
    list->ItemTemplate(std::make_shared<xaml::DataTemplate>([this] {
      ++built;
      auto text = std::make_shared<xaml::TextBlock>();
      text->Text("row");
      // The fixed height lets the tests turn rows into pixels: row 1000 starts at about 20000.
      text->Height(20);
      return text;
    }));
    items = std::make_shared<ObservableVector<ObjectPtr>>();
    list->ItemsSource(items);
  }

  // Every bound row shows the item at its position.
  ::testing::AssertionResult rows_match() {
    const auto rows = node->bound_rows();
    // No bound rows is a failure, so that waiting on this check does not succeed before GTK has
    // bound anything.
    if (rows.empty()) return ::testing::AssertionFailure() << "no row is bound";
    for (const auto& row : rows) {
      // Checked before GetAt, since a row may still stand at a position the list has lost until
      // the burst is announced.
      if (row.position >= items->Size()) return ::testing::AssertionFailure() << "row past the end";
      if (row.item != items->GetAt(row.position) || row.data_context != row.item)
        return ::testing::AssertionFailure() << "row " << row.position << " shows another item";
    }
    return ::testing::AssertionSuccess() << rows.size() << " rows";
  }

  std::shared_ptr<xaml::ListView> list;
  std::shared_ptr<ObservableVector<ObjectPtr>> items;
  // Declared after the list and its items, so it is destroyed before the fixture's references to
  // them.
  std::unique_ptr<PresenterListNode> node;
  int built = 0;
};

TEST_F(ListViewTest, RowsAreBuiltForTheViewAndBoundToTheirItems) {
  // The node comes back as its base type. The static_cast checks nothing at run time and relies on
  // a ListView getting a PresenterListNode.
  node = std::unique_ptr<PresenterListNode>(
      static_cast<PresenterListNode*>(make_presenter_node(list).release()));
  for (int i = 0; i < 3000; ++i) items->Append(std::make_shared<Thing>(i));
  show_in_window(node->widget(), 300, 400);
  // GTK builds rows for what it shows, not for three thousand items; the
  // list builds none of its own. Each row built is one GTK has set up, or
  // one that waits for GTK to set it up.
  EXPECT_GT(node->rows_set_up(), 0u);
  EXPECT_LT(node->rows_set_up(), 500u);
  EXPECT_EQ(static_cast<std::size_t>(built), node->rows_set_up() + node->spare_rows());
  EXPECT_LT(built, 500);
  EXPECT_EQ(g_list_model_get_n_items(G_LIST_MODEL(node->model())), 3000u);
  // Only the rows on screen (20 pixels each in 400) give their elements an item.
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();
  // 400 pixels hold 20 rows of 20, and two more allow for rows cut off at the top and bottom.
  EXPECT_LE(node->bound_rows().size(), 400u / 20 + 2);
  EXPECT_GT(node->rows_set_up(), node->bound_rows().size());
  for (const auto& row : node->rows()) {
    if (!row.shown) {
      EXPECT_EQ(row.container->DataContext(), nullptr);
    }
  }

  std::mt19937 random(3);
  for (int step = 0; step < 2000; ++step) {
    // At most one row goes per step, so at least 1000 of the 3000 remain and the fixed range of 20
    // used below stays valid.
    const auto size = items->Size();
    const int op = static_cast<int>(random() % 3);
    if (op == 0)
      items->InsertAt(static_cast<std::uint32_t>(random() % (size + 1)), std::make_shared<Thing>(-step));
    if (op == 1)
      items->Move(static_cast<std::uint32_t>(random() % size), static_cast<std::uint32_t>(random() % 20));
    // Removals and move targets stay within the first 20 rows, which are the ones on screen.
    if (op == 2) items->RemoveAt(static_cast<std::uint32_t>(random() % 20));
    // The loop turns only ten times in 2000 steps, so GTK gets the edits in large bursts.
    if (step % 200 == 0) pump_for(std::chrono::milliseconds(5));
  }
  pump_for(std::chrono::milliseconds(100));
  EXPECT_EQ(items_of(G_LIST_MODEL(node->model())), items_of(*items));
  EXPECT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();

  // Scrolled down, other rows show their items; the rows that left hold none.
  GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(node->widget()));
  gtk_adjustment_set_value(v, 20 * 1000);
  EXPECT_TRUE(pump_until([&] {
    const auto rows = node->bound_rows();
    // Starts false when no row is bound, so an empty moment during scrolling does not count as
    // having arrived.
    bool below = !rows.empty();
    for (const auto& row : rows) below = below && row.position >= 500;
    return rows_match() && below;
  })) << rows_match().message();
  EXPECT_LE(node->bound_rows().size(), 400u / 20 + 2);

  // Rows that GTK let go of show no item any more.
  items->Clear();
  pump_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(node->bound_rows().empty());
  for (const auto& row : node->rows()) EXPECT_EQ(row.container->DataContext(), nullptr);
}

TEST_F(ListViewTest, RowsAreBuiltAheadAndRowsGtkLetsGoOfServeAgain) {
  node = std::unique_ptr<PresenterListNode>(
      static_cast<PresenterListNode*>(make_presenter_node(list).release()));
  for (int i = 0; i < 5; ++i) items->Append(std::make_shared<Thing>(i));
  show_in_window(node->widget(), 300, 400);
  // While the window is idle, rows are built for a longer list.
  ASSERT_TRUE(pump_until([&] { return node->spare_rows() > 100; }));
  // Waits until each row built is either set up by GTK or spare, with none on its way between the
  // two.
  ASSERT_TRUE(
      pump_until([&] { return built == static_cast<int>(node->rows_set_up() + node->spare_rows()); }));
  pump_for(std::chrono::milliseconds(100));
  const int ahead = built;
  // The list grows long in one go: GTK sets up its rows from those.
  for (int i = 0; i < 3000; ++i) items->Append(std::make_shared<Thing>(i));
  ASSERT_TRUE(pump_until([&] { return node->rows_set_up() > 100; }));
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();
  // GTK's rows for the long list all came from the spare ones; a single extra template call would
  // raise the count.
  EXPECT_EQ(built, ahead);
  // Another list: GTK tears its rows down and sets them up again.
  auto others = std::make_shared<ObservableVector<ObjectPtr>>();
  for (int i = 0; i < 3000; ++i) others->Append(std::make_shared<Thing>(-i));
  // rows_match compares against items, so it must point to the new list too.
  items = others;
  list->ItemsSource(items);
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();
  EXPECT_EQ(built, ahead);
  for (const auto& row : node->rows()) {
    if (!row.shown) {
      EXPECT_EQ(row.container->DataContext(), nullptr);
    }
  }
}

TEST_F(ListViewTest, AScrolledListHoldsItsPlaceWhileItemsComeInAroundIt) {
  node = std::unique_ptr<PresenterListNode>(
      static_cast<PresenterListNode*>(make_presenter_node(list).release()));
  for (int i = 0; i < 3000; ++i) items->Append(std::make_shared<Thing>(i));
  show_in_window(node->widget(), 300, 400);
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();
  GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(node->widget()));
  gtk_adjustment_set_value(v, 20 * 1000);
  ASSERT_TRUE(pump_until([&] {
    const auto rows = node->bound_rows();
    bool below = !rows.empty();
    for (const auto& row : rows) below = below && row.position >= 500;
    return rows_match() && below;
  }));
  std::mt19937 random(5);
  for (int burst = 0; burst < 40; ++burst) {
    for (int i = 0; i < 20; ++i) {
      const auto size = items->Size();
      items->InsertAt(static_cast<std::uint32_t>(random() % (size + 1)), std::make_shared<Thing>(-burst));
      // size was read before the insertion, so both indexes lie inside the list, which is now one
      // longer.
      items->Move(static_cast<std::uint32_t>(random() % size), static_cast<std::uint32_t>(random() % size));
    }
    pump_for(std::chrono::milliseconds(20));
    // Items coming in above may push the offset up from 20000, so only a lower bound is checked; a
    // jump to the top would break it.
    EXPECT_GT(gtk_adjustment_get_value(v), 10000.0) << "burst " << burst;
  }
  EXPECT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();
}

TEST_F(ListViewTest, AListScrolledALittleHoldsItsPlace) {
  node = std::unique_ptr<PresenterListNode>(
      static_cast<PresenterListNode*>(make_presenter_node(list).release()));
  for (int i = 0; i < 3000; ++i) items->Append(std::make_shared<Thing>(i));
  show_in_window(node->widget(), 300, 400);
  ASSERT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();
  GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(node->widget()));
  // 1200 pixels is row 60, close enough to the top that a burst touches rows just above the view.
  gtk_adjustment_set_value(v, 1200);
  ASSERT_TRUE(pump_until([&] {
    const auto rows = node->bound_rows();
    bool below = !rows.empty();
    for (const auto& row : rows) below = below && row.position >= 40;
    return rows_match() && below;
  }));
  std::mt19937 random(5);
  for (int burst = 0; burst < 40; ++burst) {
    for (int i = 0; i < 20; ++i) {
      const auto size = items->Size();
      items->InsertAt(static_cast<std::uint32_t>(random() % (size + 1)), std::make_shared<Thing>(-burst));
      items->Move(static_cast<std::uint32_t>(random() % size), static_cast<std::uint32_t>(random() % size));
    }
    pump_for(std::chrono::milliseconds(20));
    EXPECT_GT(gtk_adjustment_get_value(v), 600.0) << "burst " << burst;
  }
  EXPECT_TRUE(pump_until([&] { return static_cast<bool>(rows_match()); })) << rows_match().message();
}

TEST_F(ListViewTest, ActivatingARowIsAnItemClick) {
  for (int i = 0; i < 10; ++i) items->Append(std::make_shared<Thing>(i));
  ObjectPtr clicked;
  list->ItemClick([&](const ObjectPtr&, const xaml::ItemClickEventArgs& e) { clicked = e.ClickedItem(); });
  node = std::unique_ptr<PresenterListNode>(
      static_cast<PresenterListNode*>(make_presenter_node(list).release()));
  show_in_window(node->widget(), 300, 400);
  // Emits the signal GtkListView sends for an activated row. Handlers run before the call returns,
  // so clicked can be checked without turning the loop.
  g_signal_emit_by_name(node->list_view(), "activate", 3u);
  EXPECT_EQ(clicked, items->GetAt(3));
}

TEST_F(ListViewTest, ScrollIntoViewAndTheScrollViewerFollowTheWindow) {
  for (int i = 0; i < 500; ++i) items->Append(std::make_shared<Thing>(i));
  node = std::unique_ptr<PresenterListNode>(
      static_cast<PresenterListNode*>(make_presenter_node(list).release()));
  show_in_window(node->widget(), 300, 300);
  GtkAdjustment* v = gtk_scrolled_window_get_vadjustment(GTK_SCROLLED_WINDOW(node->widget()));
  // An adjustment clamps its value to its range, so the content must be tall enough before
  // scrolling to 600 means anything.
  ASSERT_GT(gtk_adjustment_get_upper(v), 1000.0);
  gtk_adjustment_set_value(v, 600);
  pump_for(std::chrono::milliseconds(50));
  EXPECT_NEAR(list->ScrollHost()->VerticalOffset(), gtk_adjustment_get_value(v), 0.5);
  EXPECT_GT(list->ScrollHost()->VerticalOffset(), 5.0);
  list->ScrollIntoView(items->GetAt(0), xaml::ScrollIntoViewAlignment::Leading);
  pump_for(std::chrono::milliseconds(50));
  EXPECT_LT(gtk_adjustment_get_value(v), 0.5);
  EXPECT_LT(list->ScrollHost()->VerticalOffset(), 5.0);
  list->ScrollIntoView(items->GetAt(400));
  // The result is not used because the check below reports the offset itself. Row 400 starts at
  // about 8000 pixels, far past 1000.
  pump_until([&] { return gtk_adjustment_get_value(v) > 1000; }, std::chrono::seconds(3));
  EXPECT_GT(gtk_adjustment_get_value(v), 1000.0);
}

}  // namespace
}  // namespace platform::gnome::testing
