#pragma once

#include <memory>

#include "platform/xaml/ToggleButton.h"

namespace platform::xaml {

// A check box: a toggle button drawn as a box with a tick and its content beside it.
class CheckBox : public ToggleButton {
 public:
  std::string GetRuntimeClassName() const override { return "Windows.UI.Xaml.Controls.CheckBox"; }
};

using CheckBoxPtr = std::shared_ptr<CheckBox>;

}  // namespace platform::xaml
