// Buttons, check boxes and text blocks as GTK widgets: clicks, the check
// box's two-way state, and a text block's runs.

#include <gtk/gtk.h>

#include <array>
#include <string>
#include <vector>

#include "GuiFixture.h"
#include "backends/gnome/PresenterBarNode.h"
#include "backends/gnome/PresenterNode.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/foundation/UnhandledFailure.h"
#include "platform/xaml/Button.h"
#include "platform/xaml/CheckBox.h"
#include "platform/xaml/FontWeights.h"
#include "platform/xaml/ProgressBar.h"
#include "platform/xaml/Run.h"
#include "platform/xaml/StackPanel.h"
#include "platform/xaml/TextBlock.h"

namespace platform::gnome::testing {
namespace {

using foundation::ObjectPtr;
using xaml::RoutedEventArgs;

// Adds nothing to the base fixture. Each test makes an element and its presenter node, then
// changes one side and reads the other at once: the expectations hold without running the main
// loop.
class ControlsTest : public GuiTest {};

struct Counts {
  int checked = 0, unchecked = 0, clicks = 0;
};

// The handlers keep a reference to c, so the counters must live for as long as the box can raise
// events.
void count(const std::shared_ptr<xaml::CheckBox>& box, Counts& c) {
  box->Checked([&c](const ObjectPtr&, const RoutedEventArgs&) { ++c.checked; });
  box->Unchecked([&c](const ObjectPtr&, const RoutedEventArgs&) { ++c.unchecked; });
  box->Click([&c](const ObjectPtr&, const RoutedEventArgs&) { ++c.clicks; });
}

TEST_F(ControlsTest, CheckBoxFollowsTheUserAndTheCodeWithoutEchoes) {
  auto box = std::make_shared<xaml::CheckBox>();
  Counts c;
  // Attached before the node is made, so an event raised while the widget is being built would be
  // counted as well.
  count(box, c);
  auto node = make_presenter_node(box);
  auto* check = GTK_CHECK_BUTTON(node->widget());
  ASSERT_FALSE(gtk_check_button_get_active(check));

  // The user ticks it: the element is checked, once, by a click.
  gtk_check_button_set_active(check, TRUE);
  EXPECT_EQ(box->IsChecked(), std::optional<bool>(true));
  EXPECT_EQ(c.checked, 1);
  EXPECT_EQ(c.clicks, 1);

  // The code unticks it: the box follows, and no click comes back.
  box->IsChecked(false);
  EXPECT_FALSE(gtk_check_button_get_active(check));
  // A change from code raises Unchecked just as a user's would; only Click is reserved for the
  // user.
  EXPECT_EQ(c.unchecked, 1);
  EXPECT_EQ(c.clicks, 1);

  // The code ticks it again, then the user unticks it.
  box->IsChecked(true);
  EXPECT_TRUE(gtk_check_button_get_active(check));
  gtk_check_button_set_active(check, FALSE);
  EXPECT_EQ(box->IsChecked(), std::optional<bool>(false));
  // Ticked by the user and by the code, unticked by the code and by the user: 2 and 2. Only the
  // user's two changes are clicks.
  EXPECT_EQ(c.checked, 2);
  EXPECT_EQ(c.unchecked, 2);
  EXPECT_EQ(c.clicks, 2);

  // No value: the box shows neither.
  box->IsChecked(std::nullopt);
  EXPECT_TRUE(gtk_check_button_get_inconsistent(check));
}

// What a click handler leaves for the end of the turn (a bound text, say)
// is done before the frame that is due, even while queued work waits.
TEST_F(ControlsTest, WhatAClickLeavesForTheTurnsEndIsInTheNextFrame) {
  std::vector<std::string> order;
  auto note = [](gpointer data) {
    static_cast<std::vector<std::string>*>(data)->push_back("frame");
    return G_SOURCE_REMOVE;
  };
  // GTK lays out and draws a frame at this priority.
  g_idle_add_full(GDK_PRIORITY_REDRAW, note, &order, nullptr);
  dispatcher_->post([&] { order.push_back("work"); });
  // Outside any turn, as a GTK signal handler runs.
  foundation::at_turn_end([&] { order.push_back("turn end"); });
  ASSERT_TRUE(pump_until([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"turn end", "frame", "work"}));
  // Asked again after that, the turn ends again.
  foundation::at_turn_end([&] { order.push_back("again"); });
  ASSERT_TRUE(pump_until([&] { return order.size() == 4; }));
}

TEST_F(ControlsTest, ADisabledCheckBoxKeepsItsState) {
  auto box = std::make_shared<xaml::CheckBox>();
  Counts c;
  count(box, c);
  auto node = make_presenter_node(box);
  box->IsEnabled(false);
  EXPECT_FALSE(gtk_widget_get_sensitive(node->widget()));
  // GTK carries out this call even on an insensitive widget, so the toggle does arrive and has to
  // be undone on the GTK side too.
  gtk_check_button_set_active(GTK_CHECK_BUTTON(node->widget()), TRUE);
  EXPECT_EQ(box->IsChecked(), std::optional<bool>(false));
  EXPECT_FALSE(gtk_check_button_get_active(GTK_CHECK_BUTTON(node->widget())));
  EXPECT_EQ(c.clicks, 0);
}

TEST_F(ControlsTest, AFailingHandlerIsReportedAndTheWidgetStays) {
  auto button = std::make_shared<xaml::Button>();
  button->Content("Scan");
  int clicks = 0;
  button->Click([&](const ObjectPtr&, const RoutedEventArgs&) {
    ++clicks;
    // The handler is called from a GTK signal, C code that an exception must not unwind through,
    // so it has to be caught and reported before it gets there.
    throw std::runtime_error("handler failed");
  });
  std::vector<std::string> reported;
  // The lambda refers to a local vector, so the previous handler is put back before the test ends.
  auto previous = foundation::set_unhandled_failure_handler(
      [&](std::exception_ptr e) { reported.push_back(foundation::describe_failure(e)); });
  auto node = make_presenter_node(button);
  g_signal_emit_by_name(node->widget(), "clicked");
  // The second click shows that the first failure left the handler connected.
  g_signal_emit_by_name(node->widget(), "clicked");
  foundation::set_unhandled_failure_handler(previous);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(reported, (std::vector<std::string>{"handler failed", "handler failed"}));
}

TEST_F(ControlsTest, ButtonShowsItsTextContentAndAnElementContent) {
  auto button = std::make_shared<xaml::Button>();
  button->Content("Scan");
  auto node = make_presenter_node(button);
  GtkWidget* panel = gtk_button_get_child(GTK_BUTTON(node->widget()));
  GtkWidget* label = gtk_widget_get_first_child(panel);
  ASSERT_TRUE(GTK_IS_LABEL(label));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Scan");
  auto text = std::make_shared<xaml::TextBlock>();
  text->Text("Start over");
  button->Content(text);
  // Looked up again because the new content may bring a new label; the panel is the one fetched
  // before the change.
  GtkWidget* shown = gtk_widget_get_first_child(panel);
  ASSERT_TRUE(GTK_IS_LABEL(shown));
  EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(shown)), "Start over");
  // No sibling means that the old text was replaced and not joined by the new one.
  EXPECT_EQ(gtk_widget_get_next_sibling(shown), nullptr);
}

