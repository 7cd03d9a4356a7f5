/*
 * Builds NPC pages as strings whose exact bytes are known. render() walks the sections, each
 * section writes its rows, and all of them add text through one helper that ends every line with
 * CR LF. Nothing is escaped, so names, item ids and cell texts land in the markup as given.
 */
#include "tests/support/SitePages.h"

namespace sitepages {

namespace {

constexpr const char* crlf = "\r\n";
constexpr const char* sixTabs = "\t\t\t\t\t\t";

void appendLine(std::string& page, const std::string& text) {
  page += text;
  page += crlf;
}

void appendRow(std::string& page, const DropRow& row) {
  appendLine(page, "<tr>");
  // The brackets join a literal to a std::string first: sixTabs and a literal are both plain
  // pointers, which + cannot add.
  appendLine(page, sixTabs + ("<td class=\"td2\"><a href=\"?item&amp;id=" + row.itemId) +
                       "\" style=\"font-weight:bold\">Item</a></td>");
  appendLine(page, sixTabs + ("<td class=\"td5\"><div class=\"td-rp\"><span>" + row.counts) + "</span></div></td>");
  appendLine(page, sixTabs + ("<td class=\"td-r\"><span>" + row.chance) + "</span></td>");
  appendLine(page, sixTabs + std::string("</tr>"));
}

void appendSection(std::string& page, const DropSection& section) {
  appendLine(page, "<h1 class=\"highlight\">\xc4\xf0\xee\xef:</h1>");  // "Дроп:"
  appendLine(page, "<table>");
  for (const DropRow& row : section) appendRow(page, row);
  appendLine(page, "</table><script language=\"javascript\" type=\"text/javascript\">");
  appendLine(page, "var drops = 1;");
  appendLine(page, "</script>");
}

}  // namespace

std::string titleSuffix() {
  // "- Мобы и НПЦ, дроп, квесты, миссии  - база знаний Айон 2.5 (Aion)"
  return "- \xcc\xee\xe1\xfb \xe8 \xcd\xcf\xd6, \xe4\xf0\xee\xef, \xea\xe2\xe5\xf1\xf2\xfb, \xec\xe8\xf1\xf1\xe8\xe8  "
         "- "
         "\xe1\xe0\xe7\xe0 \xe7\xed\xe0\xed\xe8\xe9 \xc0\xe9\xee\xed 2.5 (Aion)";
}

std::string NpcPage::render() const {
  std::string page;
  appendLine(page, "<html>");
  appendLine(page, "<head>");
  // An empty name still gives a title, one that begins with the blank; only an unset name leaves
  // it out.
  if (name) appendLine(page, "<title>" + *name + " " + titleSuffix() + "</title>");
  appendLine(page, "</head>");
  appendLine(page, "<body>");
  for (const DropSection& section : sections) appendSection(page, section);
  appendLine(page, "</body>");
  appendLine(page, "</html>");
  return page;
}

DropSection workedExampleSection() { return {{"512", "1 - 3", "0.5 %"}, {"77", "2 - 2", " - "}}; }

std::string withLfLineEnds(std::string page) {
  std::string result;
  result.reserve(page.size());
  for (size_t i = 0; i < page.size(); ++i) {
    // Only a CR directly before an LF is dropped: "\r\r\n" becomes "\r\n", and a CR that ends the
    // page stays.
    if (page[i] == '\r' && i + 1 < page.size() && page[i + 1] == '\n') continue;
    result += page[i];
  }
  return result;
}

}  // namespace sitepages
