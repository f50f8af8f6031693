/*
 * Exercises the type information that XAML markup relies on: type records are looked up by name or
 * by C++ type, and their members are then read and written through boxed values. Records reach the
 * lookup in two ways here, through a builder chain inside a test or through RegisterTestTypes,
 * while the platform's own types are expected without any registration by the test. Registration
 * has to come before the lookup, since an unknown type answers null. The tests also pin down the
 * failures: a write to a read-only member, a value that does not convert and a target of the wrong
 * type each throw.
 */
#include <gtest/gtest.h>

#include <string>
#include <typeindex>

#include "TestTypes.h"
#include "platform/xaml/AnimationBehavior.h"
#include "platform/xaml/Button.h"
#include "platform/xaml/Grid.h"
#include "platform/xaml/Image.h"
#include "platform/xaml/TextBlock.h"
#include "platform/xaml/XamlTypeBuilder.h"
#include "platform/xaml/XamlTypeInfoProvider.h"

namespace xaml_tests {
namespace {

using namespace platform::xaml;

// A page of the tests' own, registered the way the application registers its page.
class RecordPage : public Page {
 public:
  std::string GetRuntimeClassName() const override { return "xaml_tests.RecordPage"; }
  ButtonPtr _DeleteButton() const { return button; }
  // Created once with the page, so the getter hands out the same button every time and the test
  // can compare pointers.
  ButtonPtr button = std::make_shared<Button>();
};

TEST(TypeInfoTest, RecordsAnswerByTypeAndByName) {
  // Only a getter is given for _DeleteButton, which is what makes the member read-only further
  // down.
  XamlTypeBuilder<RecordPage>("xaml_tests.RecordPage", "Windows.UI.Xaml.Controls.Page")
      .DefaultActivator()
      .Property("_DeleteButton", [](RecordPage& p) { return p._DeleteButton(); })
      .Register();
  // The provider is created after the registration and is never handed the record, so records are
  // shared and not owned by one provider.
  XamlTypeInfoProvider provider;
  auto by_name = provider.GetXamlTypeByName("xaml_tests.RecordPage");
  ASSERT_TRUE(by_name);
  EXPECT_EQ(provider.GetXamlTypeByType(std::type_index(typeid(RecordPage))), by_name);
  EXPECT_EQ(provider.GetXamlTypeByType(xaml_typename<RecordPage>()), by_name);
  EXPECT_EQ(xaml_typename<RecordPage>().Name, "xaml_tests.RecordPage");

  EXPECT_EQ(by_name->BaseTypeName(), "Windows.UI.Xaml.Controls.Page");
  // The base was registered as a plain string; this checks that the string also resolves to a type
  // record, which the assignability checks below need.
  ASSERT_TRUE(by_name->BaseType());
  EXPECT_TRUE(by_name->IsAssignableTo("Windows.UI.Xaml.FrameworkElement"));
  EXPECT_FALSE(by_name->IsAssignableTo("Windows.UI.Xaml.Controls.Grid"));

  auto page = std::dynamic_pointer_cast<RecordPage>(by_name->ActivateInstance());
  ASSERT_TRUE(page) << "the activator creates the page";
  auto member = by_name->GetMember("_DeleteButton");
  ASSERT_TRUE(member);
  EXPECT_EQ(member->TypeName(), "Windows.UI.Xaml.Controls.Button");
  EXPECT_TRUE(member->IsReadOnly());
  // Compares addresses: the member must return the page's own button, not a copy or a new one.
  EXPECT_EQ(member->GetValue(*page), page->button);
  EXPECT_THROW(member->SetValue(*page, nullptr), std::logic_error);
  ASSERT_TRUE(by_name->GetMember("Visibility")) << "members of base types are found too";

  EXPECT_EQ(provider.GetXamlTypeByName("xaml_tests.NoSuchType"), nullptr);
  EXPECT_EQ(provider.GetXamlTypeByType(TypeName{"vorta_scanner_free.Nothing"}), nullptr);
  struct Unregistered {};
  // A lookup that finds nothing returns null and does not throw, whether asked by name, TypeName
  // or type_index.
  EXPECT_EQ(provider.GetXamlTypeByType(std::type_index(typeid(Unregistered))), nullptr);
}

TEST(TypeInfoTest, MembersConvertAndRefuseWhatDoesNotFit) {
  RegisterTestTypes();
  auto type = XamlTypeInfoProvider::Find("xaml_tests.TestItem");
  ASSERT_TRUE(type);
  TestItem item;
  auto checked = type->GetMember("checkboxchecked");
  EXPECT_EQ(checked->TypeName(), "Windows.Foundation.IReference`1<Boolean>");
  // The string is converted to the member's type on the way in: "True" is stored as true, null
  // empties the optional, and "maybe" throws.
  checked->SetValue(item, box_value(std::string("True")));
  EXPECT_EQ(item.checkboxchecked(), true);
  checked->SetValue(item, nullptr);
  EXPECT_EQ(item.checkboxchecked(), std::nullopt);
  EXPECT_THROW(checked->SetValue(item, box_value(std::string("maybe"))), ValueConversionError);
  EXPECT_EQ(unbox_value<std::string>(type->GetMember("nametext")->GetValue(item)), "");

  // A member used on an object of another type refuses it.
  TextBlock text;
  EXPECT_THROW(type->GetMember("nametext")->GetValue(text), ValueConversionError);
}

TEST(TypeInfoTest, ThePlatformKnowsItsElementsAndTheAnimatedPictureBehaviour) {
  XamlTypeInfoProvider provider;
  for (const char* name : {"Windows.UI.Xaml.Controls.Grid", "Windows.UI.Xaml.Controls.StackPanel",
                           "Windows.UI.Xaml.Controls.Border", "Windows.UI.Xaml.Controls.TextBlock",
                           "Windows.UI.Xaml.Documents.Run", "Windows.UI.Xaml.Controls.Button",
                           "Windows.UI.Xaml.Controls.CheckBox", "Windows.UI.Xaml.Controls.Image",
                           "Windows.UI.Xaml.Controls.ListView", "Windows.UI.Xaml.Controls.ScrollViewer",
                           "Windows.UI.Xaml.Controls.ProgressBar", "Windows.UI.Xaml.Controls.WebView",
                           "Windows.UI.Xaml.Controls.Page", "Windows.UI.Xaml.Controls.Frame",
                           "Windows.UI.Xaml.Media.SolidColorBrush", "Windows.UI.Xaml.DataTemplate"}) {
    auto type = provider.GetXamlTypeByName(name);
    // ASSERT leaves the test at the first missing name, before the null record could be
    // dereferenced; the streamed name tells which one it was.
    ASSERT_TRUE(type) << name;
    EXPECT_TRUE(type->IsConstructible()) << name;
  }
  EXPECT_EQ(provider.GetXamlTypeByType(std::type_index(typeid(Grid)))->FullName(),
            "Windows.UI.Xaml.Controls.Grid");

  auto behavior = provider.GetXamlTypeByName("XamlAnimatedGif.AnimationBehavior");
  ASSERT_TRUE(behavior);
  auto image = std::make_shared<Image>();
  for (const char* name :
       {"SourceUri", "SourceStream", "RepeatBehavior", "AutoStart", "AnimateInDesignMode"}) {
    auto member = behavior->GetMember(name);
    ASSERT_TRUE(member) << name;
    EXPECT_TRUE(member->IsAttachable()) << name;
    EXPECT_EQ(member->TargetTypeName(), "Windows.UI.Xaml.Controls.Image") << name;
  }
  // Values go in as strings through the members and are read back through the static getters, so
  // both must use the same storage: "3x" comes back as a count of 3, "False" as false.
  behavior->GetMember("SourceUri")->SetValue(*image, box_value(std::string("ms-appx:///Assets/spinner.gif")));
  behavior->GetMember("RepeatBehavior")->SetValue(*image, box_value(std::string("3x")));
  behavior->GetMember("AutoStart")->SetValue(*image, box_value(std::string("False")));
  EXPECT_EQ(AnimationBehavior::GetSourceUri(image)->AbsoluteUri(), "ms-appx:///Assets/spinner.gif");
  EXPECT_EQ(AnimationBehavior::GetRepeatBehavior(image), RepeatBehavior::FromCount(3));
  EXPECT_FALSE(AnimationBehavior::GetAutoStart(image));
  EXPECT_FALSE(AnimationBehavior::GetAnimateInDesignMode(image));
  TextBlock text;
  // The boxed bool suits AutoStart, so the throw comes from the target: a TextBlock is not an
  // Image.
  EXPECT_THROW(behavior->GetMember("AutoStart")->SetValue(text, box_value(true)), ValueConversionError);
}

}  // namespace
}  // namespace xaml_tests
