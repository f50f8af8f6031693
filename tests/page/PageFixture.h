#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/fake/FakeHttpTransport.h"
#include "backends/fake/FakeWorld.h"
#include "model/vortaItem.h"
#include "page/MainPage.h"
#include "page/PageTypes.h"
#include "platform/foundation/ObservableVector.h"
#include "platform/net/IHttpTransport.h"
#include "platform/system/Culture.h"
#include "platform/xaml/TextBlock.h"

namespace page_test {

using platform::fake::FakeStorageService;
using platform::fake::FakeWorld;
using vorta_scanner_free::MainPage;
using vorta_scanner_free::vortaItem;
using vorta_scanner_free::vortaItemListPtr;
using vorta_scanner_free::vortaItemPtr;

// The changes one observable list announces, as short texts: "+i" an
// insertion at i, "-i" a removal at i, "i>j" a move from i to j, "reset".
class ListLog {
 public:
  explicit ListLog(vortaItemListPtr list);
  ~ListLog();
  ListLog(const ListLog&) = delete;
  ListLog& operator=(const ListLog&) = delete;

  std::vector<std::string> events;

 private:
  vortaItemListPtr list_;
  platform::foundation::event_token token_;
};

// The names of a list's items, in order ("?" for an item without a name).
std::vector<std::string> names(const vortaItemListPtr& list);
// The item of that name in a list, or null.
vortaItemPtr find(const vortaItemListPtr& list, const std::string& name);
// The text of a text block's inlines joined, each run's text prefixed with
// "*" when it is bold.
std::string runs(const platform::xaml::TextBlock& block);

// One fake world (manual dispatcher, in-memory storage, scripted picker,
// recording launcher) and the page built in it from resources/MainPage.xaml.
class PageTest : public ::testing::Test {
 protected:
  PageTest();
  ~PageTest() override;

  // Builds the page (its constructor shows the home view, which waits for
  // the free-space figure).
  MainPage& build();
  // Builds the page and lets the home view's library scans run to the end.
  MainPage& buildIdle();
  std::size_t run() { return world.run(); }
  // Runs one dispatcher step at a time until done() holds; fails the test
  // when the queue runs dry first.
  void runUntil(const std::function<bool()>& done);

  // Picks the folder at path with the scan button and runs until its root
  // item is shown (its scan has asked for the first page).
  void pick(const std::string& path);

  const vortaItemListPtr& visible() { return page->vortas->Items(); }
  std::vector<std::string> visibleNames() { return names(visible()); }

  FakeWorld world;
  FakeStorageService& storage = world.storage();
  std::shared_ptr<platform::fake::FakeHttpTransport> http;
  platform::system::Culture::ScopedOverride culture{"en-US"};
  std::shared_ptr<MainPage> page;
};

}  // namespace page_test
