#pragma once

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace platform::gnome {

// Writes settings files on a thread of its own, so the UI thread never waits
// for the disk. Each file's newest contents win: contents not yet written are
// replaced by newer ones. Every write is atomic (AtomicFile). A write that
// fails leaves the file as it was and is said on stderr, once per file for
// the life of the writer (a later change is tried again, silently). The
// destructor writes what is still waiting.
class SettingsWriter {
 public:
  SettingsWriter();
  ~SettingsWriter();
  SettingsWriter(const SettingsWriter&) = delete;
  SettingsWriter& operator=(const SettingsWriter&) = delete;

  void write(const std::string& path, std::string contents);
  // Waits until everything given so far is on the disk.
  void flush();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::map<std::string, std::string> waiting_;
  std::set<std::string> failed_;  // files whose failure has been said
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace platform::gnome
