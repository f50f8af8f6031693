// The list order of the scan when a list is no longer in order from its
// second position on (a size changed behind the front, as after a delete in
// a finished subfolder): the new item stops at the first smaller item, as a
// walk from the front finds it, not where a binary search would put it.

#include <cstdint>
#include <string>
#include <vector>

#include "PageFixture.h"

namespace page_test {
namespace {

class ListOrderTest : public PageTest {
 protected:
  void SetUp() override {
    buildIdle();
    owner->Items(std::make_shared<vorta_scanner_free::vortaItemList>());
  }

  vortaItemPtr child(std::uint64_t size) {
    auto item = std::make_shared<vortaItem>();
    item->parent = owner;
    item->size(size);
    item->name(std::to_string(size));
    return item;
  }

  // Puts a new item at the front and moves it to its place, as the scan does.
  void add(std::uint64_t size) {
    page->addVortaToTop(child(size), owner->Items());
    page->sortTopVorta(owner->Items());
  }

  vortaItemPtr owner = std::make_shared<vortaItem>();
};

TEST_F(ListOrderTest, ANewItemStopsAtTheFirstSmallerItemOnceTheOrderIsBroken) {
  for (std::uint64_t size : {10, 8, 7, 6, 1}) add(size);
  add(5);
  EXPECT_EQ(names(owner->Items()), (std::vector<std::string>{"10", "8", "7", "6", "5", "1"}));

  // The second item shrinks where it stands: the list is out of order.
  find(owner->Items(), "8")->size(3);
  ListLog log(owner->Items());
  add(4);
  EXPECT_EQ(log.events, (std::vector<std::string>{"+0", "0>1"}));
  EXPECT_EQ(names(owner->Items()), (std::vector<std::string>{"10", "4", "8", "7", "6", "5", "1"}));

  // An item smaller than every item after the front goes to the end by a
  // removal and an append, wherever the larger ones stand.
  log.events.clear();
  add(0);
  EXPECT_EQ(log.events, (std::vector<std::string>{"+0", "-0", "+7"}));
}

TEST_F(ListOrderTest, AnItemOfEqualSizeGoesAfterTheItemsOfItsSizeInALongList) {
  // Long enough for the list to be held in chunks.
  for (int i = 0; i < 5000; ++i) add(static_cast<std::uint64_t>(5000 - i) / 4);
  ListLog log(owner->Items());
  add(1000);
  const auto& list = owner->Items();
  // The first 1,001 items hold 1250 down to 1000 (the last four of them
  // 1000): the new item goes right after them.
  EXPECT_EQ(log.events, (std::vector<std::string>{"+0", "0>1001"}));
  EXPECT_EQ(list->GetAt(1001)->size(), 1000u);
  EXPECT_EQ(list->GetAt(1002)->size(), 999u);
  for (std::uint32_t i = 2; i < list->Size(); ++i)
    ASSERT_GE(list->GetAt(i - 1)->size(), list->GetAt(i)->size());
}

}  // namespace
}  // namespace page_test
