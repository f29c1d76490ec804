// The 'scan' command: compiles a definition and scans a file with the resulting tables,
// one line per token.
#include <charconv>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/cli.h"
#include "app/output_check.h"
#include "compiler/definition_compiler.h"
#include "compiler/diagnostics.h"
#include "scanner/run_error.h"
#include "scanner/scan_engine.h"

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
    "  --cell-walk            read every token by walking the cells, not with the state table\n"
    "                         (the tokens are the same; for comparing and measuring)\n"
    "  --help                 show this help\n"
    "\n"
    "'-' for DEF.ldf or INPUT reads standard input.\n";

// The scan's output, gathered in a buffer and written in large pieces: a stream call per
// field would cost more than the scan.
class ScanOutput {
 public:
  // The buffer holds 65,536 + 4,096 = 69,632 bytes. The first part is the level that triggers a
  // write, the second lets the line that crosses it still fit.
  explicit ScanOutput(std::ostream& out) : out_(out), buffer_(new char[kSize + kRoom]) {}

  // Appends a token's line: LINE:COL<TAB>NAME<TAB>TEXT<LF>, the text escaped.
  void AddToken(PersonPos where, std::string_view name, std::string_view text) {
    // The most a line takes: two numbers, the name, each byte of the text as \xHH.
    const size_t most = 32 + name.size() + 4 * text.size();
    // The 32 covers two numbers of at most 12 characters each plus the colon, two tabs and the
    // line feed, 28 in all. A 10-byte name with a 100-byte text thus reserves 32 + 10 + 400 = 442
    // bytes. Format does no bounds checks, so this test is what keeps it inside the buffer.
    if (used_ + most > kSize + kRoom) {
      Drain();
      // True when the line might not fit even in an empty buffer, as with texts above 17,400
      // bytes. Such a line is formatted in a string of its own; the Drain before it keeps the
      // lines in order.
      if (most > kSize + kRoom) {
        std::string line;
        line.resize(most);
        const size_t n = Format(line.data(), where, name, text);
        Write(line.data(), n);
        return;
      }
    }
    used_ += Format(buffer_.get() + used_, where, name, text);
    if (used_ >= kSize) Drain();
  }

  // Writes what is gathered.
  void Drain() {
    if (used_ > 0) Write(buffer_.get(), used_);
    // Reset even when Write skipped a failed stream, so the buffer cannot fill up.
    used_ = 0;
  }
  void Flush() {
    Drain();
    out_.flush();
  }
  bool Good() const { return static_cast<bool>(out_); }

 private:
  static constexpr size_t kSize = size_t{1} << 16;  // written once this much is gathered
  static constexpr size_t kRoom = size_t{1} << 12;  // for the line that passes kSize

  void Write(const char* data, size_t size) {
    // After a failure further output is dropped; the scan loop notices through Good and stops.
    if (out_) out_.write(data, static_cast<std::streamsize>(size));
  }

