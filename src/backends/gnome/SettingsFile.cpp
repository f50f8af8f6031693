/*
 * Reads settings text into a map in the constructor and hands the map, formatted again, to a
 * shared writer in save. The constructor ends with the parsed values, with an empty map for a
 * missing file, or with an empty map after trying to move a bad file aside. frozen_ links this to
 * later calls: once it is set, save throws before the writer is reached.
 */
#include "backends/gnome/SettingsFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "backends/gnome/AtomicFile.h"
#include "backends/gnome/SettingsFormat.h"
#include "backends/gnome/StorageErrors.h"
#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

namespace {

std::string aside_name(const std::string& path) {
  const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string candidate = base;
  struct stat st {};
  // lstat also finds a dangling link, which rename would replace. If the base name is taken, "-1"
  // is tried, then "-2", until a lookup fails.
  for (int n = 1; ::lstat(candidate.c_str(), &st) == 0; ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

SettingsFile::SettingsFile(std::string path, std::shared_ptr<SettingsWriter> writer)
    : path_(std::move(path)), writer_(std::move(writer)) {
  std::string text;
  std::string problem;
  if (read_whole_file(path_, text)) {
    if (auto parsed = parse_settings(text, problem)) {
      values_ = std::move(*parsed);
      return;
    }
  } else if (errno == ENOENT) {
    // A missing file is the normal first start: nothing is moved or reported, and save can create
    // it.
    return;
  } else {
    problem = errno_error(errno, path_).what();
  }
  // Keep the unreadable file where someone can look at it, and start afresh.
  const std::string aside = aside_name(path_);
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    moved_aside_ = aside;
    std::fprintf(stderr, "vorta-scanner: settings file %s was unreadable (%s); kept as %s\n",
                 display_path(path_).c_str(), problem.c_str(), display_path(aside).c_str());
  } else {
    // A reason in frozen_ is what check_writable tests, so it must not be empty.
    frozen_ =
        std::string(errno_error(errno, path_).what()) + " (the unreadable file could not be moved aside)";
    std::fprintf(stderr, "vorta-scanner: settings file %s is unreadable (%s); it is left as it is\n",
                 display_path(path_).c_str(), problem.c_str());
  }
}

void SettingsFile::check_writable() const {
  if (!frozen_.empty()) throw foundation::PlatformError(foundation::ErrorCode::AccessDenied, frozen_);
}

void SettingsFile::save() {
  check_writable();
  writer_->write(path_, format_settings(values_));
}

}  // namespace platform::gnome
