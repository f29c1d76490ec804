// Fuzz target: a whole generation run, from a definition file to a unit in a folder that
// already holds a unit of an earlier run.
//
// The input is the definition. A first line "-- options: LETTERS" (a comment to the
// definition) chooses the options, a letter each: k key images, t tree, s skip, c copy,
// C component, l list, e clean, f list functions, v save, g group, b blanks, T tabs,
// E line ends, w cell walk. Besides "no crash": only the system's errors end a run, every message
// is one of the system's; a failed run leaves the earlier unit exactly as it was and no other file
// behind; a run that succeeds replaces it with a whole unit.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "driver/generation.h"
#include "fuzz/fuzz_checks.h"
#include "test_files.h"

namespace lexgen::fuzz {
namespace {

constexpr std::string_view kOptionsLine = "-- options: ";
constexpr const char* kEarlierUnit = "unit Earlier;\r\n{ from an earlier run }\r\nend.\r\n";

void ChooseOptions(std::string_view definition, GeneratorSettings& s) {
  if (!definition.starts_with(kOptionsLine)) return;
  const std::string_view letters =
      definition.substr(kOptionsLine.size(), definition.find('\n') - kOptionsLine.size());
  for (const char c : letters) {
    switch (c) {
      case 'k':
        s.keyImages = true;
        break;
      case 't':
        s.showTree = true;
        break;
      case 's':
        s.skipFunctions = true;
        break;
      case 'c':
        s.copyFunctions = true;
        break;
      case 'C':
        s.createComponent = true;
        break;
      case 'l':
        s.convertList = true;
        break;
      case 'e':
        s.cleanFunctions = true;
        break;
      case 'f':
        s.listFunctions = true;
        break;
      case 'v':
        s.saveList = true;
        break;
      case 'g':
        s.groupFunctions = true;
        break;
      case 'b':
        s.removeBlanks = true;
        break;
      case 'T':
        s.removeTabs = true;
        break;
      case 'E':
        s.removeLineEnds = true;
        break;
      case 'w':
        s.cellWalk = true;
        break;
      default:
        break;
    }
  }
}

std::vector<std::string> FolderNames(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(folder)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace
}  // namespace lexgen::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace lexgen;
  using namespace lexgen::fuzz;
  namespace fs = std::filesystem;
  const std::string_view definition = AsText(data, size);
  const fs::path folder = ScratchDirectory() / "run";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path definitionFile = folder / "Fuzz.ldf";
  const fs::path unitFile = folder / "FuzzUnit.pas";
  WriteBytes(definitionFile, std::string(definition));
  WriteBytes(unitFile, kEarlierUnit);

  GeneratorSettings settings;
  settings.definitionFileName = definitionFile.string();
  settings.unitFileName = unitFile.string();
  settings.unitNamePath = unitFile.string();
  settings.componentName = "TFuzzLexer";
  settings.palettePage = "Fuzz";
  settings.contactNote = ContactNoteFor(settings.definitionFileName);
  settings.startDirectory = folder.string();
  settings.templateFileName = std::string(LEXGEN_SOURCE_DATA_DIR) + "/LexMatrix.pas";
  ChooseOptions(definition, settings);

  CollectingDiagnostics diagnostics;
  diagnostics.SetMessageLimit(0);  // every message counts, however many there are
  const auto error = RunExpectingOnlyRunErrors([&] { RunGeneration(settings, diagnostics); });
  CheckMessages(diagnostics);

  const std::vector<std::string> expectedNames = {"Fuzz.ldf", "FuzzUnit.pas"};
  FUZZ_CHECK(FolderNames(folder) == expectedNames, "files left beside the unit");
  const std::string unit = ReadBytes(unitFile);
  if (error) {
    FUZZ_CHECK(unit == kEarlierUnit, "a failed run (" + *error + ") changed the earlier unit");
  } else {
    FUZZ_CHECK(
        unit.find("unit FuzzUnit;\r\n") != std::string::npos && unit.ends_with("\r\nend.\r\n"),
        "the unit is not whole");
  }
  return 0;
}
