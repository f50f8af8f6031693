/*
 * Fills empty storage paths from GLib's user directories, with fixed names under the home folder
 * as fallback for the libraries, and leaves paths already given untouched.
 */
#include "backends/gnome/StorageLocations.h"

#include <glib.h>

#include "backends/gnome/FileSystemCalls.h"

namespace platform::gnome {

namespace {

std::string user_dir(GUserDirectory which, const char* fallback) {
  const std::string home = g_get_home_dir();
  // GLib returns null for a directory that is not configured. With home /home/a, both null and
  // /home/a lead to /home/a/Pictures.
  const gchar* dir = g_get_user_special_dir(which);
  // A user directory set to the home folder itself is switched off.
  if (dir && *dir && home != dir) return dir;
  return join_path(home, fallback);
}

}  // namespace

StorageLocations StorageLocations::resolve(StorageLocations given) {
  if (given.local_folder.empty()) given.local_folder = join_path(g_get_user_data_dir(), "vorta-scanner");
  if (given.pictures.empty()) given.pictures = user_dir(G_USER_DIRECTORY_PICTURES, "Pictures");
  if (given.music.empty()) given.music = user_dir(G_USER_DIRECTORY_MUSIC, "Music");
  if (given.videos.empty()) given.videos = user_dir(G_USER_DIRECTORY_VIDEOS, "Videos");
  return given;
}

}  // namespace platform::gnome
