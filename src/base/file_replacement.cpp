#include "base/file_replacement.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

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

// note [temporary names]
// The new file is named after the target, ".tmp" and six random letters or digits, and made
// only if no file has that name (O_EXCL); a taken name is tried again with other letters. So
// a file that a killed run left behind never blocks a later run, and two runs never share
// one. Where the name would be longer than the folder allows (NAME_MAX, 255 bytes on
// Linux), the target's part of it is cut short, never within a UTF-8 character.
std::string TemporaryName(const fs::path& target, std::random_device& random) {
  static constexpr char kLetters[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static constexpr size_t kRandomLetters = 6;
  const std::string suffix = ".tmp";
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  const long folderMax = pathconf(folder.c_str(), _PC_NAME_MAX);
  const size_t nameMax = folderMax > 0 ? static_cast<size_t>(folderMax) : NAME_MAX;
  std::string name = target.filename().string();
  const size_t room = nameMax - std::min(nameMax, suffix.size() + kRandomLetters);
  if (name.size() > room) {
    size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    name.resize(cut);
  }
  name += suffix;
  for (size_t i = 0; i < kRandomLetters; ++i) name += kLetters[random() % (sizeof kLetters - 1)];
  return (folder / name).string();
}

// note [interrupted saves]
// SIGINT, SIGTERM and SIGHUP, which end a process that has not asked for them, are held back
// while the new file exists under its temporary name. One that came meanwhile is found before
// the rename: the temporary file is removed, nothing is replaced, and the signal then ends the
// process as it would have. (Being held back, it cannot end the process halfway, leaving the
// temporary file behind.) A signal that the process ignores, handles or held back itself
// stays the process's own business, and the file is saved.
class HeldSignals {
 public:
  HeldSignals() {
    sigemptyset(&held_);
    for (const int signal : kSignals) sigaddset(&held_, signal);
    pthread_sigmask(SIG_BLOCK, &held_, &before_);
  }
  ~HeldSignals() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

  /// Whether one of the signals came while held and will end the process once let through.
  bool Interrupted() const {
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    for (const int signal : kSignals) {
      if (sigismember(&pending, signal) != 1 || sigismember(&before_, signal) == 1) continue;
      struct sigaction action {};
      if (sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
          action.sa_handler == SIG_DFL) {
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  sigset_t held_{};
  sigset_t before_{};
};

// The whole of `contents` to `fd`; 0, or the system's error number.
int WriteAll(int fd, std::string_view contents) {
  while (!contents.empty()) {
    const ssize_t n = write(fd, contents.data(), contents.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    contents.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

// note [saving without loss]
// The contents are first written to a fresh file beside the target and renamed over the
// target only when every byte has been written, so a failed save never leaves a half-written
// file behind, nor destroys the file of an earlier run. Renaming over a symbolic link would
// replace the link, and renaming over a device or a FIFO would delete it (as root,
// "-o /dev/null" removed /dev/null): a link is followed to the file it names, which is
// replaced beside itself, and anything that is not a regular file is refused. See also notes
// [temporary names] and [interrupted saves].

namespace {

// A file written whole beside its target, waiting to be renamed over it.
struct StagedFile {
  std::string fileName;  // as given, for messages
  fs::path target;       // the end of the links
  std::string tempName;
};

// Called while the signals are held (see note [interrupted saves]).
StagedFile Stage(const std::string& fileName, std::string_view contents) {
  if (fileName.empty()) CannotCreate(fileName, ENOENT);
  StagedFile staged{fileName, FollowLinks(fileName), {}};
  struct stat status {};
  const bool exists = stat(staged.target.c_str(), &status) == 0;
  if (exists && !S_ISREG(status.st_mode)) {
    CannotCreate(fileName, S_ISDIR(status.st_mode) ? "it is a directory"
                                                   : "it exists and is not a regular file");
  }

  std::random_device random;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    staged.tempName = TemporaryName(staged.target, random);
    fd = open(staged.tempName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) CannotCreate(fileName, errno);
  }
  if (fd < 0) CannotCreate(fileName, EEXIST);
  int error = WriteAll(fd, contents);
  // The target's mode stays.
  if (error == 0 && exists && fchmod(fd, status.st_mode & 07777) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error != 0) {
    unlink(staged.tempName.c_str());
    CannotCreate(fileName, error);
  }
  return staged;
}

void Discard(const StagedFile& staged) {
  unlink(staged.tempName.c_str());
}

void Commit(const StagedFile& staged) {
  if (rename(staged.tempName.c_str(), staged.target.c_str()) == 0) return;
  const int error = errno;
  Discard(staged);
  CannotCreate(staged.fileName, error);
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

// A signal that came while the files were written ends the run before the first rename,
// with nothing replaced (note [interrupted saves]).
void ReplaceFile(const std::string& fileName, std::string_view contents) {
  const HeldSignals held;
  const StagedFile staged = Stage(fileName, contents);
  if (held.Interrupted()) {
    Discard(staged);
    CannotCreate(fileName, EINTR);
  }
  Commit(staged);
}

// note [files of one run]
// A run that writes several files (a unit with its Lazarus package) writes none of them when
// any one cannot be written: all are staged beside their targets first, and renamed only
// when the last is ready. The renames themselves do not fail short of a fault of the disk,
// since each temporary file stands in its target's own folder.
void ReplaceFiles(const std::vector<FileContents>& files) {
  if (files.empty()) return;
  const HeldSignals held;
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
    if (held.Interrupted()) CannotCreate(files.front().fileName, EINTR);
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

std::optional<std::string> RegularFileTarget(const std::string& fileName) {
  if (fileName.empty()) return std::nullopt;
  try {
    const fs::path target = FollowLinks(fileName);
    struct stat status {};
    if (stat(target.c_str(), &status) == 0 ? S_ISREG(status.st_mode) : errno == ENOENT) {
      return target.string();
    }
  } catch (const RunError&) {
  }
  return std::nullopt;
}

bool NamesSameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (a.empty() || b.empty()) return false;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace lexgen
