#pragma once

// The fixture of the file-details tests: a fake world, an English culture and
// a record of the failures that leave fire-and-forget operations; and the
// storage doubles for what the fake world cannot script (thumbnail requests
// the test completes in any order, streams whose closing and reads the test
// sees).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/fake/FakeWorld.h"
#include "model/Recorder.h"
#include "model/vortaItem.h"
#include "platform/foundation/IAsyncOperation.h"
#include "platform/foundation/PlatformError.h"
#include "platform/storage/StorageFile.h"
#include "platform/system/Culture.h"
#include "support/FailureLog.h"
#include "support/StorageDoubles.h"

namespace details_test {

namespace pf = platform::foundation;
namespace ps = platform::storage;
using vorta_scanner_free::vortaItem;
using vorta_scanner_free::vortaItemPtr;

using test_support::FailureLog;

// The storage doubles of these tests (support/StorageDoubles.h).
using test_doubles::ScriptedPictureFile;
using test_doubles::StreamFile;
using test_doubles::TrackedStream;

// A fake world with an English culture, for one test.
struct DetailsTest : ::testing::Test {
  platform::fake::FakeWorld world;
  platform::system::Culture::ScopedOverride culture{"en-US"};
  FailureLog failures;
  test_model::Recorder rec;

  // A file item for a file of the fake world, named as the scan names it.
  vortaItemPtr file_item(const std::string& path) {
    auto file = world.storage().storage_file(path);
    auto item = std::make_shared<vortaItem>();
    item->storageFile = file;
    item->name(file->Name());
    return item;
  }
  platform::fake::FakeStorageNode& node(const std::string& path) { return world.storage().node(path); }
};

}  // namespace details_test
