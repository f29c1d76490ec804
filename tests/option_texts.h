#pragma once
// The options that a document describes, read back from it: a usage text (--help), the
// manual page's sections and the help document's terms, so that tests can hold them against
// each other.

#include <cctype>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace lexgen {

/// Option (its long name, "--output") -> its description, words separated by single spaces.
using OptionTexts = std::map<std::string, std::string>;

/// `text` with every run of white space made one space, none at the ends.
inline std::string OneSpaced(const std::string& text) {
  std::string result;
  for (const char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!result.empty() && result.back() != ' ') result += ' ';
    } else {
      result += c;
    }
  }
  if (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

/// The long name among the option names at the start of `column` ("-o, --output UNIT.pas"
/// gives "--output"), or empty.
inline std::string LongOptionName(const std::string& column) {
  static const std::regex kLong("--[a-z][a-z-]*");
  std::smatch match;
  return std::regex_search(column, match, kLong) ? match.str() : std::string();
}

/// The options of a usage text: lines "  --name VALUE   description" and the lines under
/// the description that go on with it (indented further than the option).
inline OptionTexts UsageOptions(const std::string& usage) {
  static const std::regex kOption("^  (-[^ ]*( [^ ]+)*?) {2,}(.*)$");
  static const std::regex kGoesOn("^ {4,}([^ ].*)$");
  OptionTexts options;
  std::string* last = nullptr;
  std::istringstream lines(usage);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_match(line, match, kOption)) {
      last = &options[LongOptionName(match.str(1))];
      *last = match.str(3);
    } else if (last != nullptr && std::regex_match(line, match, kGoesOn)) {
      *last = OneSpaced(*last + " " + match.str(1));
    } else {
      last = nullptr;
    }
  }
  return options;
}

/// A line of a manual page as it reads: font changes dropped, "\-" as "-", "\e" as "\".
inline std::string ManText(const std::string& line) {
  std::string text;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] != '\\' || i + 1 == line.size()) {
      text += line[i];
    } else if (line[i + 1] == 'f' && i + 2 < line.size()) {
      i += 2;
    } else {
      text += line[i + 1] == 'e' ? '\\' : line[i + 1];
      ++i;
    }
  }
  // A macro line (".BI --page " PAGE"") reads as its words, without their quotes.
  if (text.empty() || text[0] != '.') return text;
  std::string words;
  for (const char c : text.substr(std::min(text.find(' '), text.size()))) {
    if (c != '"') words += c;
  }
  return words;
}

/// The options of each section of a manual page (".SH OPTIONS OF GENERATE" -> its ".TP"
/// entries): the tag line names the option, the lines up to the next macro describe it.
inline std::map<std::string, OptionTexts> ManOptions(const std::string& man) {
  std::map<std::string, OptionTexts> sections;
  std::string section;
  std::string* last = nullptr;
  bool tagNext = false;
  std::istringstream lines(man);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with(".SH ")) {
      section = OneSpaced(ManText(line));
      last = nullptr;
    } else if (line.starts_with(".TP")) {
      tagNext = true;
      last = nullptr;
    } else if (tagNext) {
      tagNext = false;
      last = &sections[section][LongOptionName(ManText(line))];
    } else if (line.starts_with(".")) {
      last = nullptr;
    } else if (last != nullptr) {
      *last = OneSpaced(*last + " " + ManText(line));
    }
  }
  return sections;
}

/// The terms of an HTML document's definition lists: "<dt>Term</dt><dd>text</dd>" -> term
/// -> text, tags dropped and white space made single spaces.
inline std::map<std::string, std::string> HtmlTerms(const std::string& html) {
  static const std::regex kTerm("<dt>([^<]*)</dt>\\s*<dd>([\\s\\S]*?)</dd>");
  static const std::regex kTag("<[^>]*>");
  std::map<std::string, std::string> terms;
  for (std::sregex_iterator it(html.begin(), html.end(), kTerm), end; it != end; ++it) {
    terms[OneSpaced((*it)[1].str())] = OneSpaced(std::regex_replace((*it)[2].str(), kTag, ""));
  }
  return terms;
}

}  // namespace lexgen
