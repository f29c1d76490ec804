// The 'scan' command: compiles a definition and scans a file with the resulting tables,
// one line per token.
#include <charconv>
#include <ostream>
#include <string>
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

// Appends `text` to `result` with the escapes of the scan's output.
void AppendEscaped(std::string& result, const std::string& text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<uint8_t>(ch);
    if (c == '\\') {
      result += "\\\\";
    } else if (c == '\t') {
      result += "\\t";
    } else if (c == '\n') {
      result += "\\n";
    } else if (c == '\r') {
      result += "\\r";
    } else if (c < 32 || c >= 127) {
      result += "\\x";
      result += kHex[c >> 4];
      result += kHex[c & 15];
    } else {
      result += ch;
    }
  }
}

void AppendNumber(std::string& result, int32_t value) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  result.append(digits, end);
}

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

  StreamDiagnostics diagnostics(err);
  diagnostics.SetWarningsAsErrors(warningsAsErrors);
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
    if (error.Where().file.empty()) error.SetWhere(SourceLocation{files[1], 0, 0});
    ReportRunError(diagnostics, error);
    return kExitRunError;
  }
  // The lines are gathered and written in large pieces: a stream call per field would
  // cost more than the scan.
  std::vector<std::string> names;
  for (int k = 0; k < 256; ++k) names.push_back(KeyNameOf(keyNames, static_cast<uint8_t>(k)));
  std::string pending;
  pending.reserve(1 << 17);
  auto flushPending = [&] {
    out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
    pending.clear();
    out.flush();
  };
  try {
    // A call that leaves the reader exactly where the previous one left it consumed nothing,
    // and every later call would return the same empty token: stop instead of looping.
    SourcePos lastPos{-1, -1, -1};
    bool lastAdvance = false;
    for (;;) {
      const uint8_t key = engine.NextKey();
      const SourceReader& reader = engine.Reader();
      const SourceLocation where = engine.TokenLocation();
      if (!engine.AtEnd() && reader.cursor.line == lastPos.line &&
          reader.cursor.col == lastPos.col && reader.advance == lastAdvance) {
        flushPending();
        SourceLocation at = where;
        at.file = files[1];
        err << FormatDiagnostic(Severity::kError, at,
                                "The token " + KeyNameOf(keyNames, key) +
                                    " matches empty text here; the scan cannot go on")
            << '\n';
        return kExitRunError;
      }
      lastPos = reader.cursor;
      lastAdvance = reader.advance;
      AppendNumber(pending, where.line);
      pending += ':';
      AppendNumber(pending, where.col);
      pending += '\t';
      pending += names[key];
      pending += '\t';
      AppendEscaped(pending, engine.KeyText());
      pending += '\n';
      if (pending.size() >= (1 << 16)) {
        out.write(pending.data(), static_cast<std::streamsize>(pending.size()));
        pending.clear();
        if (!out) break;  // nothing more can be written; CheckWritten says why
      }
      // After the end marker, or the key of the end-marker token, the engine reads no more.
      if (engine.AtEnd() || (tables.endKey >= 0 && key == tables.endKey)) break;
    }
    flushPending();
    CheckWritten(out);
  } catch (RunError& error) {
    flushPending();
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
