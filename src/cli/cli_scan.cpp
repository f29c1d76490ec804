// The 'scan' command: compiles a definition and scans a file with the resulting tables,
// one line per token.
#include <signal.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/diagnostics.h"
#include "base/output_check.h"
#include "base/run_error.h"
#include "cli/cli.h"
#include "cli/progress_line.h"
#include "dfa/state_table.h"
#include "engine/scan_engine.h"
#include "ldf/definition_compiler.h"
#include "source/source_reader.h"

namespace lexgen {

namespace {

constexpr const char* kScanUsage =
    "usage: lexgen scan DEF.ldf INPUT\n"
    "\n"
    "Compiles the definition DEF.ldf and scans INPUT with it. Prints one line per token:\n"
    "LINE:COL<TAB>KEYNAME<TAB>TEXT, where TEXT shows a backslash as \\\\, tab, line feed and\n"
    "carriage return as \\t, \\n, \\r, and other control bytes and bytes from 127 up as \\xHH.\n"
    "Stops after the end of INPUT.\n"
    "\n"
    "  --warnings-as-errors   fail on a warning as on an error\n"
    "  --message-limit N      stop after N errors and show at most N warnings\n"
    "                         (default 50; 0: no limit)\n"
    "  --cell-walk            read the tokens that walking the cells chooses, as units made\n"
    "                         with --cell-walk do, not with the state table of the longest\n"
    "                         match\n"
    "  --help                 show this help\n"
    "\n"
    "'-' for DEF.ldf or INPUT reads standard input.\n";

// The scan's output, gathered in a buffer and written in large pieces: a stream call per
// field would cost more than the scan. Tokens come in text order, so a line number is made
// once for all the tokens on its line; the key names are kept ready with the tab after them.
// note [shortened input]
// The input of a scan is mapped when it is large (note [mapped text] in source_reader.cpp). A
// file that another program shortens meanwhile raises SIGBUS where the scan reads past its
// new end; the run then ends as a failed one, with a message and exit status 1, rather than
// with the system's "Bus error". The handler only writes and exits, as a handler may.
void ReportShortenedInput(int) {
  static constexpr char kMessage[] =
      "lexgen scan: error: the input file was shortened while it was scanned\n";
  [[maybe_unused]] const ssize_t written = write(2, kMessage, sizeof kMessage - 1);
  _exit(kExitRunError);
}

class ScanOutput {
 public:
  ScanOutput(std::ostream& out, const std::vector<std::string>& names)
      : out_(out), buffer_(new char[kSize + kRoom]), good_(static_cast<bool>(out)) {
    for (size_t key = 0; key < names_.size(); ++key) {
      Name& name = names_[key];
      name.text = names[key] + '\t';
      if (name.text.size() <= kSlot) std::memcpy(name.slot, name.text.data(), name.text.size());
    }
  }

  // Appends a token's line: LINE:COL<TAB>NAME<TAB>TEXT<LF>, the text escaped.
  [[gnu::always_inline]] void AddToken(PersonPos where, uint8_t key, std::string_view text) {
    // The most a line takes: the numbers and the name (written in whole slots), each byte of
    // the text as \xHH.
    const size_t most = 96 + names_[key].text.size() + 4 * text.size();
    if (used_ + most > kSize + kRoom) {
      Drain();
      if (most > kSize + kRoom) {
        std::string line;
        line.resize(most);
        const size_t n = Format(line.data(), where, key, text);
        Write(line.data(), n);
        return;
      }
    }
    used_ += Format(buffer_.get() + used_, where, key, text);
    if (used_ >= kSize) Drain();
  }

  // Writes what is gathered.
  void Drain() {
    if (used_ > 0) Write(buffer_.get(), used_);
    used_ = 0;
  }
  void Flush() {
    Drain();
    out_.flush();
  }
  // Whether the stream still takes what is written; it changes only when something is.
  bool Good() const { return good_; }

 private:
  static constexpr size_t kSize = size_t{1} << 16;  // written once this much is gathered
  static constexpr size_t kRoom = size_t{1} << 12;  // for the line that passes kSize
  static constexpr size_t kSlot = 32;               // names up to this long, tab included,
                                                    // are copied as whole slots
  struct Name {
    std::string text;  // the name and a tab
    char slot[kSlot] = {};
  };

  void Write(const char* data, size_t size) {
    if (out_) out_.write(data, static_cast<std::streamsize>(size));
    good_ = static_cast<bool>(out_);
  }

