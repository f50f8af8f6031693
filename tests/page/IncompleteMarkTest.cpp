// The mark of a row whose item could not be read whole.

#include <memory>
#include <string>
#include <vector>

#include "PageFixture.h"
#include "platform/foundation/TurnEnd.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/ListView.h"
#include "platform/xaml/StackPanel.h"
#include "platform/xaml/VisualTreeHelper.h"

namespace page_test {
namespace {

namespace xaml = platform::xaml;
using platform::fake::FakeStorageFault;
using platform::system::Culture;
using xaml::Visibility;

// The row's element bound to the item's scanincomplete flag, and its text.
struct Mark {
  xaml::StackPanelPtr panel;
  std::string text;
  int marks = 0;
};

void findMark(const xaml::DependencyObjectPtr& e, Mark& mark) {
  if (auto panel = std::dynamic_pointer_cast<xaml::StackPanel>(e); panel && panel->HasBinding("Visibility")) {
    const auto count = xaml::VisualTreeHelper::GetChildrenCount(panel);
    for (std::int32_t i = 0; i < count; ++i)
      if (auto text =
              std::dynamic_pointer_cast<xaml::TextBlock>(xaml::VisualTreeHelper::GetChild(panel, i))) {
        if (text->Text() == "") continue;
        // The details panel binds its visibility too; the mark's text is its own, not bound.
        if (text->HasBinding("Text")) return;
        mark.panel = panel;
        mark.text = text->Text();
        ++mark.marks;
        return;
      }
  }
  const auto count = xaml::VisualTreeHelper::GetChildrenCount(e);
  for (std::int32_t i = 0; i < count; ++i) findMark(xaml::VisualTreeHelper::GetChild(e, i), mark);
}

class IncompleteMarkTest : public PageTest {
 protected:
  // /data: locked (its subfolders cannot be listed), fine (read whole) and a file.
  void SetUp() override {
    auto& data = storage.folder("/data");
    data.add_folder("locked").fail(FakeStorageFault::FolderListing);
    storage.folder("/data/locked").add_file("inside", 40);
    data.add_folder("fine").add_file("x", 20);
    data.add_file("file", 10);
  }

  Mark markOf(const std::string& name) {
    Mark mark;
    auto container = page->vortaView->ContainerFromItem(find(visible(), name));
    EXPECT_TRUE(container) << "no row for " << name;
    if (container) findMark(container, mark);
    return mark;
  }
};

TEST_F(IncompleteMarkTest, ARowWhoseItemIsIncompleteSaysSoInTheUsersLanguage) {
  const struct {
    const char* culture;
    const char* text;
  } cases[] = {{"en-US", "Some of its content could not be read"},
               {"de-DE", "Ein Teil des Inhalts konnte nicht gelesen werden"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.culture);
    Culture::ScopedOverride language(c.culture);
    page.reset();
    buildIdle();
    pick("/data");
    run();
    ASSERT_EQ(visibleNames(), (std::vector<std::string>{"locked", "fine", "file"}));
    ASSERT_TRUE(find(visible(), "locked")->scanincomplete());

    const Mark locked = markOf("locked");
    ASSERT_EQ(locked.marks, 1);
    EXPECT_EQ(locked.panel->Visibility(), Visibility::Visible);
    EXPECT_EQ(locked.text, c.text);
    for (const char* name : {"fine", "file"}) {
      const Mark other = markOf(name);
      ASSERT_EQ(other.marks, 1) << name;
      EXPECT_EQ(other.panel->Visibility(), Visibility::Collapsed) << name;
    }
    // The picked folder's own row, at home, carries the mark as well.
    page->buttonHome->PerformClick();
    run();
    EXPECT_EQ(markOf("data").panel->Visibility(), Visibility::Visible);
    for (const char* library : {"Pictures", "Music", "Videos"}) {
      auto item = find(visible(), library);
      if (!item) continue;
      EXPECT_EQ(markOf(library).panel->Visibility(), Visibility::Collapsed) << library;
    }
  }
}

// The mark follows the flag while the row is shown.
TEST_F(IncompleteMarkTest, TheMarkAppearsWhenTheFlagIsSet) {
  buildIdle();
  pick("/data");
  run();
  auto fine = find(visible(), "fine");
  ASSERT_FALSE(fine->scanincomplete());
  EXPECT_EQ(markOf("fine").panel->Visibility(), Visibility::Collapsed);
  fine->scanincomplete(true);
  platform::foundation::end_turn();  // the UI thread is free again
  EXPECT_EQ(markOf("fine").panel->Visibility(), Visibility::Visible);
}

}  // namespace
}  // namespace page_test
