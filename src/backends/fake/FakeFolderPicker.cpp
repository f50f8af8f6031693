/*
 * Answers folder picks from a script. A pick is logged and its options kept, then it either takes
 * the front of the answer queue or parks its completer in a second queue, which later answers
 * drain oldest first. The storage service supplies the folders, the log and the dispatcher.
 */
#include "backends/fake/FakeFolderPicker.h"

#include <stdexcept>

namespace platform::fake {

namespace {
std::string describe(const storage::FolderPickerOptions& options) {
  // Filters .jpg and .png from ComputerFolder give "start=ComputerFolder filter=.jpg,.png"; no
  // filters leave nothing after the last equals sign.
  std::string out = "start=";
  out += options.SuggestedStartLocation == storage::PickerLocationId::ComputerFolder ? "ComputerFolder"
                                                                                     : "Unspecified";
  out += " filter=";
  for (std::size_t i = 0; i < options.FileTypeFilter.size(); ++i)
    out += (i ? "," : "") + options.FileTypeFilter[i];
  return out;
}
}  // namespace

FakeFolderPicker::FakeFolderPicker(std::shared_ptr<FakeStorageService> storage)
    : storage_(std::move(storage)) {}

foundation::IAsyncOperation<storage::StorageFolderPtr> FakeFolderPicker::pick_single_folder(
    const storage::FolderPickerOptions& options) {
  storage_->record({FakeWorldCall::Kind::PickFolder, {}, 0, 0, describe(options)});
  requests_.push_back(options);
  // A queued null is an answer too, so the queue's emptiness, not the folder's value, decides
  // whether the pick waits.
  if (!answers_.empty()) {
    auto folder = std::move(answers_.front());
    answers_.pop_front();
    return storage_->deliver(std::move(folder));
  }
  auto [op, done] = foundation::make_async<storage::StorageFolderPtr>();
  waiting_.push_back(std::move(done));
  return op;
}

void FakeFolderPicker::push_folder(std::string_view path) {
  answers_.push_back(storage_->storage_folder(storage_->folder(path).shared_from_this()));
}

void FakeFolderPicker::push_closed() {
  answers_.push_back(nullptr);
}

void FakeFolderPicker::answer(storage::StorageFolderPtr folder) {
  if (waiting_.empty()) throw std::logic_error("fake folder picker: no pick waits for an answer");
  auto done = std::move(waiting_.front());
  // Taken off before the post, so waiting() drops at once and a second answer goes to the next
  // pick.
  waiting_.pop_front();
  storage_->ui().post([done, folder = std::move(folder)]() mutable { done.complete(std::move(folder)); });
}

void FakeFolderPicker::answer_folder(std::string_view path) {
  answer(storage_->storage_folder(storage_->folder(path).shared_from_this()));
}

void FakeFolderPicker::answer_closed() {
  answer(nullptr);
}

}  // namespace platform::fake
