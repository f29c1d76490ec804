// Fuzz target: the template expander on an arbitrary template with arbitrary answers.
//
// The input is a settings line, the template, a line "%%" and the answers, one a line:
//   s* {%*} {<*} {>*}      key kind (n: numbers, else identifiers), key marker, the markers
//   ...template...
//   %%
//   key=text               a replacement answered by Replace(text)
//   key+one|two            a replacement answered by ReplaceByLines({"one", "two"})
//   key-                   a block whose condition is false ("key!": true)
// A settings line that does not have this form leaves the usual settings; keys without an
// answer get none. Besides "no crash": only the system's errors end a run; a handler sees
// its placeholder where it says it is; the saved file is the working lines, each ended by
// CR LF, without a removal mark; and a template in which no pattern can start comes out as
// it went in, less the removal marks it held.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "fuzz/fuzz_checks.h"
#include "template/template_expander.h"
#include "test_files.h"

namespace lexgen::fuzz {
namespace {

struct Answers {
  std::map<std::string, std::string> text;
  std::map<std::string, std::vector<std::string>> lines;
  std::map<std::string, bool> conditions;
};

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == separator) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

Answers ReadAnswers(std::string_view text) {
  Answers answers;
  for (const std::string& line : Split(text, '\n')) {
    const size_t at = line.find_first_of("=+-!");
    if (at == std::string::npos) continue;
    const std::string key = line.substr(0, at);
    const std::string rest = line.substr(at + 1);
    switch (line[at]) {
      case '=':
        answers.text[key] = rest;
        break;
      case '+':
        answers.lines[key] = Split(rest, '|');
        break;
      default:
        answers.conditions[key] = line[at] == '!';
        break;
    }
  }
  return answers;
}

// The template's lines as the expander reads them: ended by CR LF, LF or CR.
std::vector<std::string> TemplateLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

// The part of `pattern` before `refChar`: what starts a placeholder.
std::string Prefix(const std::string& pattern, char refChar) {
  return pattern.substr(0, pattern.find(refChar));
}

}  // namespace
}  // namespace lexgen::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lexgen;
  using namespace lexgen::fuzz;
  const std::string_view settingsLine = SplitAt(AsText(data, size), "\n").first;
  const std::string_view rest = SplitAt(AsText(data, size), "\n").second;
  const std::string_view templateText = SplitAt(rest, "\n%%\n").first;
  const std::string_view answerText = SplitAt(rest, "\n%%\n").second;
  const Answers answers = ReadAnswers(answerText);

  TemplateExpander expander;
  expander.keyKind = KeyKind::kIdentifier;
  expander.keyMarker = '*';
  expander.placeholder = "{%*}";
  expander.blockBegin = "{<*}";
  expander.blockEnd = "{>*}";
  const std::vector<std::string> settings = Split(settingsLine, ' ');
  if (settings.size() == 4 && settings[0].size() == 2) {
    expander.keyKind = settings[0][0] == 'n' ? KeyKind::kNumber : KeyKind::kIdentifier;
    expander.keyMarker = settings[0][1];
    expander.placeholder = settings[1];
    expander.blockBegin = settings[2];
    expander.blockEnd = settings[3];
  }
  const std::string patternPrefix = Prefix(expander.placeholder, expander.keyMarker);

  auto answer = [&](const std::string& key, int32_t lineIndex, int32_t cursorPos,
                    std::string_view line) {
    FUZZ_CHECK(lineIndex >= 0 && static_cast<size_t>(lineIndex) < expander.Lines().size(),
               "line index " + std::to_string(lineIndex));
    FUZZ_CHECK(
        cursorPos >= 1 && line.compare(static_cast<size_t>(cursorPos - 1), patternPrefix.size(),
                                       patternPrefix) == 0,
        "no placeholder at " + std::to_string(cursorPos) + " of \"" + std::string(line) + "\"");
    if (const auto found = answers.text.find(key); found != answers.text.end()) {
      expander.Replace(found->second);
    } else if (const auto lines = answers.lines.find(key); lines != answers.lines.end()) {
      expander.ReplaceByLines(lines->second);
    }
  };
  auto condition = [&](const std::string& key, bool& copySrc) {
    FUZZ_CHECK(copySrc, "a condition asked while not copying");
    if (const auto found = answers.conditions.find(key); found != answers.conditions.end()) {
      copySrc = found->second;
    }
  };
  expander.onNamePlaceholder = [&](const std::string& key, int32_t lineIndex, int32_t cursorPos,
                                   std::string_view line) {
    answer(key, lineIndex, cursorPos, line);
  };
  expander.onNumberPlaceholder = [&](int32_t key, int32_t lineIndex, int32_t cursorPos,
                                     std::string_view line) {
    answer(std::to_string(key), lineIndex, cursorPos, line);
  };
  expander.onNameBlock = condition;
  expander.onNumberBlock = [&](int32_t key, bool& copySrc) {
    condition(std::to_string(key), copySrc);
  };

  const std::string templateFile = (ScratchDirectory() / "template.pas").string();
  const std::string outputFile = (ScratchDirectory() / "unit.pas").string();
  WriteBytes(templateFile, std::string(templateText));
  expander.inputFileName = templateFile;
  expander.outputFileName = outputFile;
  const auto error = RunExpectingOnlyRunErrors([&] {
    expander.LoadTemplate();
    expander.Expand();
    expander.SaveResult();
  });
  if (error) return 0;

  std::string expected;
  for (const std::string& line : expander.Lines()) {
    FUZZ_CHECK(line.find(TemplateExpander::kRemovalMark) == std::string::npos,
               "a removal mark in the saved line \"" + line + "\"");
    expected += line + "\r\n";
  }
  FUZZ_CHECK(ReadBytes(outputFile) == expected, "the saved file is not the working lines");

  bool placeholderPossible = false;
  for (const std::string& pattern :
       {expander.placeholder, expander.blockBegin, expander.blockEnd}) {
    const std::string prefix = Prefix(pattern, expander.keyMarker);
    if (!prefix.empty() && templateText.find(prefix) != std::string_view::npos) {
      placeholderPossible = true;
    }
  }
  if (!placeholderPossible) {
    std::string unchanged;
    for (std::string line : TemplateLines(templateText)) {
      const bool blank = line.empty();
      std::erase(line, TemplateExpander::kRemovalMark);
      if (blank || !line.empty()) unchanged += line + "\r\n";
    }
    FUZZ_CHECK(ReadBytes(outputFile) == unchanged, "a template without placeholders changed");
  }
  return 0;
}
