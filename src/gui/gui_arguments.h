#pragma once
// The command line of the window program: files to open, and the options for pictures of it.

#include <string>
#include <vector>

namespace lexgen {

/// What `lexgen-gui [options] [DEF.ldf [UNIT.pas]]` asks for.
struct GuiArguments {
  std::string definitionFile;  ///< fills the definition box; empty when not given
  std::string unitFile;        ///< fills the unit box; empty when not given
  std::string sampleFile;      ///< --preview: opens the preview on this sample
  std::string screenshotFile;  ///< --screenshot: saves a picture of the window and ends
  bool help = false;           ///< --help: print the usage and end
  std::string error;           ///< what is wrong with the arguments; empty when nothing is
};

/// Reads the arguments after the program's name.
GuiArguments ParseGuiArguments(const std::vector<std::string>& args);

/// The text --help prints.
const char* GuiUsage();

}  // namespace lexgen
