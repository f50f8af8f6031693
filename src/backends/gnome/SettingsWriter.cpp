/*
 * Runs one background thread that takes a path and its contents from waiting_, writes them with
 * the lock released and reports back under the lock.
 */
#include "backends/gnome/SettingsWriter.h"

#include <cstdio>
#include <exception>

#include "backends/gnome/AtomicFile.h"
#include "platform/foundation/UnhandledFailure.h"

namespace platform::gnome {

SettingsWriter::SettingsWriter() : thread_([this] { run(); }) {}

SettingsWriter::~SettingsWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SettingsWriter::write(const std::string& path, std::string contents) {
  {
    std::lock_guard lock(mutex_);
    // A burst of saves to one path leaves one entry, holding the last contents.
    waiting_[path] = std::move(contents);
  }
  wake_.notify_all();
}

void SettingsWriter::flush() {
  std::unique_lock lock(mutex_);
  // busy_ is needed because an entry being written has already left waiting_.
  idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

void SettingsWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    // Stopping is considered only once nothing is waiting, so the destructor's join also waits for
    // the remaining writes.
    if (waiting_.empty()) {
      if (stop_) return;
      continue;
    }
    auto node = waiting_.extract(waiting_.begin());
    busy_ = true;
    lock.unlock();
    std::string failure;
    try {
      write_file_atomically(node.key(), node.mapped());
    } catch (...) {
      failure = foundation::describe_failure(std::current_exception());
    }
    lock.lock();
    // insert reports true only for a path not yet in the set.
    if (!failure.empty() && failed_.insert(node.key()).second) {
      std::fprintf(stderr,
                   "vorta-scanner: changes are not saved (%s); they last until the application ends\n",
                   failure.c_str());
    }
    busy_ = false;
    if (waiting_.empty()) idle_.notify_all();
  }
}

}  // namespace platform::gnome
