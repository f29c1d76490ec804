#pragma once
// A section of a template that another template takes in place of a placeholder: the lines
// between a line "{<name}" and the next line "{>name}". The SynEdit highlighter's template
// takes the step of one cell from the scanner's template, so both walk the cells with the
// same code.

#include <string>
#include <vector>

namespace lexgen {

/// The lines of the template `fileName` between its line "{<name}" and the next line
/// "{>name}". Throws RunError when the file cannot be read ("Cannot open file %s") or holds
/// no such section.
std::vector<std::string> TemplateSection(const std::string& fileName, const std::string& name);

}  // namespace lexgen
