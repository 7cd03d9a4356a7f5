#pragma once

// NPC pages in the game database site's markup, as the tests serve them:
// Windows-1251 bytes, CR LF line ends, the drop section under its heading,
// each row closed by "</td>", CR LF, six tabs and "</tr>", the item id at the
// end of the item link, the count and chance cells in their spans.

#include <optional>
#include <string>
#include <vector>

namespace sitepages {

struct DropRow {
  std::string itemId;  // what follows ";id=" in the item link
  std::string counts;  // the count cell's span text, e.g. "1 - 3"
  std::string chance;  // the chance cell's span text, e.g. "0.5 %" or " - "
};

using DropSection = std::vector<DropRow>;

struct NpcPage {
  std::optional<std::string> name;  // the title is the name, a blank and the site's suffix; none: no title
  std::vector<DropSection> sections;
  std::string render() const;  // CR LF line ends
};

// "- Мобы и НПЦ, дроп, квесты, миссии  - база знаний Айон 2.5 (Aion)"
std::string titleSuffix();

// The worked example: items 512 (1 - 3, 0.5 %) and 77 (2 - 2, a dash).
DropSection workedExampleSection();

// The same page with every CR LF turned into a lone LF.
std::string withLfLineEnds(std::string page);

}  // namespace sitepages
