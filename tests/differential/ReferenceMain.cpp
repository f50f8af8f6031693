// differential_reference: runs one script of the differential test on the
// page built with the reference algorithms and prints its trace.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Driver.h"

int main(int argc, char** argv) {
  differential::Script script;
  if (argc > 1) script.seed = std::strtoull(argv[1], nullptr, 10);
  if (argc > 2) script.steps = std::atoi(argv[2]);
  if (argc > 3) script.dumpStep = std::atoi(argv[3]);
  for (const auto& line : differential::run(script)) std::printf("%s\n", line.c_str());
  return 0;
}
