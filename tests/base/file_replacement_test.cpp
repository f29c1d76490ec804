// Replacing a file must never harm what the name pointed to: a link is followed to its file,
// which is replaced beside itself; anything that is not a regular file is refused and left
// as it was; a failed write leaves the old file whole.
#include "base/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "base/run_error.h"
#include "test_files.h"

namespace lexgen {
namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lexgen_replace_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The names in the folder, so that no temporary file left behind goes unseen.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir_)) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // The message of the RunError that replacing `name` raises; "" when none.
  std::string ErrorOf(const std::string& name, const std::string& contents = "new") {
    try {
      ReplaceFile(name, contents);
    } catch (const RunError& e) {
      return e.what();
    }
    return "";
  }

  fs::path dir_;
};

TEST_F(FileReplacementTest, CreatesAndReplacesAWholeFileKeepingItsMode) {
  ReplaceFile(Path("unit.pas"), "first");
  EXPECT_EQ("first", ReadBytes(Path("unit.pas")));
  fs::permissions(Path("unit.pas"),
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ReplaceFile(Path("unit.pas"), "second");
  EXPECT_EQ("second", ReadBytes(Path("unit.pas")));
  EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
            fs::status(Path("unit.pas")).permissions());
  EXPECT_EQ(std::vector<std::string>{"unit.pas"}, Names());
}

// Links, relative and absolute, chained, and pointing to a file that does not exist yet: the
// file at the end of the chain gets the contents, every link stays a link.
TEST_F(FileReplacementTest, WritesThroughSymbolicLinksToTheFileTheyName) {
  fs::create_directories(dir_ / "real");
  WriteBytes(dir_ / "real/target.pas", "old");
  fs::create_symlink("real/target.pas", dir_ / "relative.pas");
  fs::create_symlink(dir_ / "relative.pas", dir_ / "chained.pas");
  fs::create_symlink("real/later.pas", dir_ / "dangling.pas");

  ReplaceFile(Path("relative.pas"), "one");
  EXPECT_EQ("one", ReadBytes(dir_ / "real/target.pas"));
  ReplaceFile(Path("chained.pas"), "two");
  EXPECT_EQ("two", ReadBytes(dir_ / "real/target.pas"));
  ReplaceFile(Path("dangling.pas"), "three");
  EXPECT_EQ("three", ReadBytes(dir_ / "real/later.pas"));

  for (const char* link : {"relative.pas", "chained.pas", "dangling.pas"}) {
    EXPECT_TRUE(fs::is_symlink(dir_ / link)) << link;
  }
  // The new file is made beside the file it replaces, and no temporary file stays.
  std::vector<std::string> real;
  for (const fs::directory_entry& e : fs::directory_iterator(dir_ / "real")) {
    real.push_back(e.path().filename().string());
  }
  std::sort(real.begin(), real.end());
  EXPECT_EQ((std::vector<std::string>{"later.pas", "target.pas"}), real);
}

// Whatever is not a regular file is refused with a clear message and left as it was.
TEST_F(FileReplacementTest, RefusesTargetsThatAreNotRegularFiles) {
  ASSERT_EQ(0, ::mkfifo(Path("fifo").c_str(), 0644));
  fs::create_directories(dir_ / "folder");
  fs::create_symlink("fifo", dir_ / "link_to_fifo");
  fs::create_symlink("loop_b", dir_ / "loop_a");
  fs::create_symlink("loop_a", dir_ / "loop_b");

  EXPECT_EQ("Cannot create file " + Path("fifo") + ": it exists and is not a regular file",
            ErrorOf(Path("fifo")));
  EXPECT_EQ("Cannot create file " + Path("link_to_fifo") + ": it exists and is not a regular file",
            ErrorOf(Path("link_to_fifo")));
  EXPECT_EQ("Cannot create file " + Path("folder") + ": it is a directory",
            ErrorOf(Path("folder")));
  EXPECT_EQ("Cannot create file " + Path("loop_a") + ": too many symbolic links",
            ErrorOf(Path("loop_a")));
  EXPECT_EQ("Cannot create file " + Path("missing/unit.pas") + ": No such file or directory",
            ErrorOf(Path("missing/unit.pas")));
  EXPECT_EQ("Cannot create file : No such file or directory", ErrorOf(""));

  EXPECT_TRUE(fs::is_fifo(Path("fifo")));
  EXPECT_TRUE(fs::is_directory(Path("folder")));
  EXPECT_TRUE(fs::is_symlink(Path("link_to_fifo")));
  EXPECT_EQ((std::vector<std::string>{"fifo", "folder", "link_to_fifo", "loop_a", "loop_b"}),
            Names());
}

