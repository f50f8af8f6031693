#include "app/App.h"

#include <stdexcept>

#include "page/MainPage.h"
#include "page/PageTypes.h"
#include "platform/xaml/Boxed.h"
#include "platform/xaml/Frame.h"
#include "platform/xaml/TypeName.h"
#include "platform/xaml/Window.h"

namespace vorta_scanner_free {

namespace foundation = platform::foundation;
namespace xaml = platform::xaml;

App::App() {
  // The markup type information of the system's own types (the page, the
  // item, the view model) is in place before anything asks for it.
  PageTypes::Register();
  InitializeComponent();
  Suspending([this](const foundation::ObjectPtr& sender, const xaml::SuspendingEventArgs& e) {
    OnSuspending(sender, e);
  });
}

void App::OnLaunched(const xaml::LaunchActivatedEventArgs& e) {
  const auto window = xaml::Window::Current();
  auto rootFrame = std::dynamic_pointer_cast<xaml::Frame>(window->Content());
  if (!rootFrame) {
    rootFrame = std::make_shared<xaml::Frame>();
    // The application object lives as long as the process.
    rootFrame->NavigationFailed(
        [this](const foundation::ObjectPtr& sender, const xaml::NavigationFailedEventArgs& a) {
          OnNavigationFailed(sender, a);
        });
    window->Content(rootFrame);
  }

  if (e.PrelaunchActivated()) return;

  // A failed navigation arrives through NavigationFailed; the answer is not
  // looked at.
  if (!rootFrame->Content())
    rootFrame->Navigate(xaml::xaml_typename<MainPage>(), xaml::box_value(e.Arguments()));
  window->Activate();
}

void App::OnNavigationFailed(const foundation::ObjectPtr&, const xaml::NavigationFailedEventArgs& e) {
  throw std::runtime_error("Failed to load Page " + e.SourcePageType().Name);
}

void App::OnSuspending(const foundation::ObjectPtr&, const xaml::SuspendingEventArgs& e) {
  // Nothing is saved: the suspension may go ahead at once.
  e.SuspendingOperation().GetDeferral().Complete();
}

void App::InitializeComponent() {
  // The application object has no markup of its own.
  if (!_contentLoaded) _contentLoaded = true;
}

xaml::XamlTypeInfoProvider& App::provider() {
  if (!_provider) _provider = std::make_shared<xaml::XamlTypeInfoProvider>();
  return *_provider;
}

xaml::IXamlTypePtr App::GetXamlType(const xaml::TypeName& type) {
  return provider().GetXamlTypeByType(type);
}

xaml::IXamlTypePtr App::GetXamlType(std::string_view fullName) {
  return provider().GetXamlTypeByName(fullName);
}

std::vector<xaml::XmlnsDefinition> App::GetXmlnsDefinitions() {
  return {};
}

}  // namespace vorta_scanner_free
