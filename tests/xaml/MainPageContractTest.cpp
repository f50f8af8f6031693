/*
 * Compares the connection ids in MainPage.xaml with a fixed table of names and event handlers. The
 * markup is read with libxml2 alone, so no element is built and the result does not depend on the
 * XAML reader. Collect walks the tree and fills a map by id, plus a list of elements that have a
 * name or handler but no id. The test then expects the map to equal the table and the list to be
 * empty.
 */
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace xaml_tests {
namespace {

using Events = std::vector<std::pair<std::string, std::string>>;

// What the markup declares for one connection id: the element's x:Name and its event handlers, in order.
struct Declared {
  // The value of x:Name; it stays empty when the element has none.
  std::string name;
  Events events;
  // The events are compared as a vector, so the same handlers in another attribute order count as
  // different.
  friend bool operator==(const Declared&, const Declared&) = default;
};

// GoogleTest finds this by its name and argument type, and uses it to print readable entries when
// the maps differ.
void PrintTo(const Declared& d, std::ostream* os) {
  *os << "'" << d.name << "'";
  for (const auto& [e, h] : d.events) *os << " " << e << "=" << h;
}

// The page's markup contract as its code expects it (empty names: the page and the row template's elements).
std::map<int, Declared> Contract() {
  // Changing an id, name or handler in the markup needs the same change here. Whole maps are
  // compared, so an extra id fails just as a missing one does.
  return {
      {1, {"", {{"Loaded", "Page_Loaded"}}}},
      {2, {"gridPage", {}}},
      {3, {"gridControls", {}}},
      {4, {"folderName", {}}},
      {5, {"gridAd", {}}},
      {6, {"gridContainer", {}}},
      {7, {"vortaView", {{"ItemClick", "ListView_ItemClick"}}}},
      {8, {"gridScanControl", {}}},
      {9, {"imageScan", {}}},
      {10, {"buttonScan", {{"Click", "buttonScan_Click"}}}},
      {11, {"imageHelp", {}}},
      {12, {"buttonHelp", {{"Click", "buttonHelp_Click"}}}},
      {13, {"textblockScan", {}}},
      {14, {"", {{"Checked", "CheckBox_Checked"}, {"Unchecked", "CheckBox_Checked"}}}},
      {15, {"", {{"Click", "Button_Click"}}}},
      {16,
       {"webview",
        {{"NavigationStarting", "webview_NavigationStarting"},
         {"LoadCompleted", "webView_LoadCompleted"},
         {"NavigationFailed", "webView_NavigationFailed"}}}},
      {17, {"textFolderName", {}}},
      {18, {"imageLogoLarge", {}}},
      {19, {"imageLogoText", {}}},
      {20, {"textblockTagline", {}}},
      {21, {"imageLogoSmall", {}}},
      {22, {"buttonHome", {{"Click", "buttonHome_Click"}}}},
      {23, {"imageOpen", {}}},
      {24, {"buttonOpen", {{"Click", "buttonOpen_Click"}}}},
      {25, {"gridStop", {}}},
      {26, {"imageDelete", {}}},
      {27, {"buttonDelete", {{"Click", "buttonDelete_Click"}}}},
      {28, {"textblockDeleted", {}}},
      {29, {"textblockDelete", {}}},
      {30, {"imageSpinner", {}}},
      {31, {"imageStop", {}}},
      {32, {"buttonCancel", {{"Click", "buttonCancel_Click"}}}},
      {33, {"textblockOpen", {}}},
  };
}

// Unprefixed attributes count as handlers only if their name is listed here. A new kind of event
// in the markup goes unnoticed until it is added.
const std::set<std::string> kEvents{"Loaded",        "Click",           "Checked",
                                    "Unchecked",     "ItemClick",       "NavigationStarting",
                                    "LoadCompleted", "NavigationFailed"};
constexpr const char* kXamlNs = "http://schemas.microsoft.com/winfx/2006/xaml";

// libxml2 gives null where there is no text, and constructing a std::string from null is
// undefined, so null becomes an empty string.
std::string Text(const xmlChar* t) {
  return t ? reinterpret_cast<const char*>(t) : "";
}

// Walks the markup: connected elements by id; elements with a name or a handler but no id.
void Collect(xmlNode* node, std::map<int, Declared>& connected, std::vector<std::string>& unconnected) {
  // Siblings are taken by the loop and children by recursion, so the depth of the calls follows
  // the nesting and not the number of elements.
  for (; node; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) continue;
    std::string id;
    Declared declared;
    for (xmlAttr* a = node->properties; a; a = a->next) {
      const std::string key = Text(a->name);
      // The returned string belongs to the caller. It is copied into value before xmlFree releases
      // it.
      xmlChar* v = xmlNodeListGetString(node->doc, a->children, 1);
      const std::string value = Text(v);
      xmlFree(v);
      // Unprefixed attributes have no namespace, so ns is tested before href is read. Comparing
      // the address instead of the prefix lets the markup choose another prefix than x.
      const bool x = a->ns && Text(a->ns->href) == kXamlNs;
      if (x && key == "ConnectionId") id = value;
      if (x && key == "Name") declared.name = value;
      if (!a->ns && kEvents.count(key)) declared.events.emplace_back(key, value);
    }
    if (!id.empty()) {
      // emplace keeps the first entry and returns false for a repeated id. std::stoi throws if the
      // id does not begin with a number, which ends the test.
      EXPECT_TRUE(connected.emplace(std::stoi(id), declared).second) << "id " << id << " is used twice";
    } else if (!declared.name.empty() || !declared.events.empty()) {
      unconnected.push_back(Text(node->name) + " " + declared.name);
    }
    Collect(node->children, connected, unconnected);
  }
}

TEST(MainPageContractTest, EveryConnectionIdHasItsNameAndHandlers) {
  const char* dir = std::getenv("VORTA_RESOURCE_DIR");
  // Stops here when the variable is not set, because a path cannot be built from a null pointer.
  ASSERT_NE(dir, nullptr);
  const auto file = std::filesystem::path(dir) / "MainPage.xaml";
  // The parser may not use the network and prints no messages of its own. A file it cannot read or
  // parse gives null, which the assertion below reports.
  std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
      xmlReadFile(file.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
      &xmlFreeDoc);
  ASSERT_TRUE(doc) << file;
  std::map<int, Declared> connected;
  std::vector<std::string> unconnected;
  Collect(xmlDocGetRootElement(doc.get()), connected, unconnected);
  EXPECT_EQ(connected, Contract());
  // front() is evaluated only when the check fails, so it is not called on an empty vector.
  EXPECT_TRUE(unconnected.empty()) << "a named element or handler without a connection id: "
                                   << unconnected.front();
}

}  // namespace
}  // namespace xaml_tests
