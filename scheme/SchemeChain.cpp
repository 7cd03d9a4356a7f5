// The page processing chain: the address stage, the drop-table branch with
// its row and field finders and replacers, the tuple assembly and the title
// branch. Created in the scheme's creation order; the numbers are the places
// in that order.

#include "scheme/SchemeLooks.h"
#include "scheme/SchemeSettings.h"
#include "scheme/SchemeTexts.h"
#include "scheme/hiMainForm_1FEA490.h"

using namespace scheme;

namespace {

constexpr ControlLook resultListLook{15, 85, 375, 245, msSansSerif, windowColor, sunkenEdge, shown};
constexpr ControlLook titleLabelLook{10, 35, 320, 15, msSansSerif, buttonFaceColor, noEdge, shown};
constexpr ControlLook urlEditLook{10, 10, 290, 20, msSansSerif, windowColor, sunkenEdge, shown};
// A hidden edit works as a variable of the chain: this one keeps the id from the address until
// ItemMobReplace pulls it.
constexpr ControlLook mobIdEditLook{430, 160, 25, 21, arial, windowColor, sunkenEdge, hidden};
constexpr ControlLook defaultChanceEditLook{250, 60, 50, 21, arial, windowColor, sunkenEdge, shown};
constexpr ControlLook tupleHeadEditLook{425, 80, 30, 21, arial, windowColor, sunkenEdge, hidden};
constexpr ControlLook countsEditLook{425, 55, 30, 21, arial, windowColor, sunkenEdge, hidden};
constexpr ControlLook chanceEditLook{425, 105, 30, 21, arial, windowColor, sunkenEdge, hidden};

// Block finders: start marker, end marker, markers included, cut when found.
constexpr FinderSettings titleFinder{"<title>", "</title>", false, true};
constexpr FinderSettings dropFinder{dropSectionStart,
                                    "</table><script language=\"javascript\" type=\"text/javascript\">", true, false};
// A row ends with "</td>", CR LF, six tabs and the closing row tag.
constexpr FinderSettings rowFinder{"<td class=\"td2\">", "</td>\r\n\t\t\t\t\t\t</tr>", true, true};
constexpr FinderSettings itemIdFinder{";id=", "\" style=\"", true, true};
constexpr FinderSettings countsFinder{"<td class=\"td5\">", "</span>", true, true};
constexpr FinderSettings chanceFinder{"class=\"td-r\"><span>", "</span>", true, true};

// Two outputs empty the row's holders, the other three run the field finders.
constexpr int rowHubOutCount = 5;

TData integerZero() { return dtInteger(0); }

}  // namespace

// Builds the list that ends the drop branch, and the title's path from page text to label.
// MainForm must exist already, as the list is created on it.
void TClassMainForm_1FEA490::createResultAndTitleBranch() {
  THIListBox& list = create(ResultList, "ResultList", platform_, *MainForm);  // 2
  applyLook(list, resultListLook);
  list.Strings = sqlHeader;
  list.setUp();
  createFinder(TitleFind, "TitleFind", titleFinder);
  createLabel(TitleLabel, "TitleLabel", titleLabelLook, "");
  create(TitleMemory, "TitleMemory");
  create(TitleCase, "TitleCase").CaseValue = integerZero();
  create(TitleDoData, "TitleDoData");
  create(TitleConvertor, "TitleConvertor").Mode = THIConvertor::streamToText;  // 8
}

// Creates the edit whose change sets off both the id extraction and the download. The downloader's
// own Url stays empty because linkAddressStage makes it pull the address from that edit.
void TClassMainForm_1FEA490::createAddressAndDownload() {
  THIEdit& url = create(UrlEdit, "UrlEdit", platform_, *MainForm);  // 9
  applyLook(url, urlEditLook, addressHint(npcPagePrefix(settings_.siteHost)));
  url.setUp();
  THIHTTP_Get& downloader = create(Downloader, "Downloader", platform_, internet_);  // 10
  downloader.Url.clear();
  downloader.FileName.clear();
  downloader.RunInCaller = false;  // a worker thread per download
  downloader.Proxy.clear();
  downloader.ProxyUser.clear();
  downloader.ProxyPassword.clear();
  downloader.Size = 0;
}

