/*
 * Chooses the presenter node for an element by its run-time type and attaches it before handing it
 * over. make_presenter_node is the entry point; node_for does the choosing with a chain of casts
 * and ends in a general content node, so an element of an unlisted type still gets a node.
 */
#include "backends/gnome/PresenterBarNode.h"
#include "backends/gnome/PresenterButtonNode.h"
#include "backends/gnome/PresenterContentNode.h"
#include "backends/gnome/PresenterImageNode.h"
#include "backends/gnome/PresenterListNode.h"
#include "backends/gnome/PresenterNode.h"
#include "backends/gnome/PresenterPanelNode.h"
#include "backends/gnome/PresenterScrollNode.h"
#include "backends/gnome/PresenterTextNode.h"
#include "backends/gnome/PresenterWebNode.h"

namespace platform::gnome {

namespace {

// The first cast that succeeds wins. A class derived from another one in this chain has to be
// tested before its base, or it would get the base's node.
PresenterNodePtr node_for(const xaml::UIElementPtr& element) {
  if (auto list = std::dynamic_pointer_cast<xaml::ListView>(element))
    return std::make_unique<PresenterListNode>(list);
  if (auto viewer = std::dynamic_pointer_cast<xaml::ScrollViewer>(element))
    return std::make_unique<PresenterScrollNode>(viewer);
  if (auto bar = std::dynamic_pointer_cast<xaml::ProgressBar>(element))
    return std::make_unique<PresenterBarNode>(bar);
  if (auto button = std::dynamic_pointer_cast<xaml::ButtonBase>(element))
    return std::make_unique<PresenterButtonNode>(button);
  if (auto panel = std::dynamic_pointer_cast<xaml::Panel>(element))
    return std::make_unique<PresenterPanelNode>(panel);
  if (auto text = std::dynamic_pointer_cast<xaml::TextBlock>(element))
    return std::make_unique<PresenterTextNode>(text);
  if (auto image = std::dynamic_pointer_cast<xaml::Image>(element))
    return std::make_unique<PresenterImageNode>(image);
  if (auto web = std::dynamic_pointer_cast<xaml::WebView>(element))
    return std::make_unique<PresenterWebNode>(web);
  // Borders, pages and other content controls, and any other element (shown empty).
  return std::make_unique<PresenterContentNode>(element);
}

}  // namespace

// Attaching waits until the node is fully constructed, because virtual calls made during a base
// constructor would not reach the derived class. The caller owns the returned node.
PresenterNodePtr make_presenter_node(const xaml::UIElementPtr& element) {
  auto node = node_for(element);
  node->attach();
  return node;
}

}  // namespace platform::gnome
