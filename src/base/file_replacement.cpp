#include "base/file_replacement.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "base/run_error.h"

namespace lexgen {

namespace {

namespace fs = std::filesystem;

// As many links as the system follows in one path before it gives up (ELOOP).
constexpr int kMaxLinks = 40;

[[noreturn]] void CannotCreate(const std::string& fileName, const std::string& reason) {
  throw RunError("Cannot create file " + fileName + ": " + reason);
}

// The system's reason for an error number (EIO when the failing call set none).
[[noreturn]] void CannotCreate(const std::string& fileName, int error) {
  CannotCreate(fileName, std::strerror(error != 0 ? error : EIO));
}

// The file that writing to `fileName` would reach: the end of its chain of symbolic links.
fs::path FollowLinks(const std::string& fileName) {
  fs::path path(fileName);
  for (int links = 0;; ++links) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
    if (links == kMaxLinks) CannotCreate(fileName, "too many symbolic links");
    const fs::path target = fs::read_symlink(path, ec);
    if (ec) CannotCreate(fileName, ec.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
}

}  // namespace

// note [saving without loss]
// The contents are first written to a fresh file beside the target and renamed over the
// target only when every byte has been written, so a failed save never leaves a half-written
// file behind, nor destroys the file of an earlier run. Renaming over a symbolic link would
// replace the link, and renaming over a device or a FIFO would delete it (as root,
// "-o /dev/null" removed /dev/null): a link is followed to the file it names, which is
// replaced beside itself, and anything that is not a regular file is refused.
void ReplaceFile(const std::string& fileName, std::string_view contents) {
  if (fileName.empty()) CannotCreate(fileName, ENOENT);
  const fs::path target = FollowLinks(fileName);
  std::error_code ec;
  const fs::file_status status = fs::status(target, ec);
  const bool exists = !ec && fs::exists(status);
  if (exists && !fs::is_regular_file(status)) {
    CannotCreate(fileName, fs::is_directory(status) ? "it is a directory"
                                                    : "it exists and is not a regular file");
  }

  std::string tempName;
  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
    tempName = target.string() + ".tmp" + std::to_string(attempt);
    file = std::fopen(tempName.c_str(), "wbx");  // exclusive: never reuse someone's file
    if (file == nullptr && errno != EEXIST) CannotCreate(fileName, errno);
  }
  if (file == nullptr) CannotCreate(fileName, EEXIST);
  errno = 0;
  bool written = std::fwrite(contents.data(), 1, contents.size(), file) == contents.size();
  int error = written ? 0 : errno;
  if (std::fclose(file) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written) {
    if (exists) fs::permissions(tempName, status.permissions(), ec);  // keep the target's mode
    ec.clear();
    fs::rename(tempName, target, ec);
    if (!ec) return;
    error = ec.value();
  }
  fs::remove(tempName, ec);
  CannotCreate(fileName, error);
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty()) return false;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace lexgen
