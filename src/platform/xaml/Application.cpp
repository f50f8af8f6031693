/*
 * Starts the application, keeps the current one in the services and loads markup files into
 * components. Start leaves the run to an installed host, or else creates and launches the
 * application directly. Suspend raises its event and reports whether work is still outstanding.
 */
#include "platform/xaml/Application.h"

#include "platform/foundation/PlatformError.h"
#include "platform/foundation/Services.h"
#include "platform/system/ResourceLoader.h"
#include "platform/xaml/IApplicationHost.h"
#include "platform/xaml/XamlReader.h"

namespace platform::xaml {

void Application::Start(const ApplicationInitializationCallback& callback) {
  // The callback is captured by value, so the host may keep this function beyond the call. A
  // callback that returns null leaves the current application as it was.
  auto create = [callback] {
    if (auto app = callback(ApplicationInitializationCallbackParams{})) SetCurrent(std::move(app));
  };
  if (auto host = foundation::Services::find<IApplicationHost>()) {
    host->Run(create);
    return;
  }
  create();
  if (auto app = Current()) app->Launch(LaunchActivatedEventArgs{});
}

ApplicationPtr Application::Current() {
  return foundation::Services::find<Application>();
}

void Application::SetCurrent(ApplicationPtr app) {
  foundation::Services::set<Application>(std::move(app));
}

const ResourceDictionaryPtr& Application::Resources() {
  if (!resources_) resources_ = std::make_shared<ResourceDictionary>();
  return resources_;
}

bool Application::Suspend() {
  // Null when no shared_ptr owns this application; the event is raised all the same.
  foundation::ObjectPtr self = weak_from_this().lock();
  SuspendingEventArgs args;
  suspending_(self, args);
  // False while a subscriber still holds a deferral it has not completed.
  return args.SuspendingOperation().PendingDeferrals() == 0;
}

void Application::LoadComponent(const foundation::ObjectPtr& component, const foundation::Uri& uri,
                                ComponentResourceLocation location) {
  (void)location;
  if (!component)
    throw foundation::PlatformError(foundation::ErrorCode::InvalidArgument, "LoadComponent: no component");
  if (uri.SchemeName() != "ms-appx")
    throw foundation::PlatformError(foundation::ErrorCode::InvalidArgument,
                                    "LoadComponent: not an application resource: " + uri.AbsoluteUri());
  // Leading slashes must go: joining a directory with an absolute path would discard the
  // directory. "/Views/Main.xaml" becomes "Views/Main.xaml".
  std::string path = uri.Path();
  while (!path.empty() && path.front() == '/') path.erase(path.begin());
  std::filesystem::path relative(path);
  for (const auto& part : relative) {
    // Only a whole ".." part is refused; a name such as "a..b" passes.
    if (part == "..")
      throw foundation::PlatformError(
          foundation::ErrorCode::InvalidArgument,
          "LoadComponent: the address leaves the resources: " + uri.AbsoluteUri());
  }
  XamlReader::LoadFileInto(component, system::ResourceLoader::ResourceDirectory() / relative);
}

}  // namespace platform::xaml
