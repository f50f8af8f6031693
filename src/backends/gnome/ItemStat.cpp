/*
 * Turns the result of a stat call into an ItemStat, with times that carry their local offset. Both
 * read overloads take the stat without following a final link and pass it to from; they differ in
 * whether the name is resolved from the listing folder's descriptor or from the whole path.
 */
#include "backends/gnome/ItemStat.h"

#include <fcntl.h>

#include <cerrno>
#include <ctime>

#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/StorageErrors.h"

namespace platform::gnome {

foundation::DateTime local_date_time(const struct timespec& ts) {
  using namespace std::chrono;
  foundation::DateTime dt;
  dt.utc = system_clock::time_point(
      duration_cast<system_clock::duration>(seconds(ts.tv_sec) + nanoseconds(ts.tv_nsec)));
  struct tm local {};
  const time_t t = ts.tv_sec;
  // tm_gmtoff is in seconds east of UTC, so 19800 becomes 330 minutes. It belongs to the file's
  // time, not to today: a summer file keeps its summer offset in winter. If the conversion fails,
  // the offset keeps its default.
  if (::localtime_r(&t, &local)) dt.offset = minutes(local.tm_gmtoff / 60);
  return dt;
}

ItemStat ItemStat::from(const struct stat& st) {
  ItemStat s;
  s.size = static_cast<std::uint64_t>(st.st_size);
  s.directory = S_ISDIR(st.st_mode);
  s.accessed = local_date_time(st.st_atim);
  s.modified = local_date_time(st.st_mtim);
  return s;
}

ItemStat ItemStat::read(const FileLocation& where, const std::string& path) {
  if (!where.folder) return read(path);
  const auto folder = where.folder->descriptor();
  if (!folder) throw errno_error(errno, path);
  struct stat st {};
  if (::fstatat(folder->get(), base_name(path).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
    throw errno_error(errno, path);
  return from(st);
}

ItemStat ItemStat::read(const std::string& path) {
  struct stat st {};
  if (!lstat_path(path, st)) throw errno_error(errno, path);
  return from(st);
}

}  // namespace platform::gnome
