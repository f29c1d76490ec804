/*
 * Holds the single table of generation options and derives everything else from its rows by
 * walking them in order. Each row carries a pointer to a bool member of GeneratorSettings, so the
 * same row can read its flag from whatever settings object is passed in. The functions share only
 * this constant table and keep no state between calls, so they can be called in any order.
 * Template conditions come from the rows plus a short list of extra block keys, while the help
 * text, the README table and the recorded command line are assembled as strings. An empty flag or
 * block key in a row means that the matching output passes over it or leaves its cell blank.
 */
#include "driver/generation_options.h"

#include <iterator>

namespace lexgen {

namespace {

using S = GeneratorSettings;

// note [options]
// One row per option. The window's boxes are laid out by their place (inside the panel from
// y = 112 down, columns at x = 14, 142 and 260); the flag, the caption, the block key and the
// stored name are the program's own texts and never change once released, since scripts,
// templates and stored settings use them.
// clang-format off
constexpr GenerationOption kOptions[] = {
    {&S::createComponent, "", "Create Component", {260, 90, 117}, "createComponent", "ccomp",
     false, false, "a component unit (on the command line: --component NAME)"},
    {&S::keyImages, "--key-images", "Key Images", {14, 119, 87}, "keyImages", "",
     false, false,
     "also write KwImage, the name of every key as a text\n"
     "without its first letter (kbegin: 'begin')"},
    {&S::showTree, "--show-tree", "Show Tree", {14, 142, 85}, "showTree", "tree",
     false, false,
     "add ShowTree, which writes the cells as an indented tree"},
    {&S::skipFunctions, "--skip-func", "Skip functions", {14, 165, 101}, "skipFunctions", "skip",
     false, false,
     "add SkipTo and SkipOver, which read tokens up to or over a set\n"
     "of keys"},
    {&S::copyFunctions, "--copy-func", "Copy functions", {14, 188, 111}, "copyFunctions", "copy",
     false, false,
     "add SourcePos, CopySource and LineText, which give the text\n"
     "around the tokens"},
    {&S::convertList, "--convert-list", "Convert to List", {142, 119, 105}, "convertToList", "list",
     false, false,
     "add ConvertToList, which scans the whole text into a token\n"
     "list, a TLexList"},
    {&S::cleanFunctions, "--clean-func", "Clean Functions", {142, 142, 119}, "cleanFunctions", "clean",
     true, true,
     "with --convert-list: add RemoveKeys and RemoveUndefined to the\n"
     "list"},
    {&S::listFunctions, "--list-func", "List Functions", {142, 165, 111}, "listFunctions", "lfunc",
     true, true,
     "with --convert-list: add IndexOfKey, IndexOfText, NextIndex and\n"
     "PrevIndex to the list"},
    {&S::saveList, "--save-list", "Save List", {142, 188, 80}, "saveList", "save",
     true, true,
     "with --convert-list: add SaveToFile and LoadFromFile to the list"},
    {&S::groupFunctions, "--group-func", "Group Functions", {260, 120, 109}, "groupFunctions", "lgroup",
     true, true,
     "with --convert-list: add MatchingIndex and GroupText to the list"},
    {&S::removeBlanks, "--rem-blanks", "Remove blanks", {260, 143, 129}, "removeBlanks", "remb",
     false, true,
     "with --convert-list: the list leaves out the runs of blanks\n"
     "that the scanner skips (else each run is an item)"},
    {&S::removeTabs, "--rem-tabs", "Remove tabs", {260, 165, 129}, "removeTabs", "remt",
     false, true,
     "with --convert-list: the list leaves out the runs of tabs that\n"
     "the scanner skips"},
    {&S::removeLineEnds, "--rem-eol", "Remove end of lines", {260, 188, 133}, "removeEndOfLines", "reme",
     false, true,
     "with --convert-list: the list leaves out the line ends that the\n"
     "scanner skips"},
    {&S::cellWalk, "--cell-walk", "", {}, "", "",
     false, false,
     "keep the tokens of the original cell walk: the walk's own state\n"
     "table, or the cells where it has none, not the longest match"},
};
// clang-format on

// Blocks that no single option keeps: "cunit" is the plain unit's part, "icon" the palette
// icon of a Lazarus package, "cellstep" always kept (see note [cell step] in
// unit_tables.cpp), "hltable" and "hlcells" a highlighter's two engines (see note
// [highlighter engines] there), "hlreg" a highlighter's Register and icon for a package.
constexpr std::string_view kOtherBlockKeys[] = {"cunit",   "icon",    "cellstep",
                                                "hltable", "hlcells", "hlreg"};

}  // namespace

// The span refers to the constant table itself, so it stays valid for the whole run and callers
// own nothing.
std::span<const GenerationOption> GenerationOptions() {
  return kOptions;
}

std::vector<std::string_view> ConditionKeys() {
  std::vector<std::string_view> keys;
  for (const GenerationOption& option : kOptions) {
    // Key images and the cell walk have no block key of their own; without this test they would
    // add empty keys to the list.
    if (!option.blockKey.empty()) keys.push_back(option.blockKey);
  }
  keys.insert(keys.end(), std::begin(kOtherBlockKeys), std::end(kOtherBlockKeys));
  return keys;
}

// The caller must set `keep` before the call: a key without an answer here, such as "cellstep",
// leaves the value as it came in.
void AnswerCondition(const GeneratorSettings& settings, const std::string& key, bool& keep) {
  for (const GenerationOption& option : kOptions) {
    // The test for an empty block key comes first because an empty `key` would otherwise match the
    // key images row and take its setting as the answer.
    if (option.blockKey.empty() || key != option.blockKey) continue;
    // With saveList on and convertList off, "save" gives false, since its row needs the list. With
    // removeBlanks on and convertList off, "remb" still gives true: that row only ties its check
    // box to the list, not its block.
    keep = settings.*option.setting && (!option.needsList || settings.convertList);
    return;
  }
  if (key == "cunit") {
    // The opposite of "ccomp", so exactly one of the two blocks is kept in a unit.
    keep = !settings.createComponent;
  } else if (key == "icon") {
    keep = settings.createComponent && !settings.packageDirectory.empty();
  } else if (key == "hltable") {
    // "hltable" and "hlcells" answer opposite values of the same setting, so one engine is kept
    // and never both.
    keep = !settings.cellWalk;
  } else if (key == "hlcells") {
    keep = settings.cellWalk;
  } else if (key == "hlreg") {
    keep = settings.highlighter && !settings.packageDirectory.empty();
  }
  // Any other key keeps its block.
}

std::string FlagHelpLines() {
  constexpr size_t kTextColumn = 25;
  std::string lines;
  for (const GenerationOption& option : kOptions) {
    if (option.flag.empty()) continue;
    std::string line = "  " + std::string(option.flag);
    // Pads the flag with blanks to 25 characters, so "  --show-tree" (13) gets 12 more. resize
    // also cuts, so a flag longer than 23 characters would lose its end, and one of exactly 23
    // would touch its text.
    line.resize(kTextColumn, ' ');
    for (const char c : option.help) {
      line += c;
      // A line break in the help text is followed by the same indent, which keeps continuation
      // lines under the first one.
      if (c == '\n') line += std::string(kTextColumn, ' ');
    }
    lines += line + "\n";
  }
  return lines;
}

namespace {

// The file name of `path`, after its last "/" or "\".
std::string WithoutFolder(std::string_view path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.remove_suffix(1);
  // Trailing separators are gone by now, so "out/pkg/" gives "pkg"; otherwise the last slash would
  // be the final character and the name would come out empty.
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// One argument as a shell takes it back: quoted when it holds anything but plain characters.
std::string Argument(std::string_view text) {
  std::string plain;
  // An empty text must be quoted, or the word would vanish from the command and the next one would
  // be taken as the option's value.
  bool quote = text.empty();
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    // Replacement happens before the quoting test, and "_" is a plain character, so a replaced
    // byte does not cause quotes by itself. It works byte by byte: a letter of two bytes in UTF-8
    // becomes "__".
    const char shown = c == '}' || code < 32 || code >= 127 ? '_' : c;
    const bool ordinary = (shown >= 'a' && shown <= 'z') || (shown >= 'A' && shown <= 'Z') ||
                          (shown >= '0' && shown <= '9') ||
                          std::string_view("._-/=,:+@%").find(shown) != std::string_view::npos;
    quote = quote || !ordinary;
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'. The quote is not a plain character, so the
    // outer quotes are certain to be added.
    plain += shown == '\'' ? std::string("'\\''") : std::string(1, shown);
  }
  return quote ? "'" + plain + "'" : plain;
}

}  // namespace

// Collects the words first and joins them at the end. Values given through `add` are made fit for
// the shell there, while option names and flags go in as they are.
std::string CommandLineFor(const GeneratorSettings& settings) {
  std::vector<std::string> words{"lexgen", settings.highlighter ? "highlighter" : "generate"};
  auto add = [&words](std::string_view option, std::string_view value) {
    words.emplace_back(option);
    words.push_back(Argument(value));
  };
  words.push_back(settings.definitionText ? "-"
                                          : Argument(WithoutFolder(settings.definitionFileName)));
  add("-o", settings.unitStream != nullptr ? "-" : WithoutFolder(settings.unitFileName));
  // Compares the full paths, before folders are dropped: "a/X.pas" against "b/X.pas" still writes
  // --unit-name X.pas.
  if (settings.unitNamePath != settings.unitFileName) {
    add("--unit-name", WithoutFolder(settings.unitNamePath));
  }
  if (!settings.templateFileName.empty())
    add("--template", WithoutFolder(settings.templateFileName));
  if (settings.highlighter) {
    add("--class", settings.highlighterClass);
    if (!settings.highlighterStyle.empty()) add("--style", settings.highlighterStyle);
  } else {
    if (settings.createComponent) add("--component", settings.componentName);
    if (!settings.palettePage.empty()) add("--page", settings.palettePage);
    if (!settings.packageDirectory.empty())
      add("--package", WithoutFolder(settings.packageDirectory));
    for (const GenerationOption& option : kOptions) {
      // The component row has no flag and is passed over here; its option, which needs a name as
      // well, was written above.
      if (!option.flag.empty() && settings.*option.setting) words.emplace_back(option.flag);
    }
  }
  std::string line;
  for (const std::string& word : words) line += (line.empty() ? "" : " ") + word;
  return line;
}

std::vector<std::string> ReadmeTableLines() {
  std::vector<std::string> lines{"| Flag | Check box | Template block | What it does |",
                                 "|---|---|---|---|"};
  // An empty text gives an empty cell instead of a pair of bare backticks.
  auto code = [](std::string_view text) {
    return text.empty() ? std::string() : "`" + std::string(text) + "`";
  };
  for (const GenerationOption& option : kOptions) {
    std::string help(option.help);
    for (char& c : help) {
      // A Markdown table row must stay on one line, so the breaks meant for the command-line help
      // become blanks.
      if (c == '\n') c = ' ';
    }
    lines.push_back("| " + code(option.flag) + " | " + std::string(option.caption) + " | " +
                    code(option.blockKey) + " | " + help + " |");
  }
  return lines;
}

}  // namespace lexgen
