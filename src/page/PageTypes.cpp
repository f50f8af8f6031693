/*
 * Describes the item, the view model and the page to the markup system, so that bindings can reach
 * C++ members by their text names. Each type gets one builder chain that states its full name and
 * base type, how to create it and which properties it has, and that ends in Register(). The
 * getters and setters are small lambdas that receive the object as an argument and capture
 * nothing, so the records keep no item, model or page alive. PageTypes::Register runs the three
 * chains in turn.
 */
#include "page/PageTypes.h"

#include <memory>
#include <optional>
#include <string>

#include "model/vortaItem.h"
#include "model/vortaViewModel.h"
#include "page/MainPage.h"
#include "platform/xaml/XamlTypeBuilder.h"

namespace vorta_scanner_free {

namespace xaml = platform::xaml;

namespace {

// The .NET spelling of a generic type: the backtick and 1 say that it takes one type argument,
// given between the angle brackets. That argument must stay equal to the name under which
// registerItem registers vortaItem. Both Items properties use this constant, so their declared
// types cannot drift apart.
constexpr const char* kItemListType =
    "System.Collections.ObjectModel.ObservableCollection`1<vorta_scanner_free.vortaItem>";

using Text = vortaItem::Text;
using Visibility = xaml::Visibility;

// Lambdas wrap the accessors because getter and setter are overloads of one name, and a bare
// member pointer to an overloaded name would be ambiguous. A property given only a getter, such as
// sizetext or color, has no way to be written through its record. The units differ between
// properties: size is in bytes, while the scan stores whole mebibytes in max, so an item of
// 52,428,800 bytes fills a scale whose max is 50.
void registerItem() {
  // The quoted names are plain text that the compiler cannot check against the markup, so renaming
  // a property means changing the string here and each binding that uses it. Typed belongs to the
  // property just before it and must stay directly behind it. The default given for
  // checkboxchecked is an empty optional, which is neither true nor false.
  xaml::XamlTypeBuilder<vortaItem>("vorta_scanner_free.vortaItem", "Object")
      .DefaultActivator()
      .Property(
          "Items", [](vortaItem& i) { return i.Items(); },
          [](vortaItem& i, vortaItemListPtr v) { i.Items(v); })
      .Typed(kItemListType)
      .Property(
          "live", [](vortaItem& i) { return i.live(); }, [](vortaItem& i, bool v) { i.live(v); })
      .Property(
          "scanned", [](vortaItem& i) { return i.scanned(); }, [](vortaItem& i, bool v) { i.scanned(v); })
      .Property(
          "scanning", [](vortaItem& i) { return i.scanning(); }, [](vortaItem& i, bool v) { i.scanning(v); })
      .Property(
          "scancancel", [](vortaItem& i) { return i.scancancel(); },
          [](vortaItem& i, bool v) { i.scancancel(v); })
      .Property(
          "scanincomplete", [](vortaItem& i) { return i.scanincomplete(); },
          [](vortaItem& i, bool v) { i.scanincomplete(v); })
      .Property(
          "detailsexpanded", [](vortaItem& i) { return i.detailsexpanded(); },
          [](vortaItem& i, bool v) { i.detailsexpanded(v); })
      .Property(
          "path", [](vortaItem& i) { return i.path(); }, [](vortaItem& i, Text v) { i.path(std::move(v)); })
      .Property(
          "name", [](vortaItem& i) { return i.name(); }, [](vortaItem& i, Text v) { i.name(std::move(v)); })
      .Property("nametext", [](vortaItem& i) { return i.nametext(); })
      .Property("basenametext", [](vortaItem& i) { return i.basenametext; })
      .Property(
          "fileproperties", [](vortaItem& i) { return i.fileproperties(); },
          [](vortaItem& i, Text v) { i.fileproperties(std::move(v)); })
      .Property(
          "ImgSource", [](vortaItem& i) { return i.ImgSource(); },
          [](vortaItem& i, xaml::BitmapImagePtr v) { i.ImgSource(std::move(v)); })
      .Property("grouptext", [](vortaItem& i) { return i.grouptext(); })
      .Property(
          "exttext", [](vortaItem& i) { return i.exttext(); },
          [](vortaItem& i, Text v) { i.exttext(std::move(v)); })
      .Property(
          "extdescription", [](vortaItem& i) { return i.extdescription(); },
          [](vortaItem& i, Text v) { i.extdescription(std::move(v)); })
      .Property("fontweight", [](vortaItem& i) { return i.fontweight(); })
      .PropertyWithDefault(
          "checkboxchecked", [](vortaItem& i) { return i.checkboxchecked(); },
          [](vortaItem& i, std::optional<bool> v) { i.checkboxchecked(v); }, std::optional<bool>{})
      .Property(
          "checkboxvisibility", [](vortaItem& i) { return i.checkboxvisibility(); },
          [](vortaItem& i, Visibility v) { i.checkboxvisibility(v); })
      .Property("buttonvisibility", [](vortaItem& i) { return i.buttonvisibility(); })
      .Property("detailsvisibility", [](vortaItem& i) { return i.detailsvisibility(); })
      .Property("detailsexpandvisibility", [](vortaItem& i) { return i.detailsexpandvisibility(); })
      .Property("detailssize", [](vortaItem& i) { return i.detailssize(); })
      .Property("detailsfontsize", [](vortaItem& i) { return i.detailsfontsize(); })
      .Property("detailsbuttoncolor", [](vortaItem& i) { return i.detailsbuttoncolor(); })
      .Property(
          "size", [](vortaItem& i) { return i.size(); }, [](vortaItem& i, std::uint64_t v) { i.size(v); })
      .Property("groupsize", [](vortaItem& i) { return i.groupsize(); })
      .Property("maxinvalidated", [](vortaItem& i) { return i.maxinvalidated(); })
      .Property("displaysize", [](vortaItem& i) { return i.displaysize(); })
      .Property("sizetext", [](vortaItem& i) { return i.sizetext(); })
      .Property("color", [](vortaItem& i) { return i.color(); })
      .Property("textcolor", [](vortaItem& i) { return i.textcolor(); })
      .Property("bordercolor", [](vortaItem& i) { return i.bordercolor(); })
      .Property("backgroundcolor", [](vortaItem& i) { return i.backgroundcolor(); })
      .Property(
          "max", [](vortaItem& i) { return i.max(); }, [](vortaItem& i, double v) { i.max(v); })
      .Property(
          "count", [](vortaItem& i) { return i.count(); }, [](vortaItem& i, std::int32_t v) { i.count(v); })
      .Register();
}

// Items can be replaced as a whole through its setter, which takes over the pointer it is given.
// Its declared type is the same list type as that of an item's children.
void registerViewModel() {
  xaml::XamlTypeBuilder<vortaViewModel>("vorta_scanner_free.vortaViewModel", "Object")
      .DefaultActivator()
      .Property(
          "Items", [](vortaViewModel& m) { return m.Items(); },
          [](vortaViewModel& m, vortaItemListPtr v) { m.Items(std::move(v)); })
      .Typed(kItemListType)
      .Register();
}

// The page comes from its own activator, which returns it in a shared_ptr, and not from
// DefaultActivator as the other two types do. The delete button has a getter only, so markup can
// read it but cannot put another button in its place.
void registerPage() {
  xaml::XamlTypeBuilder<MainPage>("vorta_scanner_free.MainPage", "Windows.UI.Xaml.Controls.Page")
      .Activator([] { return std::make_shared<MainPage>(); })
      .Property("_DeleteButton", [](MainPage& p) { return p._DeleteButton(); })
      .Typed("Windows.UI.Xaml.Controls.Button")
      .Register();
}

}  // namespace

void PageTypes::Register() {
  registerItem();
  registerViewModel();
  registerPage();
}

}  // namespace vorta_scanner_free
