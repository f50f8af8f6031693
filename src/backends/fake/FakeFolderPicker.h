#pragma once

#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "backends/fake/FakeStorageService.h"
#include "platform/storage/IFolderPickerService.h"

namespace platform::fake {

// A scripted folder picker. Each pick takes the oldest queued answer (a
// folder, or "closed": null). With no answer queued the pick waits until the
// test answers it (answer_folder / answer_closed), so a test can act while
// the picker is open. Every completion is posted to the dispatcher.
class FakeFolderPicker final : public storage::IFolderPickerService {
 public:
  explicit FakeFolderPicker(std::shared_ptr<FakeStorageService> storage);

  foundation::IAsyncOperation<storage::StorageFolderPtr> pick_single_folder(
      const storage::FolderPickerOptions& options) override;

  // Queue answers for picks to come; a folder path is made when absent.
  void push_folder(std::string_view path);
  void push_closed();
  // Answer the oldest pick that waits; std::logic_error when none waits.
  void answer_folder(std::string_view path);
  void answer_closed();

  // Picks that wait for an answer.
  std::size_t waiting() const { return waiting_.size(); }
  // The options of every pick, in order.
  const std::vector<storage::FolderPickerOptions>& requests() const { return requests_; }

 private:
  void answer(storage::StorageFolderPtr folder);

  std::shared_ptr<FakeStorageService> storage_;
  std::deque<storage::StorageFolderPtr> answers_;
  std::deque<foundation::AsyncCompleter<storage::StorageFolderPtr>> waiting_;
  std::vector<storage::FolderPickerOptions> requests_;
};

}  // namespace platform::fake
