#include "ldf/definition_tables.h"

namespace lexgen {
namespace {

// Cells of the definition language, in the order next, alternative, ch, op, key. Cell 0 starts
// every scan; its alternative chain holds the first element of every token. Keywords that share a
// first letter share its cell; every letter cell of a keyword also leads on to the
// identifier cell 91, so a word that leaves a keyword is read as an identifier.
constexpr Cell kCells[] = {
    {0, 1, 0, Nop, 0},          // 0   start
    {0, 2, 10, UseCase, 26},    // 1   line feed
    {0, 3, 26, UseCase, 27},    // 2   end marker
    {0, 4, '&', UseCase, 19},   // 3
    {0, 5, ',', UseCase, 13},   // 4
    {6, 8, '-', UseCase, 0},    // 5   "--" comment
    {7, 0, '-', UseCase, 0},    // 6
    {0, 0, 'H', MSet, 20},      // 7
    {9, 10, '.', UseCase, 0},   // 8   ".."
    {0, 0, '.', UseCase, 16},   // 9
    {0, 11, '/', UseCase, 15},  // 10
    {0, 12, ';', UseCase, 14},  // 11
    {13, 14, '=', UseCase, 0},  // 12  "=>"
    {0, 0, '>', UseCase, 12},   // 13
    {15, 17, '"', NoCase, 0},   // 14  text in double quotes
    {16, 0, 'G', MDSet, 0},     // 15
    {0, 0, '"', NoCase, 21},    // 16
    {18, 19, '#', NoCase, 0},   // 17  "#" and digits
    {0, 0, 'D', MSet, 22},      // 18
    {20, 24, '\'', NoCase, 0},  // 19  character or text in apostrophes
    {21, 22, 'E', SDSet, 0},    // 20
    {0, 0, '\'', NoCase, 17},   // 21
    {23, 0, 'F', MDSet, 0},     // 22
    {0, 0, '\'', NoCase, 18},   // 23
    {0, 25, ')', NoCase, 24},   // 24
    {26, 31, 'a', NoCase, 0},   // 25  append
    {27, 91, 'p', NoCase, 25},  // 26
    {28, 91, 'p', NoCase, 25},  // 27
    {29, 91, 'e', NoCase, 25},  // 28
    {30, 91, 'n', NoCase, 25},  // 29
    {91, 91, 'd', NoCase, 3},   // 30
    {32, 41, 'c', NoCase, 0},   // 31  control(x)
    {33, 91, 'o', NoCase, 25},  // 32
    {34, 91, 'n', NoCase, 25},  // 33
    {35, 91, 't', NoCase, 25},  // 34
    {36, 91, 'r', NoCase, 25},  // 35
    {37, 91, 'o', NoCase, 25},  // 36
    {38, 91, 'l', NoCase, 25},  // 37
    {39, 0, '(', NoCase, 0},    // 38
    {40, 0, 'E', SDSet, 0},     // 39
    {0, 0, ')', NoCase, 11},    // 40
    {42, 50, 'd', NoCase, 0},   // 41  double(x)
    {43, 91, 'o', NoCase, 25},  // 42
    {44, 91, 'u', NoCase, 25},  // 43
    {45, 91, 'b', NoCase, 25},  // 44
    {46, 91, 'l', NoCase, 25},  // 45
    {47, 91, 'e', NoCase, 25},  // 46
    {48, 0, '(', NoCase, 0},    // 47
    {49, 0, 'E', SDSet, 0},     // 48
    {0, 0, ')', NoCase, 7},     // 49
    {51, 55, 'e', NoCase, 0},   // 50  empty
    {52, 91, 'm', NoCase, 25},  // 51
    {53, 91, 'p', NoCase, 25},  // 52
    {54, 91, 't', NoCase, 25},  // 53
    {91, 91, 'y', NoCase, 6},   // 54
    {56, 62, 'k', NoCase, 0},   // 55  keyword
    {57, 91, 'e', NoCase, 25},  // 56
    {58, 91, 'y', NoCase, 25},  // 57
    {59, 91, 'w', NoCase, 25},  // 58
    {60, 91, 'o', NoCase, 25},  // 59
    {61, 91, 'r', NoCase, 25},  // 60
    {91, 91, 'd', NoCase, 2},   // 61
    {63, 66, 'm', NoCase, 0},   // 62  more
    {64, 91, 'o', NoCase, 25},  // 63
    {65, 91, 'r', NoCase, 25},  // 64
    {91, 91, 'e', NoCase, 5},   // 65
    {67, 73, 'p', NoCase, 0},   // 66  pred(x)
    {68, 91, 'r', NoCase, 25},  // 67
    {69, 91, 'e', NoCase, 25},  // 68
    {70, 91, 'd', NoCase, 25},  // 69
    {71, 0, '(', NoCase, 0},    // 70
    {72, 0, 'E', SDSet, 0},     // 71
    {0, 0, ')', NoCase, 8},     // 72
    {74, 90, 's', NoCase, 0},   // 73  set, single, skip, succ(x)
    {75, 76, 'e', NoCase, 25},  // 74
    {91, 91, 't', NoCase, 1},   // 75
    {77, 81, 'i', NoCase, 25},  // 76
    {78, 91, 'n', NoCase, 25},  // 77
    {79, 91, 'g', NoCase, 25},  // 78
    {80, 91, 'l', NoCase, 25},  // 79
    {91, 91, 'e', NoCase, 4},   // 80
    {82, 84, 'k', NoCase, 25},  // 81
    {83, 91, 'i', NoCase, 25},  // 82
    {91, 91, 'p', NoCase, 10},  // 83
    {85, 91, 'u', NoCase, 25},  // 84
    {86, 91, 'c', NoCase, 25},  // 85
    {87, 91, 'c', NoCase, 25},  // 86
    {88, 0, '(', NoCase, 0},    // 87
    {89, 0, 'E', SDSet, 0},     // 88
    {0, 0, ')', NoCase, 9},     // 89
    {91, 92, 'B', SSet, 0},     // 90  identifier
    {0, 0, 'C', MSet, 25},      // 91
    {0, 0, 'D', MSet, 23},      // 92  digits
};
static_assert(sizeof(kCells) / sizeof(kCells[0]) == 93);

ScanTables BuildTables() {
  ScanTables t;
  t.sets.resize(8);
  t.escapeChars.assign(8, 0);
  auto& sets = t.sets;

  sets[0].Add(10);  // A: line feed, form feed, space
  sets[0].Add(12);
  sets[0].Add(' ');

  sets[1].AddRange('A', 'Z');  // B: first character of an identifier
  sets[1].Add('_');
  sets[1].AddRange('a', 'z');

  sets[2] = sets[1];  // C: further characters of an identifier
  sets[2].AddRange('0', '9');

  sets[3].AddRange('0', '9');  // D: digits

  sets[4].AddRange(32, 38);  // E: space and up, except the apostrophe
  sets[4].AddRange(40, 255);
  t.escapeChars[4] = '\'';

  sets[5] = sets[4];  // F: the characters of a text in apostrophes
  t.escapeChars[5] = '\'';

  sets[6].AddRange(32, 33);  // G: space and up, except the double quote
  sets[6].AddRange(35, 255);
  t.escapeChars[6] = '"';

  sets[7].AddRange(32, 255);  // H: the rest of a comment line

  t.skipLetter = 'A';
  t.cells.assign(std::begin(kCells), std::end(kCells));
  t.endKey = kEndMarker;
  return t;
}

}  // namespace

const ScanTables& DefinitionLanguageTables() {
  static const ScanTables tables = BuildTables();
  return tables;
}

}  // namespace lexgen
