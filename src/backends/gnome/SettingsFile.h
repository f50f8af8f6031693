#pragma once

#include <memory>
#include <string>

#include "backends/gnome/SettingsWriter.h"
#include "platform/foundation/PropertyValue.h"

namespace platform::gnome {

// One persisted map of property values (SettingsFormat) at a path.
//
// Opening reads the file; a file that cannot be read or is not a settings file
// is moved aside (renamed with the suffix ".corrupt-<time>", so nothing is
// lost) and the map starts empty. If it cannot even be moved aside, the map
// starts empty and is never written, so the file stays as it was.
class SettingsFile {
 public:
  SettingsFile(std::string path, std::shared_ptr<SettingsWriter> writer);

  // The values read at opening.
  foundation::PropertyMap& values() { return values_; }
  const foundation::PropertyMap& values() const { return values_; }
  // Where an unreadable file was moved, or empty.
  const std::string& moved_aside() const { return moved_aside_; }

  // Writes the values (in the background, atomically). Throws a PlatformError
  // when the file may not be written (see above).
  void save();
  // Throws the PlatformError that save() would throw, without writing.
  void check_writable() const;

 private:
  std::string path_;
  std::shared_ptr<SettingsWriter> writer_;
  foundation::PropertyMap values_;
  std::string moved_aside_;
  std::string frozen_;  // why the file is not written, or empty
};

}  // namespace platform::gnome
