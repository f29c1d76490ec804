#include "automaton/symbol_table.h"

#include <algorithm>

#include "base/lower_case.h"

namespace lexgen {

int32_t KeyNameList::IndexOf(std::string_view name) const {
  // Equal ignoring case means equal lower-case forms, so the first entry of each
  // lower-case form is the answer of a search from position 0.
  auto found = firstIndex_.find(LowerCase(name));
  return found == firstIndex_.end() ? -1 : found->second;
}

int32_t KeyNameList::Add(std::string name) {
  const auto position = static_cast<int32_t>(names_.size());
  firstIndex_.try_emplace(LowerCase(name), position);
  names_.push_back(std::move(name));
  return position;
}

const SymbolEntry* SymbolTable::FindSetByLetter(uint8_t letter) const {
  for (const auto& record : entries) {
    if (record->letter == letter) return record.get();
  }
  return nullptr;
}

uint8_t SymbolTable::SkipLetter() const {
  uint8_t letter = 0;
  const size_t n = std::min(entries.size(), static_cast<size_t>(std::max(setCount, 0)));
  for (size_t i = 0; i < n; ++i)
    if (entries[i]->opLetter == kSkipSetOpLetter) letter = entries[i]->letter;
  return letter;
}

}  // namespace lexgen
