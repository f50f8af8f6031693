#pragma once

// The differential test's driver: one random script on one fake world and
// one page, with every observation written as text.
//
// The same driver is built twice: into the test, with the page and the item
// model as they are, and into differential_reference, with the reference
// algorithms of tests/differential/reference in their place. The test runs
// both on the same seed and compares their traces line by line.

#include <cstdint>
#include <string>
#include <vector>

namespace differential {

struct Script {
  std::uint64_t seed = 1;
  int steps = 1000;
  // Also writes the whole state (not only its hash) after this step.
  int dumpStep = -1;
};

// One line per step ("step N: <event> #<hash of the whole state>"), each
// followed by the list changes and the notifications of that step: "L<list>
// <change>" and "N<item> <name>", grouped by list and by item (each group in
// the order raised).
std::vector<std::string> run(const Script& script);

}  // namespace differential