  // The caller must provide room for the longest possible line. No terminating zero is written;
  // the returned length marks the end.
  static size_t Format(char* to, PersonPos where, std::string_view name, std::string_view text) {
    static const char kHex[] = "0123456789ABCDEF";
    char* p = to;
    p = std::to_chars(p, p + 12, where.line).ptr;
    *p++ = ':';
    p = std::to_chars(p, p + 12, where.col).ptr;
    *p++ = '\t';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '\t';
    for (const char ch : text) {
      // Unsigned, so that bytes from 128 up neither compare as negative nor index kHex below zero:
      // 0xE9 gives 14 and 9, printed as \xE9.
      const auto c = static_cast<uint8_t>(ch);
      if (c >= 32 && c < 127 && c != '\\') {
        *p++ = ch;
        continue;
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
    }
    *p++ = '\n';
    return static_cast<size_t>(p - to);
  }

  std::ostream& out_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

// Keys beyond the list of names appear as their decimal number.
std::string KeyNameOf(const std::vector<std::string>& keyNames, uint8_t key) {
  return key < keyNames.size() ? keyNames[key] : std::to_string(key);
}

}  // namespace

int RunScanCommand(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                   std::ostream& err) {
  std::vector<std::string> files;
  bool warningsAsErrors = false;
  bool cellWalk = false;
  for (const std::string& arg : args) {
    if (arg == "--help" || arg == "-h") {
      out << kScanUsage;
      return kExitOk;
    }
    if (arg == "--warnings-as-errors") {
      warningsAsErrors = true;
      continue;
    }
    if (arg == "--cell-walk") {
      cellWalk = true;
      continue;
    }
    // A lone "-" is let through as a file name, since it stands for standard input.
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
  // The first ReadAll would leave nothing for the second.
  if (files[0] == "-" && files[1] == "-") {
    err << "lexgen scan: standard input can be read only once\n" << kScanUsage;
    return kExitUsage;
  }

  StreamDiagnostics diagnostics(err);
  diagnostics.SetWarningsAsErrors(warningsAsErrors);
  // Declared outside the try block because the engine and the end-key test need the tables after
  // the compiler is gone.
  ScanTables tables;
  std::vector<std::string> keyNames;
  try {
    DefinitionCompiler compiler(diagnostics);
    if (files[0] == "-") {
      compiler.ParseDefinitionText(ReadAll(in), kStandardInputName);
    } else {
      compiler.ParseDefinitionFile(files[0]);
    }
    compiler.Link();
    tables = compiler.BuildScanTables();
    keyNames = compiler.TokenKeyNames();
  } catch (const RunError& error) {
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }

  ScanEngine engine(tables);
  if (cellWalk) engine.UseStateTable(false);
  if (files[1] == "-") files[1] = kStandardInputName;
  try {
    if (files[1] == kStandardInputName) {
      engine.LoadText(ReadAll(in), files[1]);
    } else {
      engine.LoadSource(files[1]);
    }
  } catch (RunError& error) {
    // Only an error that names no file is given the input's name; a location already set is kept.
    if (error.Where().file.empty()) error.SetWhere(SourceLocation{files[1], 0, 0});
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  std::vector<std::string> names;
  // Covers all 256 values of a uint8_t, so names[key] needs no range check in the loop and no
  // string is built per token.
  for (int k = 0; k < 256; ++k) names.push_back(KeyNameOf(keyNames, static_cast<uint8_t>(k)));
  ScanOutput output(out);
  try {
    // A call that leaves the reader exactly where the previous one left it consumed nothing,
    // and every later call would return the same empty token: stop instead of looping.
    SourcePos lastPos{-1, -1, -1};
    bool lastAdvance = false;
    for (;;) {
      const uint8_t key = engine.NextKey();
      const SourceReader& reader = engine.Reader();
      const SourcePos start = engine.TokenStartPos();
      const PersonPos where = reader.LocatePos(start.line, start.col);
      // The advance flag is compared too, so a change in it alone counts as progress even at the
      // same cursor. The end of the text is exempt, because standing still there is normal and
      // ends the loop below.
      if (!engine.AtEnd() && reader.cursor.line == lastPos.line &&
          reader.cursor.col == lastPos.col && reader.advance == lastAdvance) {
        // Written before the message, so that the tokens read so far come out ahead of the error.
        output.Flush();
        SourceLocation at{files[1], where.line, where.col};
        err << FormatDiagnostic(Severity::kError, at,
                                "The token " + KeyNameOf(keyNames, key) +
                                    " matches empty text here; the scan cannot go on")
            << '\n';
        return kExitRunError;
      }
      // Remembered only after the comparison above; updating earlier would make every token look
      // stuck.
      lastPos = reader.cursor;
      lastAdvance = reader.advance;
      output.AddToken(where, names[key], engine.KeyText());
      if (!output.Good()) break;  // nothing more can be written; CheckWritten says why
      // After the end marker, or the key of the end-marker token, the engine reads no more.
      if (engine.AtEnd() || (tables.endKey >= 0 && key == tables.endKey)) break;
    }
    // Must precede CheckWritten: until the buffer is drained and the stream flushed, a failed
    // write may not show in the stream's state.
    output.Flush();
    CheckWritten(out);
  } catch (RunError& error) {
    // The tokens gathered before the error are still written.
    output.Flush();
    // An error with neither file nor line is placed at the reader's cursor, where the scan
    // stopped. One that carries either keeps its own location.
    if (error.Where().file.empty() && error.Where().line == 0) {
      const SourceReader& reader = engine.Reader();
      SourceLocation where = reader.Locate(reader.cursor.line, reader.cursor.col);
      where.file = files[1];
      error.SetWhere(where);
    }
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  return kExitOk;
}

}  // namespace lexgen