TEST_F(ControlsTest, TextBlockKeepsEachRunsWeight) {
  auto text = std::make_shared<xaml::TextBlock>();
  auto node = make_presenter_node(text);
  auto name = std::make_shared<xaml::Run>("/home/user/Pictures");
  name->FontWeight(xaml::FontWeights::Normal());
  auto size = std::make_shared<xaml::Run>(" 12 MB");
  size->FontWeight(xaml::FontWeights::Bold());
  auto* label = GTK_LABEL(node->widget());
  int layouts = 0;
  g_signal_connect_swapped(label, "notify::label", G_CALLBACK(+[](int* n) { ++*n; }), &layouts);
  text->Inlines().Append(name);
  text->Inlines().Append(size);
  // The label takes the text once the code has finished with it, in one go.
  EXPECT_STREQ(gtk_label_get_text(label), "");
  // A loaded machine may take longer than a frame to get there.
  EXPECT_TRUE(
      pump_until([&] { return std::string(gtk_label_get_text(label)) == "/home/user/Pictures 12 MB"; },
                 std::chrono::seconds(5)));
  EXPECT_EQ(layouts, 1);

  auto weight_at = [&](int index) {
    PangoAttrList* attrs = gtk_label_get_attributes(label);
    PangoAttrIterator* it = pango_attr_list_get_iterator(attrs);
    int weight = -1;
    do {
      int start = 0, end = 0;
      pango_attr_iterator_range(it, &start, &end);
      if (index >= start && index < end) {
        if (auto* a = pango_attr_iterator_get(it, PANGO_ATTR_WEIGHT))
          weight = reinterpret_cast<PangoAttrInt*>(a)->value;
        break;
      }
    } while (pango_attr_iterator_next(it));
    pango_attr_iterator_destroy(it);
    return weight;
  };
  EXPECT_EQ(weight_at(0), 400);
  EXPECT_EQ(weight_at(21), 700);

  // A run's change reaches the label; clearing leaves it empty.
  for (int i = 0; i < 100; ++i) size->Text(" " + std::to_string(i) + " MB");
  size->Text(" empty");
  EXPECT_TRUE(
      pump_until([&] { return std::string(gtk_label_get_text(label)) == "/home/user/Pictures empty"; },
                 std::chrono::seconds(5)));
  EXPECT_EQ(layouts, 2);
  text->Inlines().Clear();
  EXPECT_TRUE(
      pump_until([&] { return std::string(gtk_label_get_text(label)).empty(); }, std::chrono::seconds(5)));
  g_signal_handlers_disconnect_by_data(label, &layouts);
}

