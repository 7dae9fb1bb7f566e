#pragma once
// The tools run their trials in processes of their own: this program
// again, with arguments that say which trial.

#include <string>
#include <vector>

namespace rr {

// Runs this program with `args` (standard error to /dev/null) and returns
// what it wrote to standard output; `status` gets its exit status (-1 when
// it did not exit normally).
std::string runSelf(const std::vector<std::string>& args, int* status = nullptr);

// The lines of `out` that start a JSON object, in order.
std::vector<std::string> outputLines(const std::string& out);

}  // namespace rr
