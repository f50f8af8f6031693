/*
 * Adds nothing to ButtonBase but its own runtime class name; clicks and content work as there.
 */
#pragma once

#include <memory>

#include "platform/xaml/ButtonBase.h"

namespace platform::xaml {

// A push button.
class Button : public ButtonBase {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.Button"; }
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace platform::xaml
