/*
 * Turns the command line into a GuiArguments value and holds the usage text. Options are handled
 * as they are met, while file names are gathered and assigned by position after the loop. A
 * mistake is returned in the error field, with whatever was read before it, so callers must check
 * that field before using the rest.
 */
#include "gui/gui_arguments.h"

namespace lexgen {

const char* GuiUsage() {
  return "usage: lexgen-gui [options] [DEF.ldf [UNIT.pas]]\n"
         "\n"
         "The window of lexgen, the generator of lexical analyzers for Object Pascal.\n"
         "DEF.ldf fills the definition box and UNIT.pas the unit box; without them the\n"
         "window shows what it showed when it was last closed.\n"
         "\n"
         "options:\n"
         "  --preview SAMPLE   also open the preview (\"Try\") on the sample file SAMPLE\n"
         "  --screenshot FILE  save pictures of the window, of its Help and of the preview\n"
         "                     (FILE with \"-help\" or \"-preview\" before its extension),\n"
         "                     then end; a window not wholly on the screen fails it\n"
         "  -h, --help         show this text\n";
}

GuiArguments ParseGuiArguments(const std::vector<std::string>& args) {
  GuiArguments result;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      // Reading goes on, so a later mistake can set error as well; main looks at help first.
      result.help = true;
    } else if (arg == "--preview" || arg == "--screenshot") {
      // Keeps the step to the next argument in range. That argument is taken as it stands:
      // "--preview -h" names the sample "-h".
      if (i + 1 == args.size()) {
        result.error = "option " + arg + " needs a file name";
        return result;
      }
      (arg == "--preview" ? result.sampleFile : result.screenshotFile) = args[++i];
    } else if (arg.size() > 1 && arg[0] == '-') {
      result.error = "unknown option '" + arg + "'";
      return result;
    } else {
      // A lone "-" also counts as a file name.
      files.push_back(arg);
    }
  }
  if (files.size() > 2) {
    result.error = "unexpected argument '" + files[2] + "'";
    return result;
  }
  if (!files.empty()) result.definitionFile = files[0];
  if (files.size() > 1) result.unitFile = files[1];
  return result;
}

}  // namespace lexgen
