#include "app/Program.h"

#include <memory>

#include "app/App.h"
#include "platform/system/AppSettings.h"
#include "platform/xaml/Application.h"
#include "util/Utils.h"

namespace vorta_scanner_free {

int Program::Main(int, char**) {
  // The promotion page's base address is a setting of this run.
  Utils::url_ads = platform::system::AppSettings::Current()->PromotionBase();
  platform::xaml::Application::Start(
      [](const platform::xaml::ApplicationInitializationCallbackParams&) { return std::make_shared<App>(); });
  return 0;
}

}  // namespace vorta_scanner_free
