#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/ReleaseInPieces.h"
#include "platform/foundation/Services.h"

using namespace platform::foundation;

namespace {

// A tree node that hands its children to the release queue, as a folder item does.
struct Node {
  using Children = std::vector<std::shared_ptr<Node>>;
  std::shared_ptr<Children> children = std::make_shared<Children>();
  static inline int alive = 0;
  Node() { ++alive; }
  ~Node() {
    --alive;
    if (children.use_count() == 1) release_in_pieces(std::move(children));
  }
};

std::shared_ptr<Node> chain(int depth) {
  auto root = std::make_shared<Node>();
  Node* at = root.get();
  for (int i = 1; i < depth; ++i) {
    at->children->push_back(std::make_shared<Node>());
    at = at->children->back().get();
  }
  return root;
}

std::shared_ptr<Node> bushy(int levels, int width) {
  auto node = std::make_shared<Node>();
  if (levels > 1)
    for (int i = 0; i < width; ++i) node->children->push_back(bushy(levels - 1, width));
  return node;
}

}  // namespace

// With a UI dispatcher, a dropped tree goes as posted work, in slices; the
// first part goes at once and the rest waits for the dispatcher.
TEST(ReleaseInPieces, ADroppedTreeGoesInPostedSlices) {
  ServicesGuard services;
  auto ui = std::make_shared<ManualDispatcher>();
  services.set<IDispatcher>(ui);
  auto tree = bushy(4, 40);  // 1 + 40 + 1,600 + 64,000 nodes
  ASSERT_EQ(Node::alive, 65641);
  tree.reset();
  EXPECT_EQ(Node::alive, 65640) << "only the root went at once";
  EXPECT_EQ(ui->pending(), 1u);
  ui->run_until_idle();
  EXPECT_EQ(Node::alive, 0);
  EXPECT_EQ(parts_waiting_for_release(), 0u);
}

// Without a dispatcher the parts go at once, one after the other: a chain far
// deeper than the stack allows a destructor per level is no trouble.
TEST(ReleaseInPieces, WithoutADispatcherADeepChainGoesAtOnceWithoutNesting) {
  auto deep = chain(300'000);
  deep.reset();
  EXPECT_EQ(Node::alive, 0);
}

// A dispatcher that goes away with the release still queued lets go of it all.
TEST(ReleaseInPieces, ADispatcherDroppedWithTheReleaseQueuedLetsGoOfEverything) {
  {
    ServicesGuard services;
    auto ui = std::make_shared<ManualDispatcher>();
    services.set<IDispatcher>(ui);
    auto tree = bushy(3, 50);
    tree.reset();
    EXPECT_GT(Node::alive, 0);
  }
  EXPECT_EQ(Node::alive, 0);
  EXPECT_EQ(parts_waiting_for_release(), 0u);
}
