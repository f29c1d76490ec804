#pragma once
// Writing a whole file so that nothing is ever lost: the new contents go to a fresh file
// beside the target, which is renamed over the target only once every byte is written.

#include <string>
#include <string_view>

namespace lexgen {

/// Replaces the file `fileName` by `contents`, or creates it. A symbolic link is followed:
/// the file it names is replaced, beside itself, and the link stays. A target that exists
/// and is not a regular file (a directory, a FIFO, a device) is refused. Raises RunError
/// "Cannot create file NAME" (with the reason after a colon where it is not the system's
/// own), and then the target is as it was.
void ReplaceFile(const std::string& fileName, std::string_view contents);

/// Whether the two names reach the same existing file, after links: the same device and
/// inode, as a hard link, a symbolic link or another spelling of the path gives.
bool NamesSameFile(const std::string& a, const std::string& b);

}  // namespace lexgen
