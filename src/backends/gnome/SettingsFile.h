#pragma once

#include <memory>
#include <string>

#include "backends/gnome/SettingsWriter.h"
#include "platform/foundation/PropertyValue.h"

namespace platform::gnome {

// One persisted map of property values (SettingsFormat) at a path.
//
// Opening reads the file, only when it is a regular file (not a link) of at
// most 1 MiB, opened without blocking. Anything else at the path, and a file
// that is not a settings file, is moved aside (renamed with the suffix
// ".corrupt-<time>", so nothing is lost), said in one line on stderr, and the
// map starts empty. If it cannot even be moved aside, the map starts empty
// and is never written, so the file stays as it was.
//
// A file that cannot be saved (see above, or when the caller says its folder
// cannot be made) still takes changes: they last until the process ends.
// Nothing here throws for a file that cannot be read or written.
class SettingsFile {
 public:
  // unsaved: when not empty, why nothing can be kept at path (the caller has
  // said so on stderr); the file is then neither read nor written.
  SettingsFile(std::string path, std::shared_ptr<SettingsWriter> writer, std::string unsaved = {});

  // The values read at opening, with the changes since.
  foundation::PropertyMap& values() { return values_; }
  const foundation::PropertyMap& values() const { return values_; }
  // Where an unreadable file was moved, or empty.
  const std::string& moved_aside() const { return moved_aside_; }
  // Whether changes are written to the disk at all.
  bool saves() const { return unsaved_.empty(); }

  // Writes the values (in the background, atomically) when the file is
  // written at all; a write that fails is said once on stderr (SettingsWriter).
  void save();

 private:
  std::string path_;
  std::shared_ptr<SettingsWriter> writer_;
  foundation::PropertyMap values_;
  std::string moved_aside_;
  std::string unsaved_;  // why the file is not written, or empty
};

}  // namespace platform::gnome
