#pragma once

// NPC pages in the markup of the game database site (Windows-1251, CR LF line
// ends), and the SQL value tuples that harvesting a page must give. The demo
// site serves the pages it generates deterministically from the NPC id; tests,
// benchmarks, the fuzzers and the soak check harvested tuples against them.
// Tests also build pages of their own, down to cells the site never writes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace demo {

// A row of a drop table. The cells hold the text the page shows, so that a
// test can put in any text where the site would write numbers.
struct DropRow {
  std::string itemId;         // what follows ";id=" in the item link
  std::string counts;         // the count cell's text, e.g. "1 - 3"
  std::string chance;         // the chance cell's text, e.g. "0.5 %", or noChance
  std::string itemName = {};  // the item link's text; tests leave it out
};

// The chance cell of a row whose chance the site does not know.
inline constexpr std::string_view noChance = " - ";

// A row as the site writes it: the counts first - second, the chance a number
// such as "0.5", or empty for noChance.
DropRow siteRow(std::string itemId, std::string itemName, int firstCount, int secondCount, std::string_view chance);

using DropSection = std::vector<DropRow>;

enum class Markup {
  Site,  // as the site sends its pages: document type, charset, the NPC's heading and info table
  Bare,  // only what harvesting reads: the title and the drop sections, every item named "Item"
};

struct NpcPage {
  std::optional<std::string> name;  // in the title, before a blank and the site's suffix; none: no title
  std::vector<DropSection> sections;
  std::string npcId;  // Site markup: in the info table and in each section's script
  Markup markup = Markup::Site;
  std::string_view lineEnd = "\r\n";  // "\n" for a page with LF line ends
};

// A page of the given sections in Bare markup, as the tests serve them.
NpcPage barePage(std::optional<std::string> name, std::vector<DropSection> sections);

// The suffix the site puts after every NPC name in the page title (Windows-1251).
extern const std::string_view titleSuffix;

// The worked example's drops: item 512 (Shard, 1 - 3, 0.5 %) and item 77
// (Coin, 2 - 2, no chance).
DropSection workedExampleSection();

// Whether text is an NPC id the site serves: one or more decimal digits.
bool isNpcId(std::string_view text);

// The page of an NPC. Known ids have fixed contents; 253653 is the page of the
// worked example (Stone Guard). Other ids get a generated name and a few rows,
// some without a chance; some NPCs have no drop section, others an empty one.
NpcPage npcPageFor(std::string_view npcId);

// A page with the given number of drop rows, for load tests.
NpcPage largeNpcPage(std::string_view npcId, size_t rowCount);

// The HTML of the page, as the site sends it.
std::string renderNpcPage(const NpcPage& page);

// The lines harvesting the page appends to the result list, in page order,
// for pages whose rows are all in the site's own form (siteRow).
// Rows without a chance take defaultChance.
std::vector<std::string> expectedTuples(const NpcPage& page, std::string_view defaultChance);

// The title as shown once the site's suffix is removed: the name and a blank.
std::string expectedTitle(const NpcPage& page);

}  // namespace demo
