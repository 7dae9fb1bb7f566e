#pragma once
// The scriptable headless driver: one command per line, results as JSON lines
// on the output stream. Exit status: 0 when every line ran, 1 when an `expect`
// failed or a command could not be carried out, 2 for an unknown command or a
// bad argument (the message names the line).

#include <iosfwd>
#include <string>
#include <vector>

namespace rr {

class Engine;

class HeadlessDriver {
 public:
  HeadlessDriver(Engine& engine, std::ostream& out, double frameTime);

  // Runs the script to its end or to the first failing line; returns the exit status.
  int run(std::istream& script);
  // Runs one line (1-based number for messages); returns 0, 1 or 2.
  int runLine(const std::string& line, int lineNumber);

  // Longest game time a `scene` command waits for its load to take effect.
  static constexpr double kSceneTimeout = 30.0;

 private:
  void runFrames(int count);
  int fail(int lineNumber, const std::string& what);
  int usage(int lineNumber, const std::string& what);
  int cmdScene(const std::vector<std::string>& w, int n);
  int cmdCall(const std::vector<std::string>& w, int n);
  int cmdUi(const std::vector<std::string>& w, int n);
  int cmdPref(const std::vector<std::string>& w, int n);
  int cmdExpect(const std::vector<std::string>& w, int n, const std::string& line);
  int cmdPrint(const std::vector<std::string>& w, int n);
  // Rides a recorded ride in this engine (its stage's scene replaces the
  // current one) and prints how it went; the ride's state stays for the
  // lines after it.
  int cmdReplay(const std::vector<std::string>& w, int n);
  // Plays the game with seeded random input (Monkey.h) and prints what it found.
  int cmdMonkey(const std::vector<std::string>& w, int n);

  Engine& engine_;
  std::ostream& out_;
  double frameTime_;
};

// Splits a script line into words; "double quotes" keep spaces inside a word.
std::vector<std::string> splitWords(const std::string& line);

}  // namespace rr
