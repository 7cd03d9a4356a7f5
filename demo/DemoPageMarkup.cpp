// The one renderer of NPC pages, for both markups. A Bare page leaves out the
// document type, the charset and the info table, and writes its item links,
// scripts and closing tags in a shorter form: it holds what harvesting reads.

#include "demo/DemoPages.h"

namespace demo {

namespace {

constexpr std::string_view rowIndent = "\t\t\t\t\t\t";
// "<h1 class="highlight">Дроп:</h1>"
constexpr std::string_view dropHeading = "<h1 class=\"highlight\">\xc4\xf0\xee\xef:</h1>";
constexpr std::string_view dropTableEnd = "</table><script language=\"javascript\" type=\"text/javascript\">";

// The page's lines, each closed by the page's line end.
class PageWriter {
 public:
  explicit PageWriter(const NpcPage& page) : page_(page) {}

  template <class... Parts>
  void line(const Parts&... parts) {
    (html_.append(parts), ...);
    html_.append(page_.lineEnd);
  }
  bool site() const { return page_.markup == Markup::Site; }
  const NpcPage& page() const { return page_; }
  std::string take() { return std::move(html_); }

 private:
  const NpcPage& page_;
  std::string html_;
};

void writeRow(PageWriter& out, const DropRow& row) {
  std::string_view link = out.site() ? "?aion=item_info&amp;id=" : "?item&amp;id=";
  std::string_view name = out.site() ? std::string_view(row.itemName) : "Item";
  out.line("<tr>");
  out.line(rowIndent, "<td class=\"td2\"><a href=\"", link, row.itemId, "\" style=\"font-weight:bold\">", name,
           "</a></td>");
  out.line(rowIndent, "<td class=\"td5\"><div class=\"td-rp\"><span>", row.counts, "</span></div></td>");
  out.line(rowIndent, "<td class=\"td-r\"><span>", row.chance, "</span></td>");
  out.line(rowIndent, "</tr>");
}

void writeSection(PageWriter& out, const DropSection& section) {
  out.line(dropHeading);
  out.line("<table>");
  for (const DropRow& row : section) writeRow(out, row);
  out.line(dropTableEnd);
  if (out.site()) {
    out.line("var npc = ", out.page().npcId, ";");
  } else {
    out.line("var drops = 1;");
  }
  out.line("</script>");
}

void writeHead(PageWriter& out) {
  const NpcPage& page = out.page();
  if (out.site()) out.line("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">");
  out.line("<html>");
  out.line("<head>");
  if (out.site()) out.line("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">");
  if (page.name) out.line("<title>", *page.name, " ", titleSuffix, "</title>");
  out.line("</head>");
  out.line("<body>");
}

// Cells of the info table share the drop table's classes; only the drop
// section may yield rows.
void writeInfoTable(PageWriter& out) {
  const NpcPage& page = out.page();
  if (page.name) out.line("<h1>", *page.name, "</h1>");
  out.line("<table class=\"npc\"><tr>");
  out.line(rowIndent, "<td class=\"td2\">id=", page.npcId, "</td>");
  out.line(rowIndent, "</tr></table>");
}

}  // namespace

std::string renderNpcPage(const NpcPage& page) {
  PageWriter out(page);
  writeHead(out);
  if (out.site()) writeInfoTable(out);
  for (const DropSection& section : page.sections) writeSection(out, section);
  if (out.site()) {
    out.line("</body></html>");
  } else {
    out.line("</body>");
    out.line("</html>");
  }
  return out.take();
}

}  // namespace demo
