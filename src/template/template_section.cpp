/*
 * Reads a whole template through a TemplateExpander and cuts out the lines between a section's two
 * marker lines, raising RunError when either is absent.
 */
#include "template/template_section.h"

#include <algorithm>

#include "base/run_error.h"
#include "template/template_expander.h"

namespace lexgen {

std::vector<std::string> TemplateSection(const std::string& fileName, const std::string& name) {
  TemplateExpander reader;
  reader.inputFileName = fileName;
  reader.LoadTemplate();
  const std::vector<std::string>& lines = reader.Lines();
  const auto begin = std::find(lines.begin(), lines.end(), "{<" + name + "}");
  const auto end = std::find(begin, lines.end(), "{>" + name + "}");
  if (begin == lines.end() || end == lines.end()) {
    throw RunError(
        "The template has no section {<" + name + "} ... {>" + name + "} on lines of their own",
        SourceLocation{fileName});
  }
  // Copied out before reader goes; adjacent markers give an empty list.
  return {begin + 1, end};
}

}  // namespace lexgen
