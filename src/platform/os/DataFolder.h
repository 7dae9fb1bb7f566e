#pragma once
// The game's private data folder on the desktop, the phone-like storage tree
// below it, and the file operations that keep both private: folders 0700,
// files 0600, writes that are never seen half done. None of these throw.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rr {

class Log;

// $XDG_DATA_HOME/ramprider when XDG_DATA_HOME is an absolute path, else
// $HOME/.local/share/ramprider (the home folder from the user database when
// HOME is unset). The folder is not created.
std::filesystem::path defaultDataFolder();

// Creates `folder` and any missing parents, each with mode 0700 regardless of
// the umask. Folders that already exist keep their mode. False (with the
// reason in `whyNot`, if given) when a component exists but is no folder or
// cannot be created. Logs nothing.
bool createPrivateFolders(const std::filesystem::path& folder, std::string* whyNot);

// createPrivateFolders, logging one error line on failure:
//   Could not create the folder "<folder>" (<reason>)
bool ensurePrivateFolder(const std::filesystem::path& folder, Log& log);

// <dataFolder>/storage/Android/data/ramprider/files: the application's
// persistent data folder, laid out as on the phones.
std::filesystem::path persistentDataPath(const std::filesystem::path& dataFolder);

// Creates persistentDataPath(dataFolder) (and the folders above it) 0700.
bool ensurePersistentDataPath(const std::filesystem::path& dataFolder, Log& log);

// Joins `relative` to `base` (an absolute `relative` replaces it) and
// normalises the result lexically, so "{0}/../../../../DCIM/" with base
// <dataFolder>/storage/Android/data/ramprider/files gives
// <dataFolder>/storage/DCIM/. Relative paths are taken from the current
// folder. Refuses (nullopt, the reason in `whyNot` if given) a result outside
// `dataFolder`, or one reached through a symbolic link below `dataFolder`
// (only components that exist now are checked; `dataFolder` itself may be a
// link). The returned path contains no "." or ".." components, so writing to
// it follows exactly the components that were checked.
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& dataFolder,
                                                   const std::filesystem::path& base,
                                                   const std::string& relative,
                                                   std::string* whyNot);

// Writes `bytes` to a temporary file next to `file`, flushes it to the disk
// and renames it over `file`, so readers see the old contents or the new ones,
// never a part. The file gets mode 0600; missing parent folders are created
// 0700. A `file` that exists as a link or anything but a regular file is
// refused. On failure the temporary file is removed, false is returned with the
// reason in `error` (if given) and one error line is logged:
//   Could not write "<file>" (<reason>)
bool writeFileAtomically(const std::filesystem::path& file, std::string_view bytes, Log& log,
                         std::string* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& file, std::span<const std::byte> bytes,
                         Log& log, std::string* error = nullptr);

}  // namespace rr
