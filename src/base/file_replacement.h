#pragma once
// Writing a whole file so that nothing is ever lost: the new contents go to a fresh file
// beside the target, which is renamed over the target only once every byte is written.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexgen {

/// Replaces the file `fileName` by `contents`, or creates it. A symbolic link is followed:
/// the file it names is replaced, beside itself, and the link stays. A target that exists
/// and is not a regular file (a directory, a FIFO, a device) is refused. Raises RunError
/// "Cannot create file NAME" (with the reason after a colon where it is not the system's
/// own), and then the target is as it was.
void ReplaceFile(const std::string& fileName, std::string_view contents);

/// One file of a run that writes several.
struct FileContents {
  std::string fileName;
  std::string contents;
  bool makeFolder = false;  ///< create the file's folder (and those above it) when missing
};

/// Replaces every file as ReplaceFile does, and either all of them or none: each is written
/// whole beside its target first, and only once every one is ready are they renamed over
/// their targets. On an error no target has changed, and the folders made for the files are
/// removed again. See note [files of one run].
void ReplaceFiles(const std::vector<FileContents>& files);

/// The file that replacing `fileName` would write: the end of its symbolic links, when that
/// is a regular file or nothing yet. Empty when it is anything else (a directory, a FIFO, a
/// device) or the links go round in a loop.
std::optional<std::string> RegularFileTarget(const std::string& fileName);

/// Whether the two names reach the same existing file, after links: the same device and
/// inode, as a hard link, a symbolic link or another spelling of the path gives.
bool NamesSameFile(const std::string& a, const std::string& b);

}  // namespace lexgen
