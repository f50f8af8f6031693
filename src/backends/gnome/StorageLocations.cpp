/*
 * Decides which folders the storage backend uses and copes with a data folder that is not there.
 * Values given by the caller win: resolve fills only the empty fields. The two const methods then
 * work on the disk, one creating the data folder and one finding its nearest existing folder.
 */
#include "backends/gnome/StorageLocations.h"

#include <glib.h>
#include <sys/stat.h>

#include <cstdio>
#include <utility>

#include "backends/gnome/AtomicFile.h"
#include "backends/gnome/FileSystemCalls.h"
#include "backends/gnome/StorageErrors.h"
#include "platform/foundation/PlatformError.h"

namespace platform::gnome {

namespace {

std::string user_dir(GUserDirectory which, const char* fallback) {
  const std::string home = g_get_home_dir();
  const gchar* dir = g_get_user_special_dir(which);
  // A user directory set to the home folder itself is switched off.
  if (dir && *dir && home != dir) return dir;
  // With home /home/u, an unset pictures directory, or one equal to /home/u, gives
  // /home/u/Pictures.
  return join_path(home, fallback);
}

}  // namespace

StorageLocations StorageLocations::under(const std::string& root, std::string local_folder) {
  StorageLocations l;
  l.local_folder = std::move(local_folder);
  l.pictures = root + "/Pictures";
  l.music = root + "/Music";
  l.videos = root + "/Videos";
  return l;
}

StorageLocations StorageLocations::resolve(StorageLocations given) {
  if (given.local_folder.empty()) given.local_folder = join_path(g_get_user_data_dir(), "vorta-scanner");
  if (given.pictures.empty()) given.pictures = user_dir(G_USER_DIRECTORY_PICTURES, "Pictures");
  if (given.music.empty()) given.music = user_dir(G_USER_DIRECTORY_MUSIC, "Music");
  if (given.videos.empty()) given.videos = user_dir(G_USER_DIRECTORY_VIDEOS, "Videos");
  return given;
}

std::string StorageLocations::make_local_folder() const {
  // A PlatformError ends here and becomes the returned text; other exceptions still reach the
  // caller.
  try {
    make_folders(local_folder);
    return {};
  } catch (const foundation::PlatformError& e) {
    std::fprintf(stderr,
                 "vorta-scanner: settings and the picked folder cannot be saved (%s); changes last until the "
                 "application ends\n",
                 e.what());
    return e.what();
  }
}

std::string StorageLocations::local_volume_folder() const {
  std::string folder = local_folder;
  for (;;) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return folder;
    const auto slash = folder.find_last_of('/');
    // If only /a exists, /a/b/c is cut to /a/b and then /a, which is returned. Running out of
    // slashes answers "/", which also ends the loop for a relative path.
    if (slash == std::string::npos || slash == 0) return "/";
    folder.resize(slash);
  }
}

}  // namespace platform::gnome
