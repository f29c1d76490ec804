/*
 * Decides whether a name can stand in a generated Pascal unit, by a character check, a length
 * limit and two word lists. Both lists are constant arrays in lower case, sorted at compile time
 * and searched by halving, and a name is lowered before it is looked up. UnusableNameReason
 * combines the identifier, reserved-word and length checks into a message. It does not consult the
 * template's names, so a caller that names a key has to ask IsTemplateName as well.
 */
#include "pascal/pascal_names.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "base/lower_case.h"

namespace lexgen {

// The first failing check decides the message, so a name that is both malformed and too long is
// reported as not an identifier. An empty result means that the name is usable; a name of 126
// characters passes and one of 127 does not.
std::string UnusableNameReason(std::string_view name) {
  if (!IsPascalIdentifier(name)) return "is not an identifier";
  if (IsPascalReservedWord(name)) return "is a reserved word of Object Pascal";
  if (name.size() > kMaxIdentifierLength) {
    return "is too long for an identifier (at most " + std::to_string(kMaxIdentifierLength) +
           " characters)";
  }
  return {};
}

// Only ASCII letters, digits and the underscore count, whatever the locale; a byte of an accented
// letter fails. So _a1 passes, while 1a fails on its first character.
bool IsPascalIdentifier(std::string_view name) {
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // The test for an empty name has to come first, because front() may not be called on an empty
  // view.
  if (name.empty() || !letter(name.front())) return false;
  for (char c : name) {
    if (!letter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

namespace {

// Reserved in Free Pascal's fpc, objfpc or delphi mode, or in Delphi.
constexpr std::string_view kReservedWords[] = {
    "absolute",
    "and",
    "array",
    "as",
    "asm",
    "begin",
    "bitpacked",
    "case",
    "class",
    "const",
    "constref",
    "constructor",
    "cppclass",
    "destructor",
    "dispinterface",
    "dispose",
    "div",
    "do",
    "downto",
    "else",
    "end",
    "except",
    "exit",
    "exports",
    "false",
    "file",
    "finalization",
    "finally",
    "for",
    "function",
    "goto",
    "if",
    "implementation",
    "in",
    "inherited",
    "initialization",
    "inline",
    "interface",
    "is",
    "label",
    "library",
    "mod",
    "new",
    "nil",
    "not",
    "object",
    "of",
    "on",
    "operator",
    "or",
    "otherwise",
    "out",
    "packed",
    "procedure",
    "program",
    "property",
    "raise",
    "record",
    "reintroduce",
    "repeat",
    "resourcestring",
    "self",
    "set",
    "shl",
    "shr",
    "string",
    "then",
    "threadvar",
    "to",
    "true",
    "try",
    "type",
    "unit",
    "until",
    "uses",
    "var",
    "while",
    "with",
    "xor",
};
// The binary search in Contains needs this order, so a word added in the wrong place stops the
// build instead of being missed at run time. The check does not cover letter case: an entry with a
// capital could never match, since names are lowered before the search.
static_assert(std::is_sorted(std::begin(kReservedWords), std::end(kReservedWords)));

// What data/LexMatrix.pas declares at unit level (types, enumeration values, constants,
// variables and routines of both sections, in every variant), the units it uses, and the
// names of the run-time library that its code calls unqualified, which a key of the same
// name would hide. Keep in step with the template: the tests in tests/generated compile
// units whose keys take every other name that the template's code contains.
constexpr std::string_view kTemplateNames[] = {
    "abort",
    "ansichar",
    "ansistring",
    "assigned",
    "atend",
    "baseunix",
    "block",
    "boolean",
    "break",
    "byte",
    "cclose",
    "cdxchar",
    "char",
    "cint",
    "classes",
    "clex",
    "continue",
    "converttolist",
    "copy",
    "copysource",
    "cset",
    "cstates",
    "dec",
    "defaultscanner",
    "do_syscall",
    "doomed",
    "eabort",
    "elexerror",
    "endtoken",
    "exception",
    "fdoomcount",
    "fdoomfrom",
    "fdoomstates",
    "findclosing",
    "fmopenread",
    "fmsharedenywrite",
    "format",
    "fpmmap",
    "fpmunmap",
    "freeandnil",
    "fregat",
    "fregback",
    "fregend",
    "fregkey",
    "fregkind",
    "fregrow",
    "fregset",
    "frunskips",
    "fskips",
    "getenumname",
    "getenumvalue",
    "grouptext",
    "high",
    "inc",
    "include",
    "indexbyte",
    "indexofkey",
    "indexoftext",
    "int64",
    "integer",
    "inttostr",
    "keepdoomed",
    "keyname",
    "keytext",
    "kundef",
    "kwimage",
    "length",
    "linetext",
    "loadlist",
    "loadsource",
    "loadtext",
    "longint",
    "low",
    "lxaccept",
    "lxadvisehugepages",
    "lxback",
    "lxclass",
    "lxclassshift",
    "lxdefault",
    "lxdropblanks",
    "lxdroplineends",
    "lxdroptabs",
    "lxescape",
    "lxindexerror",
    "lxindexof",
    "lxkind",
    "lxmaxaccept",
    "lxmaxlevel",
    "lxnext",
    "lxorigslice",
    "lxquoted",
    "lxrangeerror",
    "lxshortrun",
    "lxspecialrow",
    "lxstartrow",
    "lxstates",
    "lxstoprow",
    "lxtextend",
    "lxunescape",
    "map_anonymous",
    "map_failed",
    "map_fixed",
    "map_private",
    "matchingindex",
    "maxint",
    "mdeset",
    "mdset",
    "meset",
    "move",
    "mset",
    "mxeset",
    "mxset",
    "nativeint",
    "nextindex",
    "nextkey",
    "nocase",
    "nop",
    "ord",
    "pansichar",
    "pointer",
    "pos",
    "previndex",
    "prot_read",
    "prot_write",
    "ptruint",
    "quotedstr",
    "register",
    "registercomponents",
    "removekeys",
    "removeundefined",
    "savelist",
    "sdeset",
    "sdset",
    "seset",
    "setlength",
    "setstring",
    "showtree",
    "sizeint",
    "sizeof",
    "skipover",
    "skipto",
    "sourcepos",
    "sset",
    "starttoken",
    "stringofchar",
    "strtoint",
    "strtointdef",
    "sxeset",
    "sxset",
    "syscall",
    "syscall_nr_madvise",
    "system",
    "sysutils",
    "tcellop",
    "tcomponent",
    "tfilestream",
    "thandle",
    "ticell",
    "tkey",
    "tkeyset",
    "tlexerrorevent",
    "tlexitem",
    "tlexlist",
    "tlexscanner",
    "tlextokenevent",
    "tlist",
    "tlxaccept",
    "tlxcharset",
    "tlxclosing",
    "tlxitemrec",
    "tlxlevel",
    "tlxskipprobe",
    "tlxspan",
    "tlxspans",
    "tlxstep",
    "tlxsteps",
    "tobject",
    "tokencol",
    "tokenlength",
    "tokenline",
    "tokenstart",
    "tstringlist",
    "tstrings",
    "tsysparam",
    "typeinfo",
    "typinfo",
    "usecase",
    "walkcells",
    "word",
};
// The order is by character code, in which the underscore comes after the digits and before the
// small letters. That is why do_syscall stands before doomed, and map_private before
// matchingindex.
static_assert(std::is_sorted(std::begin(kTemplateNames), std::end(kTemplateNames)));

// Needs a list in ascending order and a name already in lower case; it compares exactly and folds
// nothing itself.
bool Contains(std::span<const std::string_view> sorted, std::string_view name) {
  return std::binary_search(sorted.begin(), sorted.end(), name);
}

}  // namespace

// Pascal ignores letter case, so Begin and BEGIN are lowered and both found as begin.
bool IsPascalReservedWord(std::string_view name) {
  return Contains(kReservedWords, LowerCase(name));
}

// Independent of the reserved words: TKey is a plain identifier and passes UnusableNameReason, yet
// it is found here as tkey.
bool IsTemplateName(std::string_view name) {
  return Contains(kTemplateNames, LowerCase(name));
}

// The view refers to a constant array with static lifetime, so a caller may keep it.
std::span<const std::string_view> PascalReservedWords() {
  return kReservedWords;
}

std::span<const std::string_view> TemplateNames() {
  return kTemplateNames;
}

}  // namespace lexgen