// Narrows the page in steps: DropBlockFind takes out the drop table, RowFind takes rows out of
// that block, and RowHub hands a row to the three field finders.
void TClassMainForm_1FEA490::createDropBranch() {
  create(DropConvertor, "DropConvertor").Mode = THIConvertor::streamToText;  // 11
  createFinder(DropBlockFind, "DropBlockFind", dropFinder);
  create(DropMemory, "DropMemory");
  create(DropCase, "DropCase").CaseValue = integerZero();
  create(DropDoData, "DropDoData");
  createFinder(RowFind, "RowFind", rowFinder);
  // The count must cover Out[0] to Out[4], which linkDropBranch fills.
  createHub(RowHub, "RowHub", rowHubOutCount);
  createFinder(ItemIdFind, "ItemIdFind", itemIdFinder);
  createFinder(CountsFind, "CountsFind", countsFinder);
  createFinder(ChanceFind, "ChanceFind", chanceFinder);  // 20
}

// Creation order is not working order here; linkRowReplacers sets that. With mob id 77, the item
// match ;id=123" style=" becomes (id=123" style=", then (77=123" style=", then (77, 123" style, "
// and at last (77, 123, with a blank at the end.
void TClassMainForm_1FEA490::createRowReplacers() {
  createReplacer(ItemOpenReplace, "ItemOpenReplace", ";", "(");  // 21
  // Looks for a comma where the page has an equals sign, because ItemEqualsReplace runs earlier
  // and changes that sign too.
  createReplacer(ItemStyleReplace, "ItemStyleReplace", "\" style, \"", ", ");
  createReplacer(CountsHeadReplace, "CountsHeadReplace", "<td class=\"td5\"><div class=\"td-rp\"><span>", "");
  createReplacer(CountsTailReplace, "CountsTailReplace", "</span>", ", ");
  createReplacer(ChanceHeadReplace, "ChanceHeadReplace", "class=\"td-r\"><span>", "");
  createReplacer(ChancePercentReplace, "ChancePercentReplace", " %</span>", "),");
  // The blank after the dash is not matched, so "1 - 3" becomes "1,  3" with two blanks.
  createReplacer(CountsDashReplace, "CountsDashReplace", " -", ", ");
  createEdit(MobIdEdit, "MobIdEdit", mobIdEditLook, "");  // 28
  createReplacer(UrlPrefixReplace, "UrlPrefixReplace", npcPagePrefix(settings_.siteHost), "");
  // Closes the tuple for a chance without a percent sign; where ChancePercentReplace has matched,
  // the closing span is already gone.
  createReplacer(ChanceTailReplace, "ChanceTailReplace", "</span>", "),");
  createReplacer(ItemMobReplace, "ItemMobReplace", "id", "");  // replacement: MobIdEdit's text
  createReplacer(ItemEqualsReplace, "ItemEqualsReplace", "=", ", ");
  // A cell holding only a dash between blanks arrives here as " - )," and leaves as "0.001),"
  // while DefaultChanceEdit keeps its starting text.
  createReplacer(ChanceDashReplace, "ChanceDashReplace", " - ", "");  // 33, replacement: DefaultChanceEdit's text
}

void TClassMainForm_1FEA490::createChanceAndUrlHub() {
  createEdit(DefaultChanceEdit, "DefaultChanceEdit", defaultChanceEditLook, "0.001");  // 34
  createHub(UrlHub, "UrlHub", 3);                                                      // 35, Out3 unlinked
}

// The format needs no separators because the parts bring their own: "(77, 123, ", "1,  3, " and
// "12.5)," join to "(77, 123, 1,  3, 12.5),". A change of ChanceEdit starts the assembly, so the
// other two edits must be filled before it.
void TClassMainForm_1FEA490::createTupleAssembly() {
  createFormat(RowFormat, "RowFormat", 3, "%1%2%3");  // 40
  createEdit(TupleHeadEdit, "TupleHeadEdit", tupleHeadEditLook, "");
  createEdit(CountsEdit, "CountsEdit", countsEditLook, "");
  createEdit(ChanceEdit, "ChanceEdit", chanceEditLook, "");
  createHub(DownloadHub, "DownloadHub", 2);
  createReplacer(TitleSuffixReplace, "TitleSuffixReplace", titleSuffix, "");  // 45
}

void TClassMainForm_1FEA490::createRowGuards() {
  create(RowCheck, "RowCheck");                // 62
  create(HeadClearDoData, "HeadClearDoData");  // Data NULL: empties the holder
  create(CountsClearDoData, "CountsClearDoData");
  create(CellCheck, "CellCheck").setCellCount(3);  // the three parts of a tuple
  // Takes the list by reference, so createResultAndTitleBranch has to run first.
  create(PageGuard, "PageGuard", *ResultList);     // 66
}
