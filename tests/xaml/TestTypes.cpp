/*
 * Describes the item, view model and page of the tests to the type information, so that they can
 * be found by name and their members read or written through lambdas.
 */
#include "TestTypes.h"

#include "platform/xaml/XamlTypeBuilder.h"

namespace xaml_tests {

void RegisterTestTypes() {
  using platform::xaml::XamlTypeBuilder;
  // The static's initializer runs on the first call only, so later calls register nothing again.
  static const bool registered = [] {
    // Members given only a getter are read-only through the type information, even where TestItem
    // itself has a setter, as for fontweight.
    XamlTypeBuilder<TestItem>("xaml_tests.TestItem", "Object")
        .DefaultActivator()
        .Property(
            "nametext", [](TestItem& i) { return i.nametext(); },
            [](TestItem& i, std::string v) { i.nametext(std::move(v)); })
        .Property(
            "checkboxchecked", [](TestItem& i) { return i.checkboxchecked(); },
            [](TestItem& i, std::optional<bool> v) { i.checkboxchecked(v); })
        .Property("checkboxvisibility", [](TestItem& i) { return i.checkboxvisibility(); })
        .Property("fontweight", [](TestItem& i) { return i.fontweight(); })
        .Property("detailssize", [](TestItem& i) { return i.detailssize(); })
        .Property("bordercolor", [](TestItem& i) { return i.bordercolor(); })
        .Register();
    XamlTypeBuilder<TestViewModel>("xaml_tests.TestViewModel", "Object")
        .Property("Items", [](TestViewModel& m) { return m.Items; })
        .Register();
    XamlTypeBuilder<TestPage>("xaml_tests.TestPage", "Windows.UI.Xaml.Controls.Page")
        .DefaultActivator()
        .Register();
    return true;
  }();
  (void)registered;
}

}  // namespace xaml_tests
