/*
 * Steps the page through a manual dispatcher and turns its lists and text into plain strings for
 * comparison. The constructor prepares the world before a page exists, build() creates the page,
 * and runUntil() or pick() then move it on. Pending work advances only when a test runs the
 * dispatcher, so a test can stop in the middle of a scan, act as the user and continue.
 */
#include "PageFixture.h"

#include "platform/xaml/Run.h"

namespace page_test {

namespace foundation = platform::foundation;

// The parameter has been moved from, so the body must subscribe through list_. The handler keeps
// this, which ties it to the log's lifetime.
ListLog::ListLog(vortaItemListPtr list) : list_(std::move(list)) {
  token_ = list_->VectorChanged(
      [this](foundation::IObservableVectorBase&, const foundation::VectorChangedEventArgs& e) {
        switch (e.CollectionChange) {
          case foundation::CollectionChange::ItemInserted:
            events.push_back("+" + std::to_string(e.Index));
            break;
          case foundation::CollectionChange::ItemRemoved:
            events.push_back("-" + std::to_string(e.Index));
            break;
          case foundation::CollectionChange::ItemMoved:
            events.push_back(std::to_string(e.OldIndex) + ">" + std::to_string(e.Index));
            break;
          case foundation::CollectionChange::Reset:
            events.push_back("reset");
            break;
          case foundation::CollectionChange::ItemChanged:
            events.push_back("=" + std::to_string(e.Index));
            break;
        }
      });
}

// Unsubscribes, because the list may outlive the log and would then call a handler with a dangling
// pointer.
ListLog::~ListLog() {
  list_->VectorChanged(token_);
}

std::vector<std::string> names(const vortaItemListPtr& list) {
  std::vector<std::string> out;
  for (const auto& item : *list) out.push_back(item->name().value_or("?"));
  return out;
}

vortaItemPtr find(const vortaItemListPtr& list, const std::string& name) {
  for (const auto& item : *list) {
    // An item without a name does not match, not even an empty text, and of several equal names
    // the first one wins.
    if (item->name() == name) return item;
  }
  return nullptr;
}

std::string runs(const platform::xaml::TextBlock& block) {
  std::string out;
  for (const auto& piece : block.Inlines()) {
    // A piece without a weight of its own counts as not bold.
    const bool bold = piece->FontWeight() && piece->FontWeight()->Weight >= 700;
    out += (bold ? "*" : "") + piece->PlainText();
  }
  return out;
}

PageTest::PageTest() : http(std::make_shared<platform::fake::FakeHttpTransport>()) {
  vorta_scanner_free::PageTypes::Register();
  // The outreach requests find no server (they fail through the dispatcher):
  // these tests are about the page's core.
  world.services().set<platform::net::IHttpTransport>(http);
  storage.free_space = 0;
}

PageTest::~PageTest() {
  // Releases the page while the world it works with still exists.
  page.reset();
}

MainPage& PageTest::build() {
  // The new page is built before the old one is released, so a test that must not have both resets
  // page first.
  page = std::make_shared<MainPage>();
  return *page;
}

MainPage& PageTest::buildIdle() {
  build();
  run();
  return *page;
}

void PageTest::runUntil(const std::function<bool()>& done) {
  while (!done()) {
    // done() is checked before each step, so the run stops at the first state that fulfils it.
    // Without the return, an empty queue would loop forever.
    if (!world.ui().run_one()) {
      ADD_FAILURE() << "the dispatcher ran dry before the awaited state";
      return;
    }
  }
}

void PageTest::pick(const std::string& path) {
  // Waits for a different root item, so a second pick is recognised too. A refused folder creates
  // none and ends in the failure of runUntil().
  const vortaItemPtr before = page->vortaCustom;
  world.picker().push_folder(path);
  page->buttonScan->PerformClick();
  runUntil([&] { return page->vortaCustom != before; });
}

}  // namespace page_test
