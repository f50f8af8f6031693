#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <clocale>
#include <iostream>
#include <string>

namespace {

// A parameterised case whose name ends in a bare index was instantiated
// without a name generator: its name says nothing and moves when a case is
// added. Such a test executable refuses to run (and to list its tests).
bool every_case_is_named() {
  bool ok = true;
  const auto& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const auto& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) {
      const auto& info = *suite.GetTestInfo(t);
      const std::string suite_name = info.test_suite_name();
      const std::string name = info.name();
      const std::string& checked = info.type_param() ? suite_name : name;
      if (!info.type_param() && !info.value_param()) continue;
      const auto slash = checked.rfind('/');
      const std::string last = slash == std::string::npos ? checked : checked.substr(slash + 1);
      if (!last.empty() &&
          std::all_of(last.begin(), last.end(), [](unsigned char c) { return std::isdigit(c); })) {
        std::cerr
            << suite_name << "." << name
            << ": a parameterised case named by its index; give INSTANTIATE_TEST_SUITE_P a name generator "
               "(tests/support/CaseNames.h)\n";
        ok = false;
      }
    }
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  std::setlocale(LC_ALL, "C.UTF-8");
  ::testing::InitGoogleTest(&argc, argv);
  if (!every_case_is_named()) return 1;
  return RUN_ALL_TESTS();
}
