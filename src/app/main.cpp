// ramprider: the game. Windowed by default; `--headless --script FILE` runs
// the scriptable driver without a window.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameRuntime.h"
#include "app/HeadlessDriver.h"

namespace {

int runHeadless(const rr::AppOptions& options) {
  std::ifstream file;
  std::istream* script = &std::cin;
  if (options.script != "-") {
    file.open(options.script);
    if (!file) {
      std::cerr << "ramprider: cannot read script '" << options.script << "'\n";
      return 2;
    }
    script = &file;
  }
  rr::GameRuntime runtime(options);
  runtime.engine().scenes().load(0);
  runtime.engine().frame(options.frameTime);
  rr::HeadlessDriver driver(runtime.engine(), std::cout, options.frameTime);
  return driver.run(*script);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const rr::ParsedCommandLine parsed = rr::parseCommandLine(args);
  if (!parsed.options) {
    std::cerr << "ramprider: " << parsed.error << "\n" << rr::usageText();
    return 2;
  }
  const rr::AppOptions& options = *parsed.options;
  if (options.help) {
    std::cout << rr::usageText();
    return 0;
  }
  if (options.headless) return runHeadless(options);
  std::cerr << "ramprider: the windowed game is not built yet; run it with --headless --script FILE\n";
  return 2;
}
