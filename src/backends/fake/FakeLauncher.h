#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "backends/fake/FakeWorldLog.h"
#include "platform/foundation/ManualDispatcher.h"
#include "platform/foundation/PlatformError.h"
#include "platform/system/ILauncherService.h"

namespace platform::fake {

// Records every launch and completes it (posted) with a chosen result.
//
// A launch takes the oldest queued outcome (push_result, push_failure), else
// the default result. Links whose scheme is refused (by default "file", as
// the platform refuses it) complete with false whatever is queued, and take
// no queued outcome.
class FakeLauncher final : public system::ILauncherService {
 public:
  struct Launch {
    bool folder = false;         // LaunchFolderAsync
    std::string target;          // the link's AbsoluteUri, or the folder's path
    std::optional<bool> result;  // none: the launch failed
  };

  FakeLauncher(std::shared_ptr<foundation::ManualDispatcher> ui, std::shared_ptr<FakeWorldLog> log);

  foundation::IAsyncOperation<bool> launch_uri(const foundation::Uri& uri) override;
  foundation::IAsyncOperation<bool> launch_folder(const storage::StorageFolderPtr& folder) override;

  bool default_result = true;
  std::set<std::string> refused_schemes{"file"};
  void push_result(bool result) { outcomes_.push_back(result); }
  void push_failure(foundation::ErrorCode code = foundation::ErrorCode::Fail) { outcomes_.push_back(code); }

  const std::vector<Launch>& launches() const { return launches_; }
  // The targets of every launch, in order.
  std::vector<std::string> targets() const;

 private:
  using Outcome = std::variant<bool, foundation::ErrorCode>;
  foundation::IAsyncOperation<bool> finish(Launch launch, bool refused);

  std::shared_ptr<foundation::ManualDispatcher> ui_;
  std::shared_ptr<FakeWorldLog> log_;
  std::deque<Outcome> outcomes_;
  std::vector<Launch> launches_;
};

}  // namespace platform::fake
