/*
 * Makes NPC pages as data and works out the tuples that harvesting them should give. npcPageFor()
 * takes a page from knownPage() or draws one from a PageRandom seeded with the id; no other state
 * goes in, so the same id gives the same page in every run. Rows are built by siteRow(), and
 * expectedTuples() takes their cells apart again, so the separator and the percent sign tie the
 * two together. A change to a word list, a bound or the order of draws changes the generated
 * pages.
 */
#include "demo/DemoPages.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace demo {

namespace {

// A small deterministic generator (splitmix64) seeded from the id's bytes, so
// that every id always gives the same page.
class PageRandom {
 public:
  explicit PageRandom(std::string_view seedText) {
    state_ = 1469598103934665603ull;  // FNV-1a offset basis
    for (unsigned char c : seedText) state_ = (state_ ^ c) * 1099511628211ull;
  }
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // A number from 0 to bound - 1.
  int below(int bound) { return static_cast<int>(next() % static_cast<uint64_t>(bound)); }

 private:
  uint64_t state_;
};

constexpr std::array<std::string_view, 6> nameFirstWords = {
    "Stone",
    "Ancient",
    "Feral",
    "Crimson",
    "\xc4\xf0\xe5\xe2\xed\xe8\xe9",      // "Древний"
    "\xca\xe0\xec\xe5\xed\xed\xfb\xe9",  // "Каменный"
};
constexpr std::array<std::string_view, 6> nameSecondWords = {
    "Guard",
    "Lurker",
    "Drake",
    "Shaman",
    "\xf1\xf2\xf0\xe0\xe6",  // "страж"
    "\xd8\xe0\xec\xe0\xed",  // "Шаман"
};
constexpr std::array<std::string_view, 5> itemNames = {
    "Shard", "Coin", "Fang", "\xce\xf1\xea\xee\xeb\xee\xea" /* "Осколок" */, "\xcc\xee\xed\xe5\xf2\xe0" /* "Монета" */};

constexpr std::string_view countsSeparator = " - ";
constexpr std::string_view percent = " %";

// A chance in thousandths of a per cent as the site writes it: "0.5", "12", "0.025".
std::string chanceText(int thousandths) {
  std::string text = std::to_string(thousandths / 1000);
  int fraction = thousandths % 1000;
  if (fraction == 0) return text;
  // The added 1000 keeps leading zeros: 25 becomes 1025, then "025", then "0.025"; 500 loses its
  // end zeros and gives "0.5". A fraction of 0 has returned above, so the trimming stops at a
  // digit that is not zero.
  std::string digits = std::to_string(1000 + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

template <size_t size>
std::string pick(PageRandom& random, const std::array<std::string_view, size>& words) {
  return std::string(words[static_cast<size_t>(random.below(int(size)))]);
}

// The draws come in a fixed order, so that every id keeps its page.
DropRow randomRow(PageRandom& random) {
  // Each draw has its own statement because the order in which call arguments are evaluated is not
  // fixed. Ids run from 100 to 199999.
  std::string itemId = std::to_string(100 + random.below(199900));
  std::string itemName = pick(random, itemNames);
  int firstCount = 1 + random.below(5);
  int secondCount = firstCount + random.below(4);
  // About one row in four has no chance, and then the second draw is left out too. The others run
  // from 0.001 to 100.
  std::string chance = random.below(4) != 0 ? chanceText(1 + random.below(100000)) : std::string();
  return siteRow(std::move(itemId), std::move(itemName), firstCount, secondCount, chance);
}

// An id that is not known comes back without a name, which is how npcPageFor() sees that it must
// generate the page.
NpcPage knownPage(std::string_view npcId) {
  NpcPage page;
  page.npcId = std::string(npcId);
  if (npcId == "253653") {
    page.name = "Stone Guard";
    page.sections = {workedExampleSection()};
  } else if (npcId == "216030") {
    page.name = "\xca\xf0\xe0\xea\xe5\xed";  // "Кракен"
    page.sections = {{siteRow("182200", "Fang", 1, 1, "100"), siteRow("186000", "Coin", 3, 7, "2.75"),
                      siteRow("186001", "Coin", 1, 2, "")}};
  }
  return page;
}

// The counts as the tuple has them: "1,  3" for "1 - 3".
std::string tupleCounts(const std::string& counts) {
  // For "1 - 3" the separator is found at 1, so the parts are "1" and what starts at 1 + 3 = 4,
  // "3". The cell must hold the separator, as siteRow() writes it.
  size_t separator = counts.find(countsSeparator);
  return counts.substr(0, separator) + ",  " + counts.substr(separator + countsSeparator.size());
}

std::string tupleChance(const std::string& chance, std::string_view defaultChance) {
  if (chance == noChance) return std::string(defaultChance);
  // "0.5 %" has 5 characters and loses the last 2; noChance has no percent sign and is dealt with
  // first.
  return chance.substr(0, chance.size() - percent.size());
}

}  // namespace

DropRow siteRow(std::string itemId, std::string itemName, int firstCount, int secondCount, std::string_view chance) {
  std::string counts = std::to_string(firstCount) + std::string(countsSeparator) + std::to_string(secondCount);
  std::string chanceCell = chance.empty() ? std::string(noChance) : std::string(chance) + std::string(percent);
  return {std::move(itemId), std::move(counts), std::move(chanceCell), std::move(itemName)};
}

NpcPage barePage(std::optional<std::string> name, std::vector<DropSection> sections) {
  NpcPage page;
  page.name = std::move(name);
  page.sections = std::move(sections);
  page.markup = Markup::Bare;
  return page;
}

// "- Мобы и НПЦ, дроп, квесты, миссии  - база знаний Айон 2.5 (Aion)"
const std::string_view titleSuffix =
    "- \xcc\xee\xe1\xfb \xe8 \xcd\xcf\xd6, \xe4\xf0\xee\xef, \xea\xe2\xe5\xf1\xf2\xfb, \xec\xe8\xf1\xf1\xe8\xe8  - "
    "\xe1\xe0\xe7\xe0 \xe7\xed\xe0\xed\xe8\xe9 \xc0\xe9\xee\xed 2.5 (Aion)";

DropSection workedExampleSection() { return {siteRow("512", "Shard", 1, 3, "0.5"), siteRow("77", "Coin", 2, 2, "")}; }

bool isNpcId(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

NpcPage npcPageFor(std::string_view npcId) {
  NpcPage page = knownPage(npcId);
  if (page.name) return page;
  PageRandom random(npcId);
  // The second word is drawn first: the order the generated names have always had.
  std::string secondWord = pick(random, nameSecondWords);
  page.name = pick(random, nameFirstWords) + " " + secondWord;
  int shape = random.below(8);
  if (shape == 0) return page;  // one NPC in eight drops nothing and has no section
  // Shape 1 gives an empty section without a further draw; shapes 2 to 7 give one to six rows.
  int rowCount = shape == 1 ? 0 : 1 + random.below(6);
  DropSection& drops = page.sections.emplace_back();
  for (int i = 0; i < rowCount; ++i) drops.push_back(randomRow(random));
  return page;
}

NpcPage largeNpcPage(std::string_view npcId, size_t rowCount) {
  NpcPage page;
  page.npcId = std::string(npcId);
  page.name = "Hoard Keeper";
  PageRandom random(npcId);
  DropSection& drops = page.sections.emplace_back();
  drops.reserve(rowCount);
  // Rows are drawn one after another, so a larger count for the same id starts with the same rows.
  for (size_t i = 0; i < rowCount; ++i) drops.push_back(randomRow(random));
  return page;
}

std::vector<std::string> expectedTuples(const NpcPage& page, std::string_view defaultChance) {
  // For 253653 and a default of "1" the result is "(253653, 512, 1,  3, 0.5)," and "(253653, 77,
  // 2,  2, 1),".
  std::vector<std::string> tuples;
  for (const DropSection& section : page.sections)
    for (const DropRow& row : section)
      tuples.push_back("(" + page.npcId + ", " + row.itemId + ", " + tupleCounts(row.counts) + ", " +
                       tupleChance(row.chance, defaultChance) + "),");
  return tuples;
}

std::string expectedTitle(const NpcPage& page) { return page.name.value_or("") + " "; }

}  // namespace demo
