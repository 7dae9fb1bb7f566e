/*
 * Finds the data folder, creates private folders, keeps paths inside a root and replaces files in
 * one step. The inner helpers hand back a reason as text, and the outer functions that take a Log
 * turn it into one error line. A write goes through folder creation, a check of the target, a
 * temporary file and a rename, in that order. resolveInside only checks and returns a path; it
 * neither creates nor writes, so a caller has to use the path it returns.
 */
#include "platform/os/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/log/Log.h"

namespace rr {
namespace fs = std::filesystem;

namespace {

constexpr mode_t kPrivateFolderMode = 0700;
constexpr mode_t kPrivateFileMode = 0600;

std::string errnoText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

void setReason(std::string* out, std::string reason) {
  if (out) *out = std::move(reason);
}

std::string inQuotes(const fs::path& p) {
  return "\"" + p.string() + "\"";
}

// The path's components without the empty one a trailing separator leaves.
std::vector<fs::path> components(const fs::path& p) {
  // Dropping the empty part matters to resolveInside: a root given as "/d/" would otherwise have
  // one part more than "/d", and nothing below it would match.
  std::vector<fs::path> parts;
  for (const auto& part : p)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// Works on the text of the path and does not resolve links, so resolveInside can still find them.
// If the current folder cannot be determined, the path is normalised as given.
fs::path absoluteNormal(const fs::path& p) {
  std::error_code ec;
  fs::path absolute = fs::absolute(p, ec);
  return (ec ? p : absolute).lexically_normal();
}

// stat follows links, so a link to a folder counts as a folder.
bool isFolder(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes one folder 0700; an existing folder (or link to one) counts as made.
bool makeOneFolder(const fs::path& p, std::string* whyNot) {
  if (::mkdir(p.c_str(), kPrivateFolderMode) == 0) {
    // The umask may have taken bits away; the folder is ours, so set them.
    if (::chmod(p.c_str(), kPrivateFolderMode) != 0) {
      setReason(whyNot, errnoText(errno) + " setting the mode of " + inQuotes(p));
      return false;
    }
    return true;
  }
  // Copied at once, because later calls may overwrite errno.
  const int error = errno;
  if (error == EEXIST) {
    // Trying mkdir first and looking afterwards means a folder that another process makes at the
    // same moment is accepted too.
    if (isFolder(p)) return true;
    setReason(whyNot, inQuotes(p) + " exists and is not a folder");
    return false;
  }
  setReason(whyNot, errnoText(error) + " at " + inQuotes(p));
  return false;
}

// write may take fewer bytes than asked, so the loop moves on by what was taken: 10 bytes with 4
// written leaves 6 to go. A signal that interrupts the call only causes a retry.
bool writeAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Makes the rename itself durable; file systems that cannot sync a folder
// still have the file's contents synced, so failures here are not reported.
void syncFolder(const fs::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool writeFileAtomicallyImpl(const fs::path& file, std::string_view bytes, std::string* why) {
  if (!file.has_filename()) {
    setReason(why, "the path names no file");
    return false;
  }
  // A bare name such as "a.txt" has no parent, so the current folder stands in for it.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (!createPrivateFolders(folder, why)) return false;
  // The rename would replace a link or a device; neither is ours to replace.
  if (struct stat st {}; ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    setReason(why, S_ISLNK(st.st_mode) ? "it is a symbolic link" : "it is not a regular file");
    return false;
  }

  // The temporary file sits in the target's own folder because rename does not work across file
  // systems. For "/d/a.txt" the template is "/d/.a.txt.tmp-XXXXXX"; mkostemp overwrites the X's in
  // place, so tempName then holds the real name for the rename or the unlink.
  std::string tempName = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkostemp(tempName.data(), O_CLOEXEC);
  if (fd < 0) {
    setReason(why, errnoText(errno) + " creating a temporary file in " + inQuotes(folder));
    return false;
  }
  // Stays null while all goes well; otherwise it names the first step that failed, and the later
  // steps are skipped.
  const char* step = nullptr;
  if (::fchmod(fd, kPrivateFileMode) != 0)
    step = "setting the mode";
  else if (!writeAll(fd, bytes.data(), bytes.size()))
    step = "writing";
  else if (::fsync(fd) != 0)
    step = "flushing";
  // Taken before close, which could replace errno with its own.
  int error = step ? errno : 0;
  // close runs in either case so the descriptor is not leaked, but its failure is reported only if
  // nothing failed earlier.
  if (::close(fd) != 0 && !step) {
    step = "closing";
    error = errno;
  }
  // Must come after fsync: renaming first could leave the final name on missing contents after a
  // power cut.
  if (!step && ::rename(tempName.c_str(), file.c_str()) != 0) {
    step = "renaming";
    error = errno;
  }
  if (step) {
    ::unlink(tempName.c_str());
    setReason(why, errnoText(error) + " while " + step);
    return false;
  }
  syncFolder(folder);
  return true;
}

}  // namespace

fs::path defaultDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return fs::path(xdg) / "ramprider";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. If the user database has no entry either, the path starts at
  // the current folder.
  if (!home || !home[0]) {
    const passwd* user = ::getpwuid(::getuid());
    home = (user && user->pw_dir) ? user->pw_dir : ".";
  }
  return fs::path(home) / ".local" / "share" / "ramprider";
}

bool createPrivateFolders(const fs::path& folder, std::string* whyNot) {
  if (folder.empty()) {
    setReason(whyNot, "the path is empty");
    return false;
  }
  if (isFolder(folder)) return true;
  // Grows by one component per round, so each parent exists before its child is made: "/a/b" tries
  // "/a", then "/a/b".
  fs::path prefix = folder.is_absolute() ? folder.root_path() : fs::path();
  for (const auto& part : components(folder.relative_path())) {
    prefix /= part;
    // These stay in the prefix but are not made themselves: "a/../b" makes "a", then "a/../b".
    if (part == "." || part == "..") continue;
    if (!makeOneFolder(prefix, whyNot)) return false;
  }
  return true;
}

bool ensurePrivateFolder(const fs::path& folder, Log& log) {
  std::string why;
  if (createPrivateFolders(folder, &why)) return true;
  log.error("Could not create the folder " + inQuotes(folder) + " (" + why + ")");
  return false;
}

fs::path persistentDataPath(const fs::path& dataFolder) {
  return dataFolder / "storage" / "Android" / "data" / "ramprider" / "files";
}

bool ensurePersistentDataPath(const fs::path& dataFolder, Log& log) {
  return ensurePrivateFolder(persistentDataPath(dataFolder), log);
}

std::optional<fs::path> resolveInside(const fs::path& dataFolder, const fs::path& base,
                                      const std::string& relative, std::string* whyNot) {
  const fs::path root = absoluteNormal(dataFolder);
  const fs::path resolved = absoluteNormal(base / relative);
  const auto rootParts = components(root);
  const auto parts = components(resolved);
  // Comparing whole components keeps "/data2" out of "/data", which a plain text prefix would let
  // in. The size test comes first because std::equal would otherwise read past the end of a
  // shorter path. The root itself counts as inside.
  const bool inside = parts.size() >= rootParts.size() &&
                      std::equal(rootParts.begin(), rootParts.end(), parts.begin());
  if (!inside) {
    setReason(whyNot, inQuotes(resolved) + " is outside the data folder " + inQuotes(root));
    return std::nullopt;
  }
  // Starts at the root without checking it. For root "/d" and result "/d/a/b" the loop looks at
  // "/d/a", then "/d/a/b", using lstat so that a link is seen itself and not its target.
  fs::path walked = root;
  for (size_t i = rootParts.size(); i < parts.size(); ++i) {
    walked /= parts[i];
    struct stat st {};
    if (::lstat(walked.c_str(), &st) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) break;  // Nothing below exists yet.
      setReason(whyNot, errnoText(errno) + " checking " + inQuotes(walked));
      return std::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
      setReason(whyNot,
                inQuotes(walked) + " on the way to " + inQuotes(resolved) + " is a symbolic link");
      return std::nullopt;
    }
  }
  return resolved;
}

bool writeFileAtomically(const fs::path& file, std::string_view bytes, Log& log,
                         std::string* error) {
  // A local reason, so the log line is complete even when the caller passes no `error`.
  std::string why;
  if (writeFileAtomicallyImpl(file, bytes, &why)) return true;
  log.error("Could not write " + inQuotes(file) + " (" + why + ")");
  setReason(error, why);
  return false;
}

bool writeFileAtomically(const fs::path& file, std::span<const std::byte> bytes, Log& log,
                         std::string* error) {
  // Views the same bytes as characters without copying them; the other overload does the work and
  // the logging.
  return writeFileAtomically(
      file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), log,
      error);
}

}  // namespace rr