// The colour drawn at a point of a widget's own snapshot (alpha dropped).
std::array<int, 3> colour_at(GtkWidget* widget, int x, int y) {
  GdkTexture* shot = snapshot_texture(widget);
  if (!shot) return {-1, -1, -1};
  const int width = gdk_texture_get_width(shot);
  std::vector<guchar> pixels(static_cast<std::size_t>(width) * gdk_texture_get_height(shot) * 4);
  gdk_texture_download(shot, pixels.data(), static_cast<gsize>(width) * 4);
  g_object_unref(shot);
  const auto* p = &pixels[(static_cast<std::size_t>(y) * width + x) * 4];
  return {p[2], p[1], p[0]};
}

TEST_F(ControlsTest, ProgressBarFillsItsShareInItsColoursAndHeight) {
  auto bar = std::make_shared<xaml::ProgressBar>();
  bar->Height(8);
  bar->Background(std::make_shared<xaml::SolidColorBrush>(xaml::Color::FromArgb(255, 0xEF, 0xF1, 0xF4)));
  bar->Foreground(std::make_shared<xaml::SolidColorBrush>(xaml::Color::FromArgb(255, 0x20, 0x80, 0x10)));
  bar->Value(3);
  bar->Maximum(10);
  auto node = make_presenter_node(bar);
  auto* bar_node = static_cast<PresenterBarNode*>(node.get());
  GtkWidget* w = node->widget();
  ASSERT_TRUE(GTK_IS_PROGRESS_BAR(w));
  show_in_window(w, 400, 40);
  EXPECT_DOUBLE_EQ(bar_node->fraction(), 0.3);
  EXPECT_EQ(gtk_widget_get_height(w), 8);
  const int width = gtk_widget_get_width(w);
  EXPECT_EQ(colour_at(w, width * 15 / 100, 4), (std::array<int, 3>{0x20, 0x80, 0x10}));
  EXPECT_EQ(colour_at(w, width * 60 / 100, 4), (std::array<int, 3>{0xEF, 0xF1, 0xF4}));

  // Bindings change the value and the range in any order; the bar follows.
  bar->Maximum(4);
  EXPECT_TRUE(pump_until([&] { return bar_node->fraction() == 0.75; }, std::chrono::seconds(5)));
  pump_for(std::chrono::milliseconds(50));
  EXPECT_EQ(colour_at(w, width * 60 / 100, 4), (std::array<int, 3>{0x20, 0x80, 0x10}));

  // An empty bar shows its track only, also at its rounded start.
  bar->Value(0);
  EXPECT_TRUE(pump_until([&] { return bar_node->fraction() == 0.0; }, std::chrono::seconds(5)));
  pump_for(std::chrono::milliseconds(50));
  for (int x : {1, 4, width / 2})
    EXPECT_EQ(colour_at(w, x, 4), (std::array<int, 3>{0xEF, 0xF1, 0xF4})) << "at " << x;
}

TEST_F(ControlsTest, BarsThatShareALookKeepTheirOwnColours) {
  // Two bars in the same colours share their style; a change of one leaves
  // the other as it is, and a colour shown before comes back.
  const auto green = xaml::Color::FromArgb(255, 0x20, 0x80, 0x10);
  const auto red = xaml::Color::FromArgb(255, 0xC0, 0x10, 0x10);
  auto make_bar = [&] {
    auto bar = std::make_shared<xaml::ProgressBar>();
    bar->Height(8);
    bar->Foreground(std::make_shared<xaml::SolidColorBrush>(green));
    bar->Value(10);
    bar->Maximum(10);
    return bar;
  };
  auto first = make_bar();
  auto second = make_bar();
  auto panel = std::make_shared<xaml::StackPanel>();
  panel->Children().Append(first);
  panel->Children().Append(second);
  auto node = make_presenter_node(panel);
  show_in_window(node->widget(), 400, 40);
  GtkWidget* a = PresenterNode::find(first.get())->widget();
  GtkWidget* b = PresenterNode::find(second.get())->widget();
  const std::array<int, 3> g{0x20, 0x80, 0x10};
  const std::array<int, 3> r{0xC0, 0x10, 0x10};
  EXPECT_EQ(colour_at(a, 100, 4), g);
  EXPECT_EQ(colour_at(b, 100, 4), g);
  first->Foreground(std::make_shared<xaml::SolidColorBrush>(red));
  pump_for(std::chrono::milliseconds(50));
  EXPECT_EQ(colour_at(a, 100, 4), r);
  EXPECT_EQ(colour_at(b, 100, 4), g);
  second->Foreground(std::make_shared<xaml::SolidColorBrush>(red));
  first->Foreground(std::make_shared<xaml::SolidColorBrush>(green));
  pump_for(std::chrono::milliseconds(50));
  EXPECT_EQ(colour_at(a, 100, 4), g);
  EXPECT_EQ(colour_at(b, 100, 4), r);
}

}  // namespace
}  // namespace platform::gnome::testing
