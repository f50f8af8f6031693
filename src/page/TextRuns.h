#pragma once

#include <memory>
#include <string>
#include <utility>

#include "platform/xaml/FontWeight.h"
#include "platform/xaml/FontWeights.h"
#include "platform/xaml/Run.h"

namespace vorta_scanner_free {

// A new text run with its text and weight, for a text block's inlines.
inline platform::xaml::RunPtr makeRun(std::string text, platform::xaml::FontWeight weight) {
  auto run = std::make_shared<platform::xaml::Run>();
  run->Text(std::move(text));
  run->FontWeight(weight);
  return run;
}

}  // namespace vorta_scanner_free
