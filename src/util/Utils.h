#pragma once

#include <cstdint>
#include <string>

#include "platform/foundation/IAsyncOperation.h"
#include "platform/storage/StorageFolder.h"
#include "platform/xaml/Color.h"

namespace vorta_scanner_free {

// The helpers the item rows and the page share. A static class: every member
// is class-level and nothing is ever instantiated.
//
// The size texts, localisation and free-space query live in src/util; the
// outreach members (the outreach state, the analytics set-up and the link
// router) are declared in their own section below and defined in src/outreach.
class Utils {
 public:
  Utils() = delete;

  // ---- size texts, localisation and free space (src/util) ----

  // A byte count as a number in the current culture, one blank and the
  // localised unit ("s_b", "s_kb", "s_mb" or "s_gb"); units are powers of 1,024.
  static std::string sizeToString(std::uint64_t size);
  // The text under key in the resource map "Resources"; "" on any failure.
  static std::string localize(const std::string& key);
  // The free bytes of the volume that holds folder ("System.FreeSpace"); 0
  // when the platform gives no property map. A missing entry, an entry
  // without a value or a value of another type fails the operation.
  static platform::foundation::IAsyncOperation<std::uint64_t> GetFreeSpace(
      platform::storage::StorageFolderPtr folder);
  // Like sizeToString, with thresholds in powers of ten and no unit.
  static std::string sizeToShortString(std::uint64_t size);
  // Whether the current view's resource context names the "Mobile" device
  // family.
  static bool IsMobile();
  // The colour of a text of a hash sign and eight hexadecimal digits (alpha,
  // red, green, blue); every "#" is removed first and characters after the
  // eighth are ignored. Throws std::invalid_argument for a malformed text.
  static platform::xaml::Color GetSolidColorBrush(const std::string& text);

  // ---- outreach (src/outreach) ----
};

}  // namespace vorta_scanner_free
