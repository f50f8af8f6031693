#pragma once

namespace vorta_scanner_free {

// The process entry: starts the platform's application with a callback that
// creates App.
class Program {
 public:
  Program() = delete;
  static int Main(int argc, char** argv);
};

}  // namespace vorta_scanner_free
