#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Event.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Uri.h"
#include "platform/xaml/ApplicationInitializationCallbackParams.h"
#include "platform/xaml/ComponentResourceLocation.h"
#include "platform/xaml/LaunchActivatedEventArgs.h"
#include "platform/xaml/ResourceDictionary.h"
#include "platform/xaml/SuspendingEventArgs.h"

namespace platform::xaml {

class Application;
using ApplicationPtr = std::shared_ptr<Application>;

// Creates the application object; Start keeps what it returns as Application::Current().
//   Application::Start([](const ApplicationInitializationCallbackParams&) { return std::make_shared<App>();
//   });
using ApplicationInitializationCallback =
    std::function<ApplicationPtr(const ApplicationInitializationCallbackParams&)>;

// The application object. A subclass overrides OnLaunched.
class Application : public foundation::Object {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Application"; }

  // Starts the application: with an installed IApplicationHost, the host runs the UI, calls the
  // callback on the UI thread and launches the application; without one (headless), the callback runs
  // at once and the application is launched with default arguments (no prelaunch, no arguments)
  // before Start returns.
  static void Start(const ApplicationInitializationCallback& callback);
  // The application object of the installed platform services, or none.
  static ApplicationPtr Current();
  // Makes app the current application (Start does this).
  static void SetCurrent(ApplicationPtr app);

  // Loads the markup file at uri ("ms-appx:///MainPage.xaml": resources/MainPage.xaml of the resource
  // directory) into component, whose type must be the markup root's (see XamlReader). Throws
  // XamlParseException on a markup error, foundation::PlatformError(NotFound) when the file is missing.
  static void LoadComponent(const foundation::ObjectPtr& component, const foundation::Uri& uri,
                            ComponentResourceLocation location = ComponentResourceLocation::Application);

  foundation::event_token Suspending(const SuspendingEventHandler& handler) {
    return suspending_.add(handler);
  }
  void Suspending(foundation::event_token token) { suspending_.remove(token); }

  // Application-wide resources, where {StaticResource} looks last.
  const ResourceDictionaryPtr& Resources();

  // ---- the platform's side ----
  void Launch(const LaunchActivatedEventArgs& args) { OnLaunched(args); }
  // Raises Suspending and answers whether every deferral taken was completed by the time the handlers
  // returned.
  bool Suspend();

 protected:
  virtual void OnLaunched(const LaunchActivatedEventArgs& args) { (void)args; }

 private:
  foundation::Event<const foundation::ObjectPtr&, const SuspendingEventArgs&> suspending_;
  ResourceDictionaryPtr resources_;
};

}  // namespace platform::xaml
