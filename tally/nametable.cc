/*
 * Numbers distinct names by appending their bytes to one string and finds them again through a
 * linear-probing index. Adding and looking up share one probe, which compares stored hashes before
 * bytes. Growing rebuilds the index from those hashes without reading a name.
 */
#include "tally/nametable.h"

#include "tally/hashname.h"

namespace {

// Makes the index twice its size (1024 slots at first) over the names
// held, in number order. Kept at most half full, probes stay short.
void growindex(nametable& table) {
  std::size_t size = table.slots.empty() ? 1024 : table.slots.size() * 2;
  table.slots.assign(size, 0);
  std::size_t mask = size - 1;
  for (std::size_t number = 0; number < table.hashes.size(); ++number) {
    // Names held are distinct, so the first empty slot serves without a comparison.
    std::size_t slot = table.hashes[number] & mask;
    while (table.slots[slot] != 0) slot = (slot + 1) & mask;
    table.slots[slot] = static_cast<std::uint32_t>(number + 1);
  }
}

// The slot that holds name, or the empty slot where it would go.
std::size_t findslot(const nametable& table, std::string_view name, std::uint32_t hash) {
  // Needs a power-of-two size for the mask and an empty slot to end the probe.
  std::size_t mask = table.slots.size() - 1;
  std::size_t slot = hash & mask;
  for (; table.slots[slot] != 0; slot = (slot + 1) & mask) {
    std::uint32_t number = table.slots[slot] - 1;
    if (table.hashes[number] == hash && nameof(table, number) == name) break;
  }
  return slot;
}

}  // namespace

std::uint32_t addname(nametable& table, std::string_view name, bool& added) {
  // Growing comes before the probe, which would otherwise return a stale slot: the 513th name
  // needs 1026 > 1024 and doubles the index.
  if ((table.hashes.size() + 1) * 2 > table.slots.size()) growindex(table);
  std::uint32_t hash = static_cast<std::uint32_t>(hashname(name));
  std::size_t slot = findslot(table, name, hash);
  added = table.slots[slot] == 0;
  if (!added) return table.slots[slot] - 1;
  std::uint32_t number = static_cast<std::uint32_t>(table.hashes.size());
  table.slots[slot] = number + 1;
  table.hashes.push_back(hash);
  table.bytes.append(name);
  table.ends.push_back(table.bytes.size());
  return number;
}

std::uint32_t findname(const nametable& table, std::string_view name) {
  if (table.slots.empty()) return nonumber;
  std::size_t slot = findslot(table, name, static_cast<std::uint32_t>(hashname(name)));
  return table.slots[slot] == 0 ? nonumber : table.slots[slot] - 1;
}

std::string_view nameof(const nametable& table, std::uint32_t number) {
  // With ends 3 and 8, number 1 spans bytes 3 to 7.
  std::size_t start = number == 0 ? 0 : table.ends[number - 1];
  return std::string_view(table.bytes).substr(start, table.ends[number] - start);
}

std::size_t namecount(const nametable& table) { return table.ends.size(); }
