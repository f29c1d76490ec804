/*
 * Generates a Pascal unit with lexgen, compiles it with Free Pascal and runs the result, so that
 * its output can be held against that of lexgen's own scan. BuildUnit comes first: the UnitBuild
 * it returns carries the folder, the defines and the log, and RunDriver starts the program found
 * in that folder. LexgenScan yields the expected text in the driver's form, and FirstDifference
 * names the first line where the two part. Every outside program runs through RunCommand, which
 * keeps its output in files under WorkDir until it has read them.
 */
#include "generated_unit_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "test_files.h"

namespace lexgen {

namespace fs = std::filesystem;

namespace {

// Inside single quotes the shell takes every character literally except the quote itself, so that
// one closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An
// empty argument becomes '' and so still counts as an argument.
std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) {
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

// Serves the build log; the arguments are not quoted here, unlike in the line that RunCommand
// hands to the shell.
std::string Joined(const std::vector<std::string>& args) {
  std::string line;
  for (const std::string& arg : args) line += (line.empty() ? "" : " ") + arg;
  return line;
}

// The driver's defines for the sections that the options put into the unit.
std::vector<std::string> DefinesFor(const std::vector<std::string>& options) {
  auto has = [&](const char* option) {
    return std::find(options.begin(), options.end(), option) != options.end();
  };
  // Four of the sections depend on the list: "--save-list" alone gives no define, while together
  // with "--convert-list" it gives LIST and SAVE.
  const bool list = has("--convert-list");
  std::vector<std::string> defines;
  if (has("--component")) defines.push_back("COMP");
  if (list) defines.push_back("LIST");
  if (list && has("--save-list")) defines.push_back("SAVE");
  if (list && has("--clean-func")) defines.push_back("CLEAN");
  if (list && has("--list-func")) defines.push_back("LFUNC");
  if (list && has("--group-func")) defines.push_back("LGROUP");
  if (has("--copy-func")) defines.push_back("COPY");
  if (has("--show-tree")) defines.push_back("TREE");
  if (has("--skip-func")) defines.push_back("SKIP");
  return defines;
}

// A missing root gives an empty result instead of an exception. Extensions include the dot and
// must match exactly, case included. The sort is needed because directory iteration has no fixed
// order.
std::vector<fs::path> FilesUnder(const fs::path& root, const std::vector<std::string>& exts) {
  std::vector<fs::path> files;
  if (!fs::is_directory(root)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    const std::string ext = entry.path().extension().string();
    if (std::find(exts.begin(), exts.end(), ext) != exts.end()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

// Waits for the command to end and returns its exit status with both output streams kept apart.
CommandResult RunCommand(const std::vector<std::string>& args) {
  static int counter = 0;
  // The process id keeps test processes that share WorkDir apart, the counter the commands within
  // one process.
  const fs::path base =
      WorkDir() / ("cmd" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
  std::string line;
  for (const std::string& arg : args) line += Quote(arg) + " ";
  line += ">";
  line += Quote(base.string() + ".out") + " 2>" + Quote(base.string() + ".err");
  const int raw = std::system(line.c_str());
  CommandResult result;
  // -1 stands for a shell that could not be started or did not exit normally. A program the shell
  // cannot find gives its usual 127.
  result.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  result.out = ReadBytes(base.string() + ".out");
  result.err = ReadBytes(base.string() + ".err");
  fs::remove(base.string() + ".out");
  fs::remove(base.string() + ".err");
  return result;
}

// CMake's find_program leaves a value ending in NOTFOUND when it finds nothing, hence the search
// for that word.
bool HaveFpc() {
  const std::string fpc = LEXGEN_FPC;
  return !fpc.empty() && fpc.find("NOTFOUND") == std::string::npos && fs::exists(fpc);
}

fs::path WorkDir() {
  const fs::path dir = fs::path(LEXGEN_BINARY_DIR) / "tests" / "generated" / "work";
  fs::create_directories(dir);
  return dir;
}

// Takes a define as DefinesFor names it, such as "LIST", not the command-line option.
bool UnitBuild::Has(const std::string& define) const {
  return std::find(defines.begin(), defines.end(), define) != defines.end();
}

// `ok` is set only after the last step; each early return leaves it as it was and the log with the
// output so far. The folder is named after `name` and emptied first, so a second build of the same
// name replaces the first.
UnitBuild BuildUnit(const std::string& name, const fs::path& definition,
                    const std::vector<std::string>& options, bool withDriver) {
  UnitBuild build;
  build.name = name;
  build.dir = WorkDir() / name;
  build.defines = DefinesFor(options);
  fs::remove_all(build.dir);
  fs::create_directories(build.dir);

  // The template of this source tree, whatever lies in the current or the install directory.
  std::vector<std::string> generate = {LEXGEN_EXE,
                                       "generate",
                                       definition.string(),
                                       "-o",
                                       build.Path("LexUnit.pas"),
                                       "--template",
                                       std::string(LEXGEN_SOURCE_DIR) + "/data/LexMatrix.pas"};
  generate.insert(generate.end(), options.begin(), options.end());
  const CommandResult generated = RunCommand(generate);
  build.log = Joined(generate) + "\n" + generated.out + generated.err;
  if (generated.status != 0) return build;

  // -Sew makes warnings fail the compile. Notes and hints do not, so -vwnh has them printed for
  // the loop below to find. -Fu lets the driver find the generated unit.
  std::vector<std::string> compile = {LEXGEN_FPC,
                                      "-O2",
                                      "-Sew",
                                      "-vwnh",
                                      "-FU" + build.dir.string(),
                                      "-Fu" + build.dir.string(),
                                      "-o" + build.Path("lexdriver")};
  for (const std::string& define : build.defines) compile.push_back("-d" + define);
  // Without the driver the unit is compiled by itself, and there is no program for RunDriver to
  // start.
  compile.push_back(withDriver ? std::string(LEXGEN_TEST_DIR) + "/fixtures/lexdriver.pas"
                               : build.Path("LexUnit.pas"));
  const CommandResult compiled = RunCommand(compile);
  build.log += Joined(compile) + "\n" + compiled.out + compiled.err;
  if (compiled.status != 0) return build;
  // Every message about the unit counts, hints and notes included.
  for (const std::string& line : SplitLines(compiled.out)) {
    // The compiler puts the file name and "(" before a message's position, so a mere hint about
    // the unit fails the build, while one about the driver passes.
    if (line.find("LexUnit.pas(") != std::string::npos) return build;
    if (line.find("Warning:") != std::string::npos) return build;
  }
  // The unit is 7-bit ASCII, so it compiles the same when the source is read as UTF-8.
  const std::string unit = ReadBytes(build.Path("LexUnit.pas"));
  // Where char is signed, a byte such as 0xE9 would be negative and pass the comparison without
  // the cast.
  if (!std::all_of(unit.begin(), unit.end(),
                   [](char c) { return static_cast<unsigned char>(c) < 128; })) {
    build.log += "the unit is not 7-bit ASCII\n";
    return build;
  }
  // A folder of its own keeps this second compile from overwriting the compiled files of the
  // first.
  const fs::path utf8 = build.dir / "utf8";
  fs::create_directories(utf8);
  std::vector<std::string> asUtf8 = {
      LEXGEN_FPC, "-FcUTF8", "-Sew", "-vwnh", "-FU" + utf8.string(), build.Path("LexUnit.pas")};
  const CommandResult compiledUtf8 = RunCommand(asUtf8);
  build.log += Joined(asUtf8) + "\n" + compiledUtf8.out + compiledUtf8.err;
  if (compiledUtf8.status != 0) return build;
  for (const std::string& line : SplitLines(compiledUtf8.out)) {
    if (line.find("LexUnit.pas(") != std::string::npos) return build;
  }
  build.ok = true;
  return build;
}

// A failed run adds its exit status and error text to the output, so a comparison with the
// expected text shows the failure.
std::string RunDriver(const UnitBuild& build, const std::vector<std::string>& args) {
  std::vector<std::string> command = {build.Path("lexdriver")};
  command.insert(command.end(), args.begin(), args.end());
  const CommandResult run = RunCommand(command);
  if (run.status != 0) return run.out + "exit " + std::to_string(run.status) + "\n" + run.err;
  return run.out;
}

std::string LexgenScan(const fs::path& definition, const fs::path& input,
                       const std::vector<std::string>& options) {
  std::vector<std::string> command = {LEXGEN_EXE, "scan", definition.string(), input.string()};
  command.insert(command.end(), options.begin(), options.end());
  const CommandResult run = RunCommand(command);
  std::string out = run.out;
  if (run.status != 0) {
    // "FILE:LINE:COL: error: TEXT" or "error: TEXT": the driver prints "error: TEXT".
    std::string text = run.err;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // Only the last line of the error output counts, which is why trailing line ends are stripped
    // first. "a.ldf:3:5: error: bad" ends up as "error: bad".
    const size_t lineStart = text.rfind('\n');
    if (lineStart != std::string::npos) text = text.substr(lineStart + 1);
    const size_t at = text.find("error: ");
    out += (at == std::string::npos ? "error: " + text : text.substr(at)) + "\n";
  }
  return out;
}

// Does not descend into subfolders, and throws when the folder is missing, unlike FilesUnder.
std::vector<fs::path> EdgeInputs() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(fs::path(LEXGEN_TEST_DIR) / "fixtures/inputs")) {
    files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The template comes first, then each folder's files, sorted within that folder. A source file
// added to one of these folders becomes an input too.
std::vector<fs::path> RepositorySources() {
  const fs::path root = LEXGEN_SOURCE_DIR;
  std::vector<fs::path> files = {root / "data/LexMatrix.pas"};
  for (const fs::path& dir : {root / "examples", root / "src", root / "tests/generated"}) {
    for (const fs::path& p : FilesUnder(dir, {".ldf", ".h", ".cpp", ".pas"})) files.push_back(p);
  }
  return files;
}

// The sources lie in a folder named after the compiler's version, so the line end must go before
// the path is built. Without that folder the sample is empty. Of 61 files it takes those at 0, 30
// and 60.
std::vector<fs::path> FpcSample() {
  const CommandResult version = RunCommand({LEXGEN_FPC, "-iV"});
  std::string v = version.out;
  while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
  const std::vector<fs::path> all =
      FilesUnder(fs::path("/usr/share/fpcsrc") / v / "rtl", {".pp", ".pas", ".inc"});
  std::vector<fs::path> sample;
  for (size_t i = 0; i < all.size(); i += 30) sample.push_back(all[i]);
  return sample;
}

// A final line end adds no empty line: "a" and "a\n" both give one line. A CR before the LF stays
// in the line.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Empty fields are kept, so n tabs give n + 1 fields: "a\t\tb" gives "a", "" and "b", and an empty
// line gives one empty field.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
    fields.push_back(line.substr(start, tab - start));
  }
  fields.push_back(line.substr(start));
  return fields;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The size test must come first: for a shorter text the subtraction would wrap around and compare
// would throw.
bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string FirstDifference(const std::string& expected, const std::string& actual) {
  const std::vector<std::string> a = SplitLines(expected);
  const std::vector<std::string> b = SplitLines(actual);
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    const std::string x = i < a.size() ? a[i] : "<none>";
    const std::string y = i < b.size() ? b[i] : "<none>";
    if (x != y) {
      return "line " + std::to_string(i + 1) + ": lexgen scan: " + x + "\n" +
             std::string(8 + std::to_string(i + 1).size(), ' ') + "unit:        " + y;
    }
  }
  return "no line differs";
}

}  // namespace lexgen
