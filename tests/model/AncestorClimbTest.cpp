// The setters' climb over the ancestors where items go away: a child that
// outlives its parent, and a handler that lets an ancestor go while the climb
// is under way. (Under the address sanitizer a climb that reached a freed
// item fails here.)
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "model/vortaItem.h"

using namespace vorta_scanner_free;

namespace {

vortaItemPtr folder() {
  auto item = std::make_shared<vortaItem>();
  item->Items(std::make_shared<vortaItemList>());
  return item;
}

// Links child under parent as the scan does: the parent link, then the list.
vortaItemPtr under(const vortaItemPtr& parent, vortaItemPtr child) {
  child->parent = parent;
  parent->Items()->InsertAt(0, child);
  return child;
}

TEST(AncestorClimb, AChildThatOutlivesItsParentClimbsNoFurther) {
  auto root = folder();
  auto mid = under(root, folder());
  auto leaf = under(mid, std::make_shared<vortaItem>());
  leaf->size(10);
  leaf->count(1);
  ASSERT_EQ(root->size(), 10u);
  // The leaf stays held here; its parent goes with the only list holding it.
  root->Items()->RemoveAt(0);
  std::weak_ptr<vortaItem> gone = mid;
  mid.reset();
  ASSERT_TRUE(gone.expired());

  leaf->size(25);
  leaf->count(4);
  leaf->scanning(true);
  leaf->scanincomplete(true);
  EXPECT_EQ(leaf->size(), 25u);
  EXPECT_EQ(leaf->count(), 4);
  EXPECT_TRUE(leaf->scanning() && leaf->scanincomplete());
  EXPECT_EQ(leaf->parent.lock(), nullptr);
  EXPECT_EQ(root->size(), 10u);
  EXPECT_EQ(root->count(), 1);
  EXPECT_FALSE(root->scanning() || root->scanincomplete());
}

TEST(AncestorClimb, AHandlerThatLetsAnAncestorGoEndsTheClimbBelowIt) {
  auto root = folder();
  auto leaf = under(under(root, folder()), std::make_shared<vortaItem>());
  std::vector<std::string> heard;
  const auto token = root->PropertyChanged(
      [&](platform::foundation::Object*, const platform::foundation::PropertyChangedEventArgs& e) {
        heard.push_back(e.PropertyName());
        // The middle folder lives only in the root's list.
        if (e.PropertyName() == "size" && !root->Items()->empty()) root->Items()->RemoveAt(0);
      });
  leaf->size(7);
  root->PropertyChanged(token);
  EXPECT_EQ(root->size(), 7u);
  EXPECT_EQ(leaf->size(), 7u);
  EXPECT_TRUE(root->Items()->empty());
  EXPECT_EQ(leaf->parent.lock(), nullptr);
  EXPECT_EQ(heard, (std::vector<std::string>{"size", "displaysize", "sizetext", "color"}));
}

// A long chain gets every level's change, in the recursion's order: the
// highest level hears first.
TEST(AncestorClimb, EveryLevelOfALongChainChangesAndTheHighestHearsFirst) {
  auto root = folder();
  std::vector<vortaItemPtr> chain{root};
  for (int i = 0; i < 3000; ++i) chain.push_back(under(chain.back(), folder()));
  std::vector<const platform::foundation::Object*> order;
  std::vector<platform::foundation::event_token> tokens;
  for (std::size_t i : {std::size_t{0}, std::size_t{1500}, std::size_t{2999}})
    tokens.push_back(chain[i]->PropertyChanged(
        [&](platform::foundation::Object* sender, const platform::foundation::PropertyChangedEventArgs& e) {
          if (e.PropertyName() == "count") order.push_back(sender);
        }));
  chain.back()->count(3);
  chain.back()->scanning(true);
  for (const auto& item : chain) {
    ASSERT_EQ(item->count(), 3);
    ASSERT_TRUE(item->scanning());
  }
  EXPECT_EQ(order, (std::vector<const platform::foundation::Object*>{chain[0].get(), chain[1500].get(),
                                                                     chain[2999].get()}));
  for (std::size_t k = 0; k < tokens.size(); ++k)
    chain[k == 0 ? 0 : k == 1 ? 1500 : 2999]->PropertyChanged(tokens[k]);
}

}  // namespace
