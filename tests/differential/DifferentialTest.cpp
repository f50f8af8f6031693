// The scan's shortcuts against the algorithms they replace: random scripts
// (pages of files, subfolders, cancels, deletes, navigation, picking, rescans
// of unfinished folders, direct size writes, subscriptions) run on the page
// as it is and on a copy built with the reference algorithms
// (differential_reference); after every dispatcher step both must show the
// same items, lists, rows and per-item notifications.

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Driver.h"

namespace differential {
namespace {

// Starts the reference on the script, writing its trace into a file; the
// trace is read once it has ended.
class Reference {
 public:
  explicit Reference(const Script& script) {
    char name[] = "/tmp/differential-XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path_ = name;
    const std::string command = std::string(VORTA_DIFFERENTIAL_REFERENCE) + " " +
                                std::to_string(script.seed) + " " + std::to_string(script.steps) + " " +
                                std::to_string(script.dumpStep) + " > " + path_;
    pipe_ = popen(command.c_str(), "r");
  }
  ~Reference() {
    if (pipe_) pclose(pipe_);
    std::remove(path_.c_str());
  }
  Reference(const Reference&) = delete;
  Reference& operator=(const Reference&) = delete;

  std::vector<std::string> lines() {
    if (pipe_) pclose(pipe_);
    pipe_ = nullptr;
    std::vector<std::string> out;
    std::ifstream in(path_);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

 private:
  std::string path_;
  FILE* pipe_ = nullptr;
};

std::vector<std::string> reference(const Script& script) {
  return Reference(script).lines();
}

// The step a line belongs to.
int stepOf(const std::vector<std::string>& lines, std::size_t at) {
  for (std::size_t i = at + 1; i-- > 0;) {
    if (lines[i].rfind("step ", 0) == 0) return std::stoi(lines[i].substr(5));
  }
  return -1;
}

void compare(const Script& script) {
  Reference running(script);
  const auto fast = run(script);
  const auto literal = running.lines();
  ASSERT_FALSE(literal.empty()) << "the reference did not run";
  const std::size_t n = std::min(fast.size(), literal.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (fast[i] == literal[i]) continue;
    // Show the step's whole state from both sides.
    Script dump = script;
    dump.dumpStep = stepOf(fast, i);
    dump.steps = dump.dumpStep + 1;
    const auto fastDump = run(dump);
    const auto literalDump = reference(dump);
    std::string report;
    for (std::size_t k = i >= 8 ? i - 8 : 0; k <= i; ++k) report += "    " + literal[k] + "\n";
    for (std::size_t k = 0; k < std::min(fastDump.size(), literalDump.size()); ++k)
      if (fastDump[k] != literalDump[k])
        report += "  reference " + literalDump[k] + "\n  fast      " + fastDump[k] + "\n";
    FAIL() << "seed " << script.seed << ": first difference at line " << i << "\n  reference " << literal[i]
           << "\n  fast      " << fast[i] << "\nthe lines before, from the reference:\n"
           << report;
  }
  EXPECT_EQ(fast.size(), literal.size());
}

TEST(Differential, ShortScriptsOnSeveralTrees) {
  for (std::uint64_t seed : {1u, 2u, 3u, 5u}) compare({seed, 1500, -1});
}

TEST(Differential, OneLongScript) {
  compare({2026, 5000, -1});
}

}  // namespace
}  // namespace differential
