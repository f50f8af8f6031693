/*
 * Loads a settings map when constructed and hands later changes to the writer. A missing file is a
 * normal empty start, while a file that cannot be read or parsed is renamed first. A non-empty
 * unsaved_ turns both reading and saving off.
 */
#include "backends/gnome/SettingsFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "backends/gnome/SettingsFormat.h"
#include "backends/gnome/StorageErrors.h"
#include "platform/foundation/RegularFile.h"

namespace platform::gnome {

namespace {

using Read = foundation::RegularFileRead;

std::string aside_name(const std::string& path) {
  const std::string base = path + ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
  std::string candidate = base;
  struct stat st {};
  // A rename would replace an existing file, so a free name is sought: if "a.corrupt-100" is
  // taken, "a.corrupt-100-1" is tried next. lstat also counts a dangling link as taken.
  for (int n = 1; ::lstat(candidate.c_str(), &st) == 0; ++n) candidate = base + "-" + std::to_string(n);
  return candidate;
}

}  // namespace

SettingsFile::SettingsFile(std::string path, std::shared_ptr<SettingsWriter> writer, std::string unsaved)
    : path_(std::move(path)), writer_(std::move(writer)), unsaved_(std::move(unsaved)) {
  if (!unsaved_.empty()) return;
  // The application writes these files itself, by renaming: a link here is
  // not its own.
  auto read = foundation::read_regular_file(path_, foundation::kSettingsFileLimit, false);
  if (read.outcome == Read::Outcome::Missing) return;
  // Holds the reader's reason, or the parser's when the file was read but is not valid.
  std::string problem = read.problem;
  if (read.outcome == Read::Outcome::Read) {
    if (auto parsed = parse_settings(read.contents, problem)) {
      values_ = std::move(*parsed);
      return;
    }
  }
  // Keep the unreadable file where someone can look at it, and start afresh.
  const std::string aside = aside_name(path_);
  if (::rename(path_.c_str(), aside.c_str()) == 0) {
    moved_aside_ = aside;
    std::fprintf(stderr, "vorta-scanner: settings file %s was unreadable (%s); kept as %s\n",
                 display_path(path_).c_str(), problem.c_str(), display_path(aside).c_str());
  } else {
    unsaved_ =
        std::string(errno_error(errno, path_).what()) + " (the unreadable file could not be moved aside)";
    std::fprintf(
        stderr,
        "vorta-scanner: settings file %s is unreadable (%s) and cannot be moved aside; it is left as "
        "it is, and changes to it are not saved\n",
        display_path(path_).c_str(), problem.c_str());
  }
}

void SettingsFile::save() {
  if (!unsaved_.empty()) return;
  // The map is turned into text on the calling thread, so the writer's thread never touches
  // values_.
  writer_->write(path_, format_settings(values_));
}

}  // namespace platform::gnome
