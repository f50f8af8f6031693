// The page's own cost per file, without any storage: replays what the scan
// does for each file and folder of a tree (the size and count setters, the
// insertion at the front and the move to its place in the child list and the
// shown list, the end-of-folder recomputation of the picked tree and the
// rescale) on the real page, its view model and its list view, whose
// viewport holds 30 rows as a window does (ROWS=n to change it). The UI
// dispatcher runs after each file and each folder, as the scan's wait for the
// next file's size lets it, so the list's layout pass runs there.
//
//   python3 mktree.py medium /tmp/trees
//   VORTA_RESOURCE_DIR=resources ./scan_replay /tmp/trees/medium [hidden]
//   VORTA_RESOURCE_DIR=resources ./scan_replay chain:2000
//
// "hidden" scans behind the home view; otherwise the picked folder is shown.
// Prints the files and folders, the total size, the time and the time per
// file.
#include <dirent.h>
#include <sys/stat.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backends/fake/FakeHttpTransport.h"
#include "backends/fake/FakeWorld.h"
#include "page/MainPage.h"
#include "page/PageTypes.h"
#include "platform/net/IHttpTransport.h"
#include "platform/system/Culture.h"
#include "platform/xaml/ListView.h"

namespace {

using namespace vorta_scanner_free;

struct Node {
  std::string name;
  std::vector<std::pair<std::string, std::uint64_t>> files;
  std::vector<std::unique_ptr<Node>> dirs;
};
long nfiles = 0, nfolders = 0;
void load(const std::string& dir, Node& node) {
  ++nfolders;
  DIR* d = opendir(dir.c_str());
  if (!d) return;
  while (dirent* e = readdir(d)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    std::string p = dir + "/" + e->d_name;
    struct stat st;
    if (lstat(p.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) {
      node.dirs.push_back(std::make_unique<Node>());
      node.dirs.back()->name = e->d_name;
      load(p, *node.dirs.back());
    } else if (S_ISREG(st.st_mode)) {
      node.files.emplace_back(e->d_name, st.st_size);
      ++nfiles;
    }
  }
  closedir(d);
}
MainPage* page;
platform::fake::FakeWorld* world;
void replay(const Node& node, const vortaItemPtr& item, const std::string& path) {
  item->path(path);
  item->name(node.name);
  item->size(0);
  item->count(0);
  item->scanning(true);
  bool bump = false;
  for (const auto& [name, size] : node.files) {
    auto child = vortaItem::make();
    child->parent = item;
    child->size(size);
    if (static_cast<double>(child->size() >> 20) > child->max()) page->invalidateMax(child);
    child->name(name);
    item->count(item->count() + 1);
    if (item == page->vortaCurrent) bump = page->isListViewScrolledToTop();
    page->addVortaToTop(child, item->Items());
    page->sortTopVorta(item->Items());
    if (item == page->vortaCurrent) {
      page->sortTopVorta(page->vortas->Items());
      if (bump) page->scrollListViewToTop();
    }
    world->run();
  }
  for (const auto& dir : node.dirs) {
    auto sub = vortaItem::make();
    sub->Items(std::make_shared<vortaItemList>());
    sub->parent = item;
    if (item == page->vortaCurrent) bump = page->isListViewScrolledToTop();
    page->addVortaToTop(sub, item->Items());
    if (bump) page->scrollListViewToTop();
    world->run();
    replay(*dir, sub, path + "/" + dir->name);
    page->sortTopVorta(item->Items());
    if (item == page->vortaCurrent) {
      page->sortTopVorta(page->vortas->Items());
      if (bump) page->scrollListViewToTop();
    }
    world->run();
  }
  if (page->vortaCustom) page->vortaCustom->updateSize();
  page->resetMax();
  item->scanning(false);
  item->scanned(true);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: scan_replay TREE|chain:N [hidden]\n");
    return 2;
  }
  std::string tree = argv[1];
  bool hidden = argc > 2 && std::string(argv[2]) == "hidden";
  Node root;
  root.name = "t";
  if (tree.rfind("chain:", 0) == 0) {
    int n = std::stoi(tree.substr(6));
    Node* cur = &root;
    for (int i = 0; i < n; ++i) {
      cur->files.emplace_back("f", 1000 + i);
      ++nfiles;
      ++nfolders;
      cur->dirs.push_back(std::make_unique<Node>());
      cur = cur->dirs.back().get();
      cur->name = "d";
    }
  } else {
    load(tree, root);
  }
  platform::fake::FakeWorld fake_world;
  world = &fake_world;
  auto& world = fake_world;
  world.services().set<platform::net::IHttpTransport>(std::make_shared<platform::fake::FakeHttpTransport>());
  platform::system::Culture::ScopedOverride culture{"en-US"};
  PageTypes::Register();
  auto owner = std::make_shared<MainPage>();
  page = owner.get();
  page->vortaView->SetViewport(0, getenv("ROWS") ? std::atoi(getenv("ROWS")) : 30);
  while (world.run()) {
  }
  auto start = std::chrono::steady_clock::now();
  auto item = vortaItem::make();
  item->Items(std::make_shared<vortaItemList>());
  page->vortaCustom = item;
  if (!hidden) page->setCurrentVorta(item);
  replay(root, item, "/t");
  world.run();
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%-28s %s files %7ld folders %6ld size %llu time %8.3f s per-file %8.3f us\n", tree.c_str(),
              hidden ? "hidden" : "shown ", nfiles, nfolders, static_cast<unsigned long long>(item->size()),
              s, s * 1e6 / nfiles);
  return 0;
}
