#include "dfa/graph_writer.h"

#include <map>
#include <sstream>

#include "source/source_reader.h"

namespace lexgen {
namespace {

// One character as a label shows it.
std::string CharLabel(uint8_t c) {
  if (c == ' ') return "' '";
  if (c == kEndMarkerChar) return "end";
  // Printable ASCII without the space, 33 to 126. Anything else falls through to its decimal code,
  // so a tab becomes "#9".
  if (c > 32 && c < 127) return std::string(1, static_cast<char>(c));
  std::string code(1, '#');
  code += std::to_string(c);
  return code;
}

// Quotes a label for DOT.
std::string Quoted(const std::string& text) {
  std::string q = "\"";
  for (char ch : text) {
    if (ch == '\n') {
      q += "\\n";  // a line break in the label
      continue;
    }
    // Without the backslash, a quote in a label would end the DOT string early and a backslash
    // would start an escape.
    if (ch == '"' || ch == '\\') q += '\\';
    q += ch;
  }
  return q + "\"";
}

std::string SetName(const SymbolTable& symbols, uint8_t letter) {
  const SymbolEntry* entry = symbols.FindSetByLetter(letter);
  return entry != nullptr && !entry->setName.empty()
             ? entry->setName
             : std::string("set ") + static_cast<char>(letter);
}

// The characters of `chars` as ranges ("a-z 0-9 _"), by a set's name when they are one.
std::string CharsLabel(const CharSet& chars, const ScanTables& tables, const SymbolTable& symbols) {
  // Slot i belongs to letter 'A' + i, so slot 2 is looked up as 'C'. Empty slots are passed over,
  // or an empty `chars` would take the name of one.
  for (size_t i = 0; i < tables.sets.size(); ++i) {
    if (tables.sets[i] == chars && !chars.Empty())
      return SetName(symbols, static_cast<uint8_t>('A' + i));
  }
  int count = 0;
  for (unsigned c = 0; c < 256; ++c) count += chars.Has(static_cast<uint8_t>(c)) ? 1 : 0;
  // More than half of the 256 values would make an unreadable list. A named set has already
  // returned above, whatever its size.
  if (count > 128) return "other";
  std::string label;
  for (unsigned c = 0; c < 256; ++c) {
    if (!chars.Has(static_cast<uint8_t>(c))) continue;
    unsigned last = c;
    while (last + 1 < 256 && chars.Has(static_cast<uint8_t>(last + 1))) ++last;
    if (!label.empty()) label += ' ';
    label += CharLabel(static_cast<uint8_t>(c));
    // A dash needs at least three characters in a row: a, b, c gives "a-c", while a, b gives "a
    // b".
    if (last > c + 1) {
      label += '-';
      label += CharLabel(static_cast<uint8_t>(last));
    } else if (last == c + 1) {
      label += ' ';
      label += CharLabel(static_cast<uint8_t>(last));
    }
    // Skips the run just written. The counter is wider than a byte, so a run ending at 255 still
    // lets the loop stop at 256.
    c = last;
  }
  return label;
}

std::string KeyName(const GraphNames& names, unsigned key) {
  return key < names.keys.size() ? names.keys[key] : "key " + std::to_string(key);
}

const char* kHead =
    "  rankdir=LR;\n"
    "  node [shape=circle, fontname=\"Helvetica\", fontsize=10];\n"
    "  edge [fontname=\"Helvetica\", fontsize=9];\n";

}  // namespace

std::string StateTableGraph(const StateTable& table, const ScanTables& tables,
                            const GraphNames& names) {
  std::ostringstream out;
  out << "digraph states {\n" << kHead;
  const auto classes = static_cast<size_t>(table.classCount);
  // State 0 gets no node, because a move to row 0 means there is no transition.
  for (size_t s = 1; s < table.StateCount(); ++s) {
    std::string label = s == static_cast<size_t>(table.start) ? "start" : std::to_string(s);
    const char* shape = "circle";
    // Tested before `accept`, so such a state never shows a key.
    if (table.kind[s] == StateTable::kPastEnd) {
      label = "past the end";
      shape = "octagon";
    } else if (table.accept[s] != 0) {
      label += '\n';
      // `accept` holds the key index plus one, which leaves 0 for "accepts nothing": 3 names
      // keys[2].
      label += KeyName(names, table.accept[s] - 1u);
      if ((table.back[s] & 1) != 0) label += "\n(ends before)";
      shape = "doublecircle";
    }
    out << "  s" << s << " [label=" << Quoted(label) << ", shape=" << shape << "];\n";
  }
  for (size_t s = 1; s < table.StateCount(); ++s) {
    if (table.kind[s] != StateTable::kLive) continue;
    // Collects the bytes by target so that each pair of states gets one edge, written in order of
    // target number.
    std::map<size_t, CharSet> byTarget;
    for (unsigned c = 0; c < 256; ++c) {
      const auto row = static_cast<size_t>(table.Move(s, table.byteClass[c]));
      // Move yields a row offset, not a state number: with 12 classes, row 36 is state 3.
      if (row != 0) byTarget[row / classes].Add(static_cast<uint8_t>(c));
    }
    for (const auto& [target, chars] : byTarget) {
      out << "  s" << s << " -> s" << target
          << " [label=" << Quoted(CharsLabel(chars, tables, names.symbols)) << "];\n";
    }
  }
  out << "}\n";
  return out.str();
}

std::string CellGraph(const ScanTables& tables, const GraphNames& names) {
  // Indexed by the numeric value of `cell.op`, so the order here must follow that of the op
  // values.
  static const char* const kOpNames[] = {"",
                                         "exact",
                                         "any case",
                                         "one, doubled",
                                         "one, escaped",
                                         "one",
                                         "optional",
                                         "optional, doubled",
                                         "optional, escaped",
                                         "run, doubled",
                                         "run, escaped",
                                         "run",
                                         "optional run",
                                         "optional run, doubled",
                                         "optional run, escaped",
                                         "block"};
  std::ostringstream out;
  out << "digraph cells {\n" << kHead;
  for (size_t i = 0; i < tables.cells.size(); ++i) {
    const Cell& cell = tables.cells[i];
    std::string label;
    if (i == 0) {
      label = "start";
    } else if (cell.op == UseCase || cell.op == NoCase) {
      label = CharLabel(cell.ch) + "\n" + kOpNames[cell.op];
    } else if (cell.op == Block) {
      // The meaning of `ch` depends on the op: a character for UseCase and NoCase, an index into
      // `closings` here, a set's letter for the set ops below.
      const std::string closing =
          cell.ch < tables.closings.size() ? tables.closings[cell.ch].text : std::string("?");
      label = "to " + closing;
    } else if (cell.op >= SDSet && cell.op <= MXESet) {
      label = SetName(names.symbols, cell.ch) + "\n" + kOpNames[cell.op];
    }
    // Unlike `accept` in the state table, the key is used as it stands, and 0 means that no key
    // ends at this cell.
    if (cell.key != 0) {
      label += '\n';
      label += KeyName(names, cell.key);
    }
    out << "  c" << i << " [label=" << Quoted(label) << ", shape="
        << (i == 0          ? "point"
            : cell.key != 0 ? "doublecircle"
                            : "box")
        << "];\n";
  }
  for (size_t i = 0; i < tables.cells.size(); ++i) {
    const Cell& cell = tables.cells[i];
    // Links are cell indices and 0 means none, so no edge leads back to the start cell. Solid
    // edges are `next`, dashed ones `alternative`.
    if (cell.next > 0) out << "  c" << i << " -> c" << cell.next << ";\n";
    if (cell.alternative > 0)
      out << "  c" << i << " -> c" << cell.alternative << " [style=dashed];\n";
  }
  out << "}\n";
  return out.str();
}

}  // namespace lexgen
