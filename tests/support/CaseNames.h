#pragma once

// Names for the cases of parameterised tests. Every INSTANTIATE_TEST_SUITE_P
// passes a generator, so a case is named by what it is, the name is the same
// in every build, and the ctest name (see vorta_test) is the gtest name:
// `ctest -R` patterns, --rerun-failed and failure reports stay usable.

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <type_traits>

namespace test_support {

// text as a test name: letters and digits kept, every other run of
// characters one '_' ("C:\Program Files (x86)" -> "C_Program_Files_x86").
inline std::string case_name(std::string_view text) {
  std::string out;
  bool gap = false;
  for (const char ch : text) {
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      if (gap && !out.empty()) out += '_';
      out += ch;
      gap = false;
    } else {
      gap = true;
    }
  }
  return out.empty() ? "Empty" : out;
}

// The generator for case types with a `name` member, and for cases that are
// texts themselves.
struct ByName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    if constexpr (std::is_convertible_v<const P&, std::string_view>) {
      return case_name(info.param);
    } else {
      return case_name(info.param.name);
    }
  }
};

}  // namespace test_support
