#pragma once

// The demo site's NPC pages: generated deterministically from the NPC id, in
// the markup of the game database site (Windows-1251, CR LF line ends), with
// the SQL value tuples that harvesting a page must give. The demo site serves
// these pages; tests, benchmarks and the soak check harvested tuples against
// them.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

struct DropRow {
  std::string itemId;  // decimal digits
  std::string itemName;
  int firstCount = 0;
  int secondCount = 0;
  std::string chance;  // a number such as "0.5"; empty: the page shows a dash
};

struct NpcPage {
  std::string npcId;
  std::string name;  // Windows-1251
  bool hasDropSection = true;
  std::vector<DropRow> drops;
};

// The suffix the site puts after every NPC name in the page title (Windows-1251).
extern const std::string_view titleSuffix;

// Whether text is an NPC id the site serves: one or more decimal digits.
bool isNpcId(std::string_view text);

// The page of an NPC. Known ids have fixed contents; 253653 is the page of the
// worked example (Stone Guard: item 512, 1 - 3, 0.5 %; item 77, 2 - 2, no chance).
// Other ids get a generated name and a few rows, some without a chance; some
// NPCs have no drop section, others an empty one.
NpcPage npcPageFor(std::string_view npcId);

// A page with the given number of drop rows, for load tests.
NpcPage largeNpcPage(std::string_view npcId, size_t rowCount);

// The HTML of the page, as the site sends it.
std::string renderNpcPage(const NpcPage& page);

// The lines harvesting the page appends to the result list, in page order.
// Rows without a chance take defaultChance.
std::vector<std::string> expectedTuples(const NpcPage& page, std::string_view defaultChance);

// The title as shown once the site's suffix is removed: the name and a blank.
std::string expectedTitle(const NpcPage& page);

}  // namespace demo