  // "LINE:" for the line of the tokens being written.
  void MakeLineText(int32_t line) {
    line_ = line;
    char* end = std::to_chars(lineText_, lineText_ + 12, line).ptr;
    *end++ = ':';
    lineLength_ = static_cast<size_t>(end - lineText_);
  }

  static char* PutNumber(char* p, int32_t n) {
    static const char kTwoDigits[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    if (static_cast<uint32_t>(n) < 10) {
      *p++ = static_cast<char>('0' + n);
    } else if (static_cast<uint32_t>(n) < 100) {
      std::memcpy(p, kTwoDigits + 2 * n, 2);
      p += 2;
    } else {
      p = std::to_chars(p, p + 12, n).ptr;
    }
    return p;
  }

  // Whether none of the 8 bytes in `w` needs escaping: each is from 32 to 126 and none is a
  // backslash. (Each test finds whether some byte is below, above or equal to a value, one
  // bit per byte for all eight at once.)
  static bool AllPlain(uint64_t w) {
    constexpr uint64_t kOnes = 0x0101010101010101;
    constexpr uint64_t kHigh = 0x8080808080808080;
    const uint64_t below32 = (w - kOnes * 32) & ~w & kHigh;
    const uint64_t above126 = ((w + kOnes) | w) & kHigh;
    const uint64_t v = w ^ (kOnes * '\\');
    const uint64_t backslash = (v - kOnes) & ~v & kHigh;
    return (below32 | above126 | backslash) == 0;
  }

  static char* PutEscaped(char* p, char ch) {
    static const char kHex[] = "0123456789ABCDEF";
    const auto c = static_cast<uint8_t>(ch);
    if (c >= 32 && c < 127 && c != '\\') {
      *p++ = ch;
      return p;
    }
    *p++ = '\\';
    if (c == '\\') {
      *p++ = '\\';
    } else if (c == '\t') {
      *p++ = 't';
    } else if (c == '\n') {
      *p++ = 'n';
    } else if (c == '\r') {
      *p++ = 'r';
    } else {
      *p++ = 'x';
      *p++ = kHex[c >> 4];
      *p++ = kHex[c & 15];
    }
    return p;
  }

  // Writes the line into `to`, which has room for the most it can take (see AddToken).
  [[gnu::always_inline]] size_t Format(char* to, PersonPos where, uint8_t key,
                                       std::string_view text) {
    char* p = to;
    if (where.line != line_) MakeLineText(where.line);
    std::memcpy(p, lineText_, sizeof lineText_);
    p += lineLength_;
    p = PutNumber(p, where.col);
    *p++ = '\t';
    const Name& name = names_[key];
    if (name.text.size() <= kSlot) {
      std::memcpy(p, name.slot, kSlot);
    } else {
      std::memcpy(p, name.text.data(), name.text.size());
    }
    p += name.text.size();
    const char* s = text.data();
    const size_t n = text.size();
    size_t i = 0;
    while (i + 8 <= n) {
      uint64_t w = 0;
      std::memcpy(&w, s + i, 8);
      if (AllPlain(w)) {
        std::memcpy(p, &w, 8);
        p += 8;
        i += 8;
        continue;
      }
      for (const size_t stop = i + 8; i < stop; ++i) p = PutEscaped(p, s[i]);
    }
    for (; i < n; ++i) p = PutEscaped(p, s[i]);
    *p++ = '\n';
    return static_cast<size_t>(p - to);
  }

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool good_;
  std::array<Name, 256> names_;
  int32_t line_ = -1;  // the line that lineText_ holds, and its length
  char lineText_[16] = {};
  size_t lineLength_ = 0;
};

std::string KeyNameOf(const std::vector<std::string>& keyNames, uint8_t key) {
  return key < keyNames.size() ? keyNames[key] : std::to_string(key);
}

}  // namespace

void EndRunOnShortenedInput() {
  struct sigaction action {};
  action.sa_handler = ReportShortenedInput;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, nullptr);
}

int RunScanCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  std::vector<std::string> files;
  MessageOptions messages;
  bool cellWalk = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (std::optional<std::string> error; messages.Take(args, i, error)) {
      if (!error) continue;
      err << "lexgen scan: " << *error << "\n" << kScanUsage;
      return kExitUsage;
    }
    if (arg == "--help" || arg == "-h") {
      out << kScanUsage;
      return kExitOk;
    }
    if (arg == "--cell-walk") {
      cellWalk = true;
      continue;
    }
    if (arg.size() > 1 && arg[0] == '-') {
      err << "lexgen scan: unknown option '" << arg << "'\n" << kScanUsage;
      return kExitUsage;
    }
    files.push_back(arg);
  }
  if (files.size() != 2) {
    err << "lexgen scan: expected a definition file and an input file\n" << kScanUsage;
    return kExitUsage;
  }
  if (files[0] == "-" && files[1] == "-") {
    err << "lexgen scan: standard input can be read only once\n" << kScanUsage;
    return kExitUsage;
  }

  ProgressLine progress(err, "scan", IsTerminal(err));
  ProgressDiagnostics diagnostics(err, progress);
  if (const auto error = messages.ApplyTo(diagnostics)) {
    err << "lexgen scan: " << *error << "\n" << kScanUsage;
    return kExitUsage;
  }
  ScanTables tables;
  std::optional<StateTable> states;
  std::vector<std::string> keyNames;
  try {
    progress.Step("reading the definition");
    DefinitionCompiler compiler(diagnostics);
    ReadDefinition(compiler, files[0], in);
    progress.Step("linking the automaton");
    compiler.Link();
    progress.Step("building the tables");
    tables = compiler.BuildScanTables();
    if (!cellWalk) {
      progress.Step("building the state table");
      states = compiler.BuildStateTable(tables);
    }
    keyNames = compiler.TokenKeyNames();
  } catch (const RunError& error) {
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }

  progress.Stop();  // the tokens are the progress from here on
  ScanEngine engine(tables, states ? &*states : nullptr);
  engine.MapLargeFiles(true);
  EndRunOnShortenedInput();
  if (files[1] == "-") files[1] = kStandardInputName;
  try {
    if (files[1] == kStandardInputName) {
      engine.LoadText(ReadAll(in, SourceReader::kMaxText + 1), files[1]);
    } else {
      engine.LoadSource(files[1]);
    }
  } catch (RunError& error) {
    if (error.Where().file.empty()) error.SetWhere(SourceLocation{files[1], 0, 0});
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  std::vector<std::string> names;
  for (int k = 0; k < 256; ++k) names.push_back(KeyNameOf(keyNames, static_cast<uint8_t>(k)));
  ScanOutput output(out, names);
  try {
    // A call that consumed nothing returned an empty token, and so would every later call:
    // stop instead of looping, without printing it. With --cell-walk the test is the one of the
    // walk's own scans: a call that leaves the reader exactly where the previous one left it
    // (so the first empty token is printed where the reader stood on the character before).
    const SourceReader& reader = std::as_const(engine).Reader();
    auto consumed = [&reader] { return reader.Offset(reader.cursor) + (reader.advance ? 1 : 0); };
    int64_t lastConsumed = consumed();
    SourcePos lastPos{-1, -1, -1};
    bool lastAdvance = false;
    for (;;) {
      const uint8_t key = engine.NextKey();
      const PersonPos where = reader.LocateOffset(reader.Offset(engine.TokenStartPos()));
      const bool readNothing = cellWalk ? reader.cursor.line == lastPos.line &&
                                              reader.cursor.col == lastPos.col &&
                                              reader.advance == lastAdvance
                                        : consumed() == lastConsumed;
      if (!engine.AtEnd() && readNothing) {
        output.Flush();
        SourceLocation at{files[1], where.line, where.col};
        err << FormatDiagnostic(Severity::kError, at,
                                "The token " + KeyNameOf(keyNames, key) +
                                    " matches empty text here; the scan cannot go on")
            << '\n';
        return kExitRunError;
      }
      lastPos = reader.cursor;
      lastAdvance = reader.advance;
      lastConsumed = consumed();
      output.AddToken(where, key, engine.KeyTextView());
      if (!output.Good()) break;  // nothing more can be written; CheckWritten says why
      // After the end marker, or the key of the end-marker token, the engine reads no more.
      if (engine.AtEnd() || (tables.endKey >= 0 && key == tables.endKey)) break;
    }
  } catch (RunError& error) {
    output.Flush();
    if (error.Where().file.empty() && error.Where().line == 0) {
      const SourceReader& reader = std::as_const(engine).Reader();
      SourceLocation where = reader.Locate(reader.cursor.line, reader.cursor.col);
      where.file = files[1];
      error.SetWhere(where);
    }
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  // An output that cannot be written is no fault of the input: its error names no place.
  try {
    output.Flush();
    CheckWritten(out);
  } catch (const RunError& error) {
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  return kExitOk;
}

}  // namespace lexgen
