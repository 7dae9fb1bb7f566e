#pragma once
// A fresh folder under the temporary folder for one test, removed with
// everything in it when the TempDir goes away (folders a test made read-only
// included).

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace rr::test {

class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "rr-test") {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    makeRemovable(path_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const {
    return path_ / child;
  }

 private:
  // Gives every folder below (not following links) back its owner's rights.
  static void makeRemovable(const std::filesystem::path& folder) {
    ::chmod(folder.c_str(), 0700);
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (entry.is_directory(ec) && !entry.is_symlink(ec)) makeRemovable(entry.path());
    }
  }

  std::filesystem::path path_;
};

}  // namespace rr::test