// A device node (made here, where the system allows it) is refused as well: before this, as
// root, "-o /dev/null" replaced /dev/null by a regular file.
TEST_F(FileReplacementTest, RefusesADeviceNode) {
  if (::mknod(Path("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
    GTEST_SKIP() << "cannot make a device node here";
  }
  EXPECT_EQ("Cannot create file " + Path("null") + ": it exists and is not a regular file",
            ErrorOf(Path("null")));
  EXPECT_TRUE(fs::is_character_file(Path("null")));
}

// A file that cannot be written leaves the old one whole: a folder without write permission
// for the new file beside the target (as root that permission is not enforced, so it skips).
TEST_F(FileReplacementTest, AFailedWriteLeavesTheOldFile) {
  fs::create_directories(dir_ / "locked");
  WriteBytes(dir_ / "locked/unit.pas", "old");
  fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  if (::access((dir_ / "locked").c_str(), W_OK) == 0) {
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
    GTEST_SKIP() << "running with rights that ignore folder permissions";
  }
  EXPECT_EQ("Cannot create file " + Path("locked/unit.pas") + ": Permission denied",
            ErrorOf(Path("locked/unit.pas")));
  fs::permissions(dir_ / "locked", fs::perms::owner_all);
  EXPECT_EQ("old", ReadBytes(dir_ / "locked/unit.pas"));
}

// Files that earlier runs left behind under temporary names never block a save, and the
// temporary name stays within the 255 bytes that a name may have, for targets of any length.
TEST_F(FileReplacementTest, NeitherLeftoversNorLongNamesBlockASave) {
  for (int i = 0; i < 100; ++i) WriteBytes(dir_ / ("unit.pas.tmp" + std::to_string(i)), "stale");
  ReplaceFile(Path("unit.pas"), "new");
  EXPECT_EQ("new", ReadBytes(Path("unit.pas")));
  EXPECT_EQ(101u, Names().size());
  for (int i = 0; i < 100; ++i) fs::remove(dir_ / ("unit.pas.tmp" + std::to_string(i)));
  fs::remove(Path("unit.pas"));

  for (const size_t length : {size_t{245}, size_t{251}, size_t{254}, size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string name = "Lex." + std::string(length - 8, 'x') + ".pas";
    ReplaceFile(Path(name), "unit");
    ReplaceFile(Path(name), "unit again");
    EXPECT_EQ("unit again", ReadBytes(Path(name)));
    EXPECT_EQ(std::vector<std::string>{name}, Names());
    fs::remove(Path(name));
  }
}

// A save interrupted while it writes (Ctrl-C, kill, a closed terminal) leaves no temporary
// file and the old file as it was: the signal ends the process once the temporary file is
// gone. A signal that the process ignores (as under nohup) does not stop the save.
TEST_F(FileReplacementTest, AnInterruptedSaveLeavesNothingBehind) {
  const std::string contents(size_t{64} << 20, 'x');  // long enough to be caught writing
  const struct {
    int signal;
    bool ignored;
    bool withPackage;  // a unit and a package file in a folder made for it, all or none
  } rows[] = {{SIGINT, false, false},
              {SIGTERM, false, false},
              {SIGHUP, false, false},
              {SIGHUP, true, false},
              {SIGTERM, false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << strsignal(row.signal) << (row.ignored ? " ignored" : ""));
    WriteBytes(Path("unit.pas"), "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (row.ignored) std::signal(row.signal, SIG_IGN);
      try {
        if (row.withPackage) {
          ReplaceFiles({{Path("unit.pas"), contents}, {Path("pkg/LexPkg.lpk"), "package", true}});
        } else {
          ReplaceFile(Path("unit.pas"), contents);
        }
      } catch (const RunError&) {
        ::_exit(3);
      }
      ::_exit(0);
    }
    // The signal comes as soon as the temporary file is there.
    bool sent = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!sent && std::chrono::steady_clock::now() < deadline) {
      if (Names().size() > 1) sent = ::kill(child, row.signal) == 0;
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(sent) << "the temporary file was never seen";
    if (row.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
      EXPECT_EQ(contents.size(), fs::file_size(Path("unit.pas")));
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == row.signal) << status;
      EXPECT_EQ("old", ReadBytes(Path("unit.pas")));
    }
    EXPECT_EQ(std::vector<std::string>{"unit.pas"}, Names());
  }
}

// Several files are written all or none: when one of them cannot be written, the others keep
// their old contents, no temporary file stays and the folders made for them are gone again.
TEST_F(FileReplacementTest, FilesOfOneRunAreWrittenAllOrNone) {
  WriteBytes(dir_ / "unit.pas", "old");
  fs::create_directories(dir_ / "folder");
  const std::vector<FileContents> failing{{Path("unit.pas"), "new"},
                                          {Path("made/deeper/pkg.lpk"), "package", true},
                                          {Path("folder"), "not a file"}};
  try {
    ReplaceFiles(failing);
    ADD_FAILURE() << "a directory was replaced";
  } catch (const RunError& e) {
    EXPECT_EQ("Cannot create file " + Path("folder") + ": it is a directory",
              std::string(e.what()));
  }
  EXPECT_EQ("old", ReadBytes(dir_ / "unit.pas"));
  EXPECT_EQ((std::vector<std::string>{"folder", "unit.pas"}), Names());

  ReplaceFiles({{Path("unit.pas"), "new"}, {Path("made/deeper/pkg.lpk"), "package", true}});
  EXPECT_EQ("new", ReadBytes(dir_ / "unit.pas"));
  EXPECT_EQ("package", ReadBytes(dir_ / "made/deeper/pkg.lpk"));
}

}  // namespace
}  // namespace lexgen
