#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/xaml/Application.h"
#include "platform/xaml/IXamlMetadataProvider.h"
#include "platform/xaml/LaunchActivatedEventArgs.h"
#include "platform/xaml/NavigationFailedEventArgs.h"
#include "platform/xaml/SuspendingEventArgs.h"
#include "platform/xaml/XamlTypeInfoProvider.h"

namespace vorta_scanner_free {

// The application object: gives the window its root frame at launch and
// shows the page in it, turns a failed page navigation into an exception,
// completes a suspension at once, and answers the markup's type questions
// through the markup type information.
class App : public platform::xaml::Application, public platform::xaml::IXamlMetadataProvider {
 public:
  App();

  std::string GetRuntimeClassName() const override { return "vorta_scanner_free.App"; }

  // Never returns normally: throws std::runtime_error("Failed to load Page "
  // followed by the page type's name).
  [[noreturn]] void OnNavigationFailed(const platform::foundation::ObjectPtr& sender,
                                       const platform::xaml::NavigationFailedEventArgs& e);
  void OnSuspending(const platform::foundation::ObjectPtr& sender,
                    const platform::xaml::SuspendingEventArgs& e);
  void InitializeComponent();

  platform::xaml::IXamlTypePtr GetXamlType(const platform::xaml::TypeName& type) override;
  platform::xaml::IXamlTypePtr GetXamlType(std::string_view fullName) override;
  std::vector<platform::xaml::XmlnsDefinition> GetXmlnsDefinitions() override;

  // Set once by InitializeComponent.
  bool _contentLoaded = false;
  // The markup type information, made at the first type lookup of either kind.
  std::shared_ptr<platform::xaml::XamlTypeInfoProvider> _provider;

 protected:
  void OnLaunched(const platform::xaml::LaunchActivatedEventArgs& e) override;

 private:
  platform::xaml::XamlTypeInfoProvider& provider();
};

}  // namespace vorta_scanner_free
