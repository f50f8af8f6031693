#pragma once

#include <string>

namespace platform::gnome {

// Where the storage service keeps and finds things; empty fields take the
// desktop's defaults.
struct StorageLocations {
  // The application's data folder (default: the XDG data home's "vorta-scanner").
  std::string local_folder;
  // The libraries' folders (default: the XDG user directories for pictures,
  // music and videos, else ~/Pictures, ~/Music, ~/Videos).
  std::string pictures, music, videos;

  // Fills the empty fields from the environment.
  static StorageLocations resolve(StorageLocations given = {});
};

}  // namespace platform::gnome
