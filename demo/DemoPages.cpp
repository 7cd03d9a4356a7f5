#include "demo/DemoPages.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace demo {

// "- Мобы и НПЦ, дроп, квесты, миссии  - база знаний Айон 2.5 (Aion)"
const std::string_view titleSuffix =
    "- \xcc\xee\xe1\xfb \xe8 \xcd\xcf\xd6, \xe4\xf0\xee\xef, \xea\xe2\xe5\xf1\xf2\xfb, \xec\xe8\xf1\xf1\xe8\xe8  - "
    "\xe1\xe0\xe7\xe0 \xe7\xed\xe0\xed\xe8\xe9 \xc0\xe9\xee\xed 2.5 (Aion)";

namespace {

constexpr std::string_view crlf = "\r\n";
constexpr std::string_view rowIndent = "\t\t\t\t\t\t";
// "<h1 class="highlight">Дроп:</h1>"
constexpr std::string_view dropHeading = "<h1 class=\"highlight\">\xc4\xf0\xee\xef:</h1>";
constexpr std::string_view dropTableEnd = "</table><script language=\"javascript\" type=\"text/javascript\">";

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

// A chance in thousandths of a per cent as the site writes it: "0.5", "12", "0.025".
std::string chanceText(int thousandths) {
  std::string text = std::to_string(thousandths / 1000);
  int fraction = thousandths % 1000;
  if (fraction == 0) return text;
  std::string digits = std::to_string(1000 + fraction).substr(1);
  while (digits.back() == '0') digits.pop_back();
  return text + "." + digits;
}

DropRow randomRow(PageRandom& random) {
  DropRow row;
  row.itemId = std::to_string(100 + random.below(199900));
  row.itemName = std::string(itemNames[static_cast<size_t>(random.below(int(itemNames.size())))]);
  row.firstCount = 1 + random.below(5);
  row.secondCount = row.firstCount + random.below(4);
  if (random.below(4) != 0) row.chance = chanceText(1 + random.below(100000));
  return row;
}

NpcPage knownPage(std::string_view npcId) {
  NpcPage page;
  page.npcId = std::string(npcId);
  if (npcId == "253653") {
    page.name = "Stone Guard";
    page.drops = {{"512", "Shard", 1, 3, "0.5"}, {"77", "Coin", 2, 2, ""}};
  } else if (npcId == "216030") {
    page.name = "\xca\xf0\xe0\xea\xe5\xed";  // "Кракен"
    page.drops = {{"182200", "Fang", 1, 1, "100"}, {"186000", "Coin", 3, 7, "2.75"}, {"186001", "Coin", 1, 2, ""}};
  }
  return page;
}

void appendRow(std::string& html, const DropRow& row) {
  html.append("<tr>").append(crlf);
  html.append(rowIndent).append("<td class=\"td2\"><a href=\"?aion=item_info&amp;id=").append(row.itemId);
  html.append("\" style=\"font-weight:bold\">").append(row.itemName).append("</a></td>").append(crlf);
  html.append(rowIndent).append("<td class=\"td5\"><div class=\"td-rp\"><span>");
  html.append(std::to_string(row.firstCount)).append(" - ").append(std::to_string(row.secondCount));
  html.append("</span></div></td>").append(crlf);
  html.append(rowIndent).append("<td class=\"td-r\"><span>");
  html.append(row.chance.empty() ? std::string(" - ") : row.chance + " %").append("</span></td>").append(crlf);
  html.append(rowIndent).append("</tr>").append(crlf);
}

void appendHead(std::string& html, const NpcPage& page) {
  html.append("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">").append(crlf);
  html.append("<html>").append(crlf).append("<head>").append(crlf);
  html.append("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">").append(crlf);
  html.append("<title>").append(page.name).append(" ").append(titleSuffix).append("</title>").append(crlf);
  html.append("</head>").append(crlf).append("<body>").append(crlf);
  // Cells of the info table share the drop table's classes; only the drop
  // section may yield rows.
  html.append("<h1>").append(page.name).append("</h1>").append(crlf);
  html.append("<table class=\"npc\"><tr>").append(crlf);
  html.append(rowIndent).append("<td class=\"td2\">id=").append(page.npcId).append("</td>").append(crlf);
  html.append(rowIndent).append("</tr></table>").append(crlf);
}

void appendDropSection(std::string& html, const NpcPage& page) {
  html.append(dropHeading).append(crlf).append("<table>").append(crlf);
  for (const DropRow& row : page.drops) appendRow(html, row);
  html.append(dropTableEnd).append(crlf);
  html.append("var npc = ").append(page.npcId).append(";").append(crlf).append("</script>").append(crlf);
}

}  // namespace

bool isNpcId(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

NpcPage npcPageFor(std::string_view npcId) {
  NpcPage page = knownPage(npcId);
  if (!page.name.empty()) return page;
  PageRandom random(npcId);
  page.name = std::string(nameFirstWords[static_cast<size_t>(random.below(int(nameFirstWords.size())))]) + " " +
              std::string(nameSecondWords[static_cast<size_t>(random.below(int(nameSecondWords.size())))]);
  int shape = random.below(8);
  page.hasDropSection = shape != 0;  // one NPC in eight drops nothing and has no section
  int rowCount = shape == 1 ? 0 : 1 + random.below(6);
  if (page.hasDropSection)
    for (int i = 0; i < rowCount; ++i) page.drops.push_back(randomRow(random));
  return page;
}

NpcPage largeNpcPage(std::string_view npcId, size_t rowCount) {
  NpcPage page;
  page.npcId = std::string(npcId);
  page.name = "Hoard Keeper";
  PageRandom random(npcId);
  page.drops.reserve(rowCount);
  for (size_t i = 0; i < rowCount; ++i) page.drops.push_back(randomRow(random));
  return page;
}

std::string renderNpcPage(const NpcPage& page) {
  std::string html;
  appendHead(html, page);
  if (page.hasDropSection) appendDropSection(html, page);
  html.append("</body></html>").append(crlf);
  return html;
}

std::vector<std::string> expectedTuples(const NpcPage& page, std::string_view defaultChance) {
  std::vector<std::string> tuples;
  if (!page.hasDropSection) return tuples;
  tuples.reserve(page.drops.size());
  for (const DropRow& row : page.drops) {
    std::string chance = row.chance.empty() ? std::string(defaultChance) : row.chance;
    tuples.push_back("(" + page.npcId + ", " + row.itemId + ", " + std::to_string(row.firstCount) + ",  " +
                     std::to_string(row.secondCount) + ", " + chance + "),");
  }
  return tuples;
}

std::string expectedTitle(const NpcPage& page) { return page.name + " "; }

}  // namespace demo
