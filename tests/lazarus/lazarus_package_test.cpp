/*
 * Checks the parts of a Lazarus package: the icon resource, the drawn icon and the package file's
 * text. The resource is walked entry by entry as raw bytes, with little-endian numbers in the
 * entry headers and big-endian ones inside the PNG data. Each entry's two size fields lead to the
 * next entry.
 */
#include "lazarus/lazarus_package.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "lazarus/palette_icon.h"
#include "lazarus/png_image.h"

namespace lexgen {
namespace {

uint32_t Little32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // The cast keeps a byte of 128 or more from being sign-extended where char is signed.
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t Big32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// The name of a resource entry as ASCII (it is stored as UTF-16 after the type).
std::string EntryName(const std::string& bytes, size_t entry) {
  std::string name;
  // The name starts after two 4-byte sizes and a 4-byte type. Only the low byte of each UTF-16
  // unit is kept, up to the zero unit that must end the name.
  for (size_t at = entry + 12; bytes[at] != 0 || bytes[at + 1] != 0; at += 2) name += bytes[at];
  return name;
}

TEST(LazarusPackage, IconResourceHoldsThreeSizesNamedAfterTheClass) {
  const std::string res = PaletteIconResource("TPasLex");
  // The empty entry that marks a 32-bit resource file.
  ASSERT_GE(res.size(), 32u);
  EXPECT_EQ(Little32(res, 0), 0u);
  EXPECT_EQ(Little32(res, 4), 32u);
  size_t at = 32;
  const char* const names[] = {"TPASLEX", "TPASLEX_150", "TPASLEX_200"};
  const uint32_t sizes[] = {24, 36, 48};
  for (int i = 0; i < 3; ++i) {
    ASSERT_LT(at + 8, res.size());
    const uint32_t dataSize = Little32(res, at);
    const uint32_t headerSize = Little32(res, at + 4);
    EXPECT_EQ(static_cast<uint8_t>(res[at + 10]), 10u) << "RT_RCDATA";
    EXPECT_EQ(EntryName(res, at), names[i]);
    const std::string png = res.substr(at + headerSize, dataSize);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // Width and height follow the 8-byte signature and the length and type of the first chunk, so
    // they stand at 16 and 20.
    EXPECT_EQ(Big32(png, 16), sizes[i]);
    EXPECT_EQ(Big32(png, 20), sizes[i]);
    at += headerSize + dataSize;
    // Entries start at multiples of 4, so an end at 101 moves on to 104.
    at = (at + 3) / 4 * 4;
  }
  EXPECT_EQ(at, res.size());
}

TEST(LazarusPackage, IconIsATileWithTransparentCorners) {
  for (const int size : {24, 36, 48}) {
    RgbaImage icon = DrawPaletteIcon(size);
    EXPECT_EQ(icon.At(0, 0)[3], 0) << size;                  // corner: outside the tile
    EXPECT_EQ(icon.At(size / 2, size - 3)[3], 255) << size;  // inside the tile
    EXPECT_EQ(icon.At(size - 1, size - 1)[3], 0) << size;
  }
}

TEST(LazarusPackage, PackageFileListsTheUnitWithItsRegisterProcedure) {
  const std::string lpk = PackageFileText(
      {PackageNameFor("PasLex"), "PasLex", "../src/PasLex.pas", "TPasLex", "a&b.ldf"});
  EXPECT_NE(lpk.find("<Name Value=\"PasLexPkg\"/>"), std::string::npos);
  EXPECT_NE(lpk.find("<Filename Value=\"../src/PasLex.pas\"/>\n"
                     "        <HasRegisterProc Value=\"True\"/>\n"
                     "        <UnitName Value=\"PasLex\"/>"),
            std::string::npos);
  EXPECT_NE(lpk.find("<Type Value=\"RunAndDesignTime\"/>"), std::string::npos);
  // The ampersand of the definition's name must be escaped to keep the XML well formed.
  EXPECT_NE(lpk.find("from a&amp;b.ldf."), std::string::npos);
  EXPECT_EQ(IconResourceNameFor("PasLex"), "PasLex_icon.res");
}

}  // namespace
}  // namespace lexgen
