#include "lazarus/resource_file.h"

#include <cstdint>

namespace lexgen {

namespace {

constexpr uint16_t kRcData = 10;
constexpr uint16_t kMoveablePureDiscardable = 0x1030;

void PutLittle32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xFF);
}

void PutLittle16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8);
}

void PadTo4(std::string& out) {
  while (out.size() % 4 != 0) out += '\0';
}

// One entry: header (sizes, type, name, flags), then the data, each padded to 4 bytes.
void PutEntry(std::string& out, uint16_t type, const std::string* name, const std::string& data,
              uint16_t memoryFlags) {
  std::string names;
  PutLittle16(names, 0xFFFF);
  PutLittle16(names, type);
  if (name == nullptr) {
    PutLittle16(names, 0xFFFF);
    PutLittle16(names, 0);
  } else {
    for (const char c : *name) PutLittle16(names, static_cast<uint8_t>(c));  // UTF-16 of ASCII
    PutLittle16(names, 0);
  }
  PadTo4(names);
  const uint32_t headerSize = static_cast<uint32_t>(8 + names.size() + 16);
  PutLittle32(out, static_cast<uint32_t>(data.size()));
  PutLittle32(out, headerSize);
  out += names;
  PutLittle32(out, 0);  // data version
  PutLittle16(out, memoryFlags);
  PutLittle16(out, 0);  // language: neutral
  PutLittle32(out, 0);  // version
  PutLittle32(out, 0);  // characteristics
  out += data;
  PadTo4(out);
}

}  // namespace

std::string ResourceFileBytes(const std::vector<RcDataResource>& resources) {
  std::string out;
  // A .res file starts with an empty entry that marks it as a 32-bit resource file.
  PutEntry(out, 0, nullptr, "", 0);
  for (const RcDataResource& resource : resources) {
    PutEntry(out, kRcData, &resource.name, resource.data, kMoveablePureDiscardable);
  }
  return out;
}

}  // namespace lexgen
