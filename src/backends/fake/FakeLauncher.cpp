/*
 * Answers launches with prepared outcomes instead of opening anything. Both launch methods log the
 * call and pass a Launch to finish, which settles the outcome at once, posts the completion to the
 * dispatcher and stores the record. A stored launch therefore already carries its result when the
 * operation is handed back.
 */
#include "backends/fake/FakeLauncher.h"

namespace platform::fake {

FakeLauncher::FakeLauncher(std::shared_ptr<foundation::ManualDispatcher> ui,
                           std::shared_ptr<FakeWorldLog> log)
    : ui_(std::move(ui)), log_(std::move(log)) {}

foundation::IAsyncOperation<bool> FakeLauncher::launch_uri(const foundation::Uri& uri) {
  log_->add({FakeWorldCall::Kind::LaunchUri, {}, 0, 0, uri.AbsoluteUri()});
  // The scheme must equal a set entry exactly as SchemeName() spells it.
  return finish({false, uri.AbsoluteUri(), std::nullopt}, refused_schemes.count(uri.SchemeName()) != 0);
}

foundation::IAsyncOperation<bool> FakeLauncher::launch_folder(const storage::StorageFolderPtr& folder) {
  log_->add({FakeWorldCall::Kind::LaunchFolder, folder->Path()});
  return finish({true, folder->Path(), std::nullopt}, false);
}

foundation::IAsyncOperation<bool> FakeLauncher::finish(Launch launch, bool refused) {
  Outcome outcome = default_result;
  // Refusal is tested before the queue: with one queued true, a "file" link yields false and the
  // next accepted launch still gets that true.
  if (refused) {
    outcome = false;
  } else if (!outcomes_.empty()) {
    outcome = outcomes_.front();
    outcomes_.pop_front();
  }
  auto [op, done] = foundation::make_async<bool>();
  if (auto* result = std::get_if<bool>(&outcome)) {
    launch.result = *result;
    ui_->post([done, r = *result]() mutable { done.complete(r); });
  } else {
    const auto code = std::get<foundation::ErrorCode>(outcome);
    const auto error = std::make_exception_ptr(foundation::PlatformError(
        code, std::string(foundation::to_string(code)) + ": the launch of " + launch.target + " failed"));
    ui_->post([done, error]() mutable { done.fail(error); });
  }
  // Moved last, because the failure text above reads launch.target.
  launches_.push_back(std::move(launch));
  return op;
}

std::vector<std::string> FakeLauncher::targets() const {
  std::vector<std::string> out;
  for (const auto& l : launches_) out.push_back(l.target);
  return out;
}

}  // namespace platform::fake
