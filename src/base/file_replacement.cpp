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

namespace {

// A file written whole beside its target, waiting to be renamed over it.
struct StagedFile {
  std::string fileName;  // as given, for messages
  fs::path target;       // the end of the links
  std::string tempName;
  bool exists = false;
  fs::perms permissions = fs::perms::none;
};

StagedFile Stage(const std::string& fileName, std::string_view contents) {
  if (fileName.empty()) CannotCreate(fileName, ENOENT);
  StagedFile staged{fileName, FollowLinks(fileName), {}, false, fs::perms::none};
  std::error_code ec;
  const fs::file_status status = fs::status(staged.target, ec);
  staged.exists = !ec && fs::exists(status);
  if (staged.exists && !fs::is_regular_file(status)) {
    CannotCreate(fileName, fs::is_directory(status) ? "it is a directory"
                                                    : "it exists and is not a regular file");
  }
  staged.permissions = status.permissions();

  std::FILE* file = nullptr;
  for (int attempt = 0; attempt < 100 && file == nullptr; ++attempt) {
    staged.tempName = staged.target.string() + ".tmp" + std::to_string(attempt);
    file = std::fopen(staged.tempName.c_str(), "wbx");  // exclusive: never reuse someone's file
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
  if (!written) {
    fs::remove(staged.tempName, ec);
    CannotCreate(fileName, error);
  }
  return staged;
}

void Discard(const StagedFile& staged) {
  std::error_code ec;
  fs::remove(staged.tempName, ec);
}

void Commit(const StagedFile& staged) {
  std::error_code ec;
  if (staged.exists) fs::permissions(staged.tempName, staged.permissions, ec);  // keep the mode
  ec.clear();
  fs::rename(staged.tempName, staged.target, ec);
  if (!ec) return;
  Discard(staged);
  CannotCreate(staged.fileName, ec.value());
}

// Creates the folder of `fileName` and the missing ones above it; returns those it made,
// the outermost first.
std::vector<fs::path> MakeFolderOf(const std::string& fileName) {
  std::vector<fs::path> missing;
  std::error_code ec;
  for (fs::path folder = fs::path(fileName).parent_path();
       !folder.empty() && !fs::exists(fs::symlink_status(folder, ec));
       folder = folder.parent_path()) {
    missing.push_back(folder);
    if (folder == folder.parent_path()) break;
  }
  std::vector<fs::path> made;
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    const bool created = fs::create_directory(*it, ec);
    if (ec) {
      const int error = ec.value();
      for (auto back = made.rbegin(); back != made.rend(); ++back) fs::remove(*back, ec);
      CannotCreate(fileName, error);
    }
    if (created) made.push_back(*it);
  }
  return made;
}

}  // namespace

void ReplaceFile(const std::string& fileName, std::string_view contents) {
  Commit(Stage(fileName, contents));
}

// note [files of one run]
// A run that writes several files (a unit with its Lazarus package) writes none of them when
// any one cannot be written: all are staged beside their targets first, and renamed only
// when the last is ready. The renames themselves do not fail short of a fault of the disk,
// since each temporary file stands in its target's own folder.
void ReplaceFiles(const std::vector<FileContents>& files) {
  std::vector<StagedFile> staged;
  std::vector<fs::path> madeFolders;
  auto undo = [&staged, &madeFolders] {
    for (const StagedFile& file : staged) Discard(file);
    std::error_code ec;
    for (auto it = madeFolders.rbegin(); it != madeFolders.rend(); ++it) fs::remove(*it, ec);
  };
  try {
    for (const FileContents& file : files) {
      if (file.makeFolder) {
        for (fs::path& folder : MakeFolderOf(file.fileName)) madeFolders.push_back(folder);
      }
      staged.push_back(Stage(file.fileName, file.contents));
    }
  } catch (...) {
    undo();
    throw;
  }
  for (size_t i = 0; i < staged.size(); ++i) {
    try {
      Commit(staged[i]);
    } catch (...) {
      for (size_t j = i + 1; j < staged.size(); ++j) Discard(staged[j]);
      throw;
    }
  }
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty()) return false;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace lexgen
