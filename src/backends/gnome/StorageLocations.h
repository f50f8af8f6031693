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

  // Pictures, Music and Videos under one folder, and the given data folder
  // (benchmarks and whole-application tests on a scratch home).
  static StorageLocations under(const std::string& root, std::string local_folder);

  // Fills the empty fields from the environment.
  static StorageLocations resolve(StorageLocations given = {});

  // Makes the data folder and its missing parents. Answers "" when it is
  // there, or why it cannot be made, which it then says in one line on
  // stderr: the application goes on without saving its data.
  std::string make_local_folder() const;
  // The folder whose volume holds the data folder: the data folder itself,
  // or its nearest existing parent while it does not exist.
  std::string local_volume_folder() const;
};

}  // namespace platform::gnome
