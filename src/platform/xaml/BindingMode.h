#pragma once

namespace platform::xaml {

// OneWay: the target follows the source. OneTime: the target takes the source's value once per data
// context. TwoWay: as OneWay, and a change of the target is written back to the source.
enum class BindingMode { OneWay = 1, OneTime = 2, TwoWay = 3 };

}  // namespace platform::xaml
