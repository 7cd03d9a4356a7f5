// The scheme as built: every setting of every element and every link with
// its index, against one table of the scheme as designed: the window, the
// page chain, the scan loop and the traffic meter, with the scheme's own
// additions among them (the row guards, the page guard, the timer waiting
// for a page on its way, the reporter). Any link the table does not name must stay unlinked.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/Cp1251.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scheme/SchemeTexts.h"
#include "scheme/hiMainForm_1FEA490.h"
#include "tests/support/FakeInternet.h"

namespace {

using Settings = std::vector<std::string>;

// Russian texts are written here in UTF-8 and compared as code page 1251 bytes, so an expected
// text with Cyrillic letters has to pass through this first.
std::string cp1251(const char* utf8) { return platform::utf8ToCp1251(utf8); }
// The host in this prefix is the one the fixture hands to TSchemeSettings. The hint of UrlEdit,
// both prefix replacers and the info text are expected to contain it, so the two places must
// change together.
const std::string prefix = "http://db.example/?aion=npc_info&id=";

// ---- Settings as text -----------------------------------------------------------

std::string number(double value) {
  // %g drops trailing zeros, so 1024.0 reads "1024" and -1.0 reads "-1". It keeps six significant
  // digits; operands that differ only beyond them compare as equal.
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The kind goes in front of the value, so an integer 0 ("Integer 0") can't be taken for a missing
// value ("NULL"). A kind other than integer, string or real gives its name alone, and its content
// is not compared.
std::string value(const TData& data) {
  std::string kind(dataKindName(data.kind()));
  if (data.kind() == data_int) return kind + " " + std::to_string(data.IntValue);
  if (data.kind() == data_str) return kind + " " + data.StrValue.str();
  if (data.kind() == data_real) return kind + " " + number(data.RealValue);
  return kind;
}

// The two named colours are tried before the general forms, so a control in the window colour
// reads "window" and not a number. Otherwise a top byte of 0xFF marks a system colour by its low
// byte, and the rest is split with red lowest: 0x00000082 gives "rgb(130, 0, 0)".
std::string colour(uint32_t color) {
  if (color == platform::systemColor(platform::colorWindow)) return "window";
  if (color == platform::systemColor(platform::colorButtonFace)) return "button face";
  if (color >> 24 == 0xFF) return "system " + std::to_string(color & 0xFF);
  return "rgb(" + std::to_string(color & 0xFF) + ", " + std::to_string((color >> 8) & 0xFF) + ", " +
         std::to_string((color >> 16) & 0xFF) + ")";
}

// The left list is taken by value and grown, so neither argument of the caller changes. Order
// counts: the lists are compared position by position, with the base settings before the element's
// own.
Settings operator+(Settings first, const Settings& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Wording and order here must match look(), which writes the expected side by hand. A setting
// added, renamed or moved in one of the two has to be changed in the other, or the rows of the
// window's controls fail.
Settings baseOf(const THIWin& e) {
  const TFontRec& f = e.Font;
  return {"at " + std::to_string(e.Left) + ", " + std::to_string(e.Top) + " size " + std::to_string(e.Width) + " by " +
              std::to_string(e.Height),
          "Align " + std::to_string(e.Align),
          "Color " + colour(e.Color),
          "Font " + f.Name + " " + std::to_string(f.Size) + " style " + std::to_string(f.Style) + " color " +
              std::to_string(f.Color) + " charset " + std::to_string(f.Charset),
          "ParentFont " + std::to_string(e.ParentFont),
          "Visible " + std::to_string(e.Visible),
          "Enabled " + std::to_string(e.Enabled),
          "Cursor " + std::to_string(e.Cursor),
          "TabOrder " + std::to_string(e.TabOrder),
          "Ctl3D " + std::to_string(e.Ctl3D),
          "WinStyle " + std::to_string(e.WinStyle),
          "Hint " + e.Hint,
          "Transparent " + std::to_string(e.Transparent)};
}

// The overloads of settingsOf are chosen by the element's type, so a row of the table only names
// the instance. What an overload leaves out is not compared; a new setting of an element has to be
// added both here and in its expected rows.
Settings settingsOf(const THIMainForm& e) {
  return baseOf(e) + Settings{"Caption " + e.Caption,
                              "BorderStyle " + std::to_string(e.BorderStyle),
                              "Icon " + e.Icon,
                              "AlphaBlend " + std::to_string(e.AlphaBlend),
                              "WindowState " + std::to_string(e.WindowState),
                              "HideInTaskbar " + std::to_string(e.HideInTaskbar),
                              "DragAnywhere " + std::to_string(e.DragAnywhere),
                              "SavePosition " + e.SavePosition,
                              "ClientSize " + std::to_string(e.ClientSize)};
}
Settings settingsOf(const THIListBox& e) { return baseOf(e) + Settings{"Strings " + e.Strings}; }
Settings settingsOf(const THILabel& e) { return baseOf(e) + Settings{"Caption " + e.Caption}; }
Settings settingsOf(const THIEdit& e) { return baseOf(e) + Settings{"InitialText " + e.InitialText}; }
Settings settingsOf(const THIButton& e) {
  return baseOf(e) + Settings{"Caption " + e.Caption, "Data " + value(e.Data)};
}
Settings settingsOf(const THIMessage& e) {
  return {"Text " + e.Text, "Caption " + e.Caption, "Buttons " + std::to_string(e.Buttons),
          "Icon " + std::to_string(e.Icon), "DefaultButton " + std::to_string(e.DefaultButton)};
}
Settings settingsOf(const THIBlockFind& e) {
  return {"StartMarker " + e.StartMarker,
          "EndMarker " + e.EndMarker,
          "IncludeMarkers " + std::to_string(e.IncludeMarkers),
          "CutFound " + std::to_string(e.CutFound),
          "InsertText " + e.InsertText,
          "UseCondition " + std::to_string(e.UseCondition)};
}
// These three give an empty list. They still have rows in the table, expected as {}, so that the
// table names them along with the elements that do have settings.
Settings settingsOf(const THIMemory&) { return {}; }
Settings settingsOf(const THIRowCheck&) { return {}; }
Settings settingsOf(const THIPageGuard&) { return {}; }
// Cells is the list of links that Points::of later names Cell1, Cell2 and so on, so this count
// also fixes which of those names exist. The same goes for Out of a hub and the parameters of a
// formatter.
Settings settingsOf(const THICellCheck& e) { return {"CellCount " + std::to_string(e.Cells.size())}; }
Settings settingsOf(const THICase& e) { return {"CaseValue " + value(e.CaseValue), "MatchData " + value(e.MatchData)}; }
Settings settingsOf(const THIDoData& e) { return {"Data " + value(e.Data)}; }
Settings settingsOf(const THIConvertor& e) { return {"Mode " + std::to_string(e.Mode)}; }
Settings settingsOf(const THIHTTP_Get& e) {
  return {"Url " + e.Url,
          "FileName " + e.FileName,
          "RunInCaller " + std::to_string(e.RunInCaller),
          "Proxy " + e.Proxy,
          "ProxyUser " + e.ProxyUser,
          "ProxyPassword " + e.ProxyPassword,
          "Size " + std::to_string(e.Size),
          "MemoryLimit " + std::to_string(e.MemoryLimit)};
}
Settings settingsOf(const THIHub& e) { return {"OutCount " + std::to_string(e.Out.size())}; }
Settings settingsOf(const THIReplace& e) { return {"Pattern " + e.Pattern, "Replacement " + e.Replacement}; }
Settings settingsOf(const THIFormatStr& e) {
  return {"ParamCount " + std::to_string(e.ParamCount()), "Mask " + e.Mask};
}
// Operands and default pass through number(), as they are printed as real values: an operand of
// 1024 is expected as "Operand2 1024", without decimals.
Settings settingsOf(const THIMath& e) {
  return {"Operation " + std::to_string(e.Operation), "Operand1 " + number(e.Operand1),
          "Operand2 " + number(e.Operand2), "ResultType " + std::to_string(e.ResultType),
          "Default " + number(e.Default)};
}
Settings settingsOf(const THIArrayRW& e) { return {"Index " + value(e.Index)}; }
Settings settingsOf(const THITimer& e) {
  return {"Interval " + std::to_string(e.Interval), "Enabled " + std::to_string(e.Enabled),
          "AutoStop " + std::to_string(e.AutoStop), "QueueTicks " + std::to_string(e.QueueTicks)};
}
Settings settingsOf(const THIStrList& e) { return {"Strings " + e.Strings, "FileName " + e.FileName}; }
Settings settingsOf(const THIODialog& e) {
  return {"Title " + e.Title, "Filter " + e.Filter, "InitialDir " + e.InitialDir, "FileName " + e.FileName};
}

// A control as the window's table gives it: every font is 8 points, regular,
// black, default character set; every control is enabled, undocked, opaque,
// with the default cursor, tab order 0, window style 0 and no hint but
// UrlEdit's.
Settings look(int left, int top, int width, int height, const char* font, const char* colourName, int ctl3D,
              int visible, const std::string& hint = "") {
  // The entries follow baseOf() one for one. The fixed ones are part of the check: a control that
  // is disabled, docked or in another font size fails its row. Without a hint the entry is "Hint "
  // with its trailing space, just as baseOf() writes an empty one.
  return {"at " + std::to_string(left) + ", " + std::to_string(top) + " size " + std::to_string(width) + " by " +
              std::to_string(height),
          "Align 0",
          std::string("Color ") + colourName,
          std::string("Font ") + font + " 8 style 0 color 0 charset 1",
          "ParentFont 0",
          "Visible " + std::to_string(visible),
          "Enabled 1",
          "Cursor 0",
          "TabOrder 0",
          "Ctl3D " + std::to_string(ctl3D),
          "WinStyle 0",
          "Hint " + hint,
          "Transparent 0"};
}

constexpr const char* sans = "MS Sans Serif";
constexpr const char* arial = "Arial";
// Ctl3D and Visible are neighbouring int parameters of look(), and sunken equals hidden as noEdge
// equals shown. Arguments given in the wrong order therefore compile, and show up only where the
// two values differ.
constexpr int sunken = 0;  // Ctl3D
constexpr int noEdge = 1;
constexpr int shown = 1;
constexpr int hidden = 0;

// The two bools are the IncludeMarkers and CutFound settings, in that order, and print as 0 or 1.
// An empty InsertText and UseCondition 0 are expected of each finder in the table.
Settings finder(const std::string& start, const std::string& end, bool include, bool cut) {
  return {"StartMarker " + start,
          "EndMarker " + end,
          "IncludeMarkers " + std::to_string(include),
          "CutFound " + std::to_string(cut),
          "InsertText ",
          "UseCondition 0"};
}
Settings replacer(const std::string& pattern, const std::string& replacement) {
  return {"Pattern " + pattern, "Replacement " + replacement};
}
// Only the icon and the text vary between the scheme's messages; an empty caption, Buttons 0 and
// DefaultButton 0 are expected of each row built with this.
Settings message(int icon, const std::string& text) {
  return {"Text " + text, "Caption ", "Buttons 0", "Icon " + std::to_string(icon), "DefaultButton 0"};
}
// NULL is the text value() gives for data without a value. An element expected this way carries no
// fixed value of its own; DropDoData, for one, has a wire on its Data point instead, while
// HeadClearDoData must have neither.
Settings noData() { return {"Data NULL"}; }

// ---- The links --------------------------------------------------------------------

// Every link field of the scheme, by "Instance.Point", and the instance
// each element is.
class Points {
 public:
  // Only the address of the link is kept, so the scheme must outlive this object and the link must
  // be a field of an element, not a temporary. The link's content is read when the test compares
  // it.
  void add(const std::string& name, const TLink& link) { links.emplace_back(name, &link); }
  // Each overload records the element's address under its name and then adds its link fields,
  // inputs and outputs alike. A link field missing from its overload is not checked for stray
  // links, so a new field of an element type needs a line here. The part after the dot must be
  // spelled as in the table of wires.
  void of(const std::string& n, const THIMainForm& e) {
    named(n, &e);
    add(n + ".Started", e.out.Started);
  }
  void of(const std::string& n, const THIListBox& e) {
    named(n, &e);
    add(n + ".Text", e.dataIn.Text);
  }
  void of(const std::string& n, const THILabel& e) {
    named(n, &e);
    add(n + ".Text", e.dataIn.Text);
  }
  void of(const std::string& n, const THIEdit& e) {
    named(n, &e);
    add(n + ".Text", e.dataIn.Text);
    add(n + ".Changed", e.out.Changed);
    add(n + ".Enter", e.out.Enter);
  }
  void of(const std::string& n, const THIButton& e) {
    named(n, &e);
    add(n + ".Clicked", e.out.Clicked);
  }
  void of(const std::string& n, const THIMessage& e) {
    named(n, &e);
    add(n + ".Answered", e.out.Answered);
  }
  // All five points are listed although the wires use only some of them. For ItemIdFind, for
  // example, Found has a wire, and Condition, Text, Done and NotFound are thereby required to be
  // unlinked.
  void of(const std::string& n, const THIBlockFind& e) {
    named(n, &e);
    add(n + ".Condition", e.dataIn.Condition);
    add(n + ".Text", e.dataIn.Text);
    add(n + ".Done", e.out.Done);
    add(n + ".NotFound", e.out.NotFound);
    add(n + ".Found", e.out.Found);
  }
  void of(const std::string& n, const THIMemory& e) {
    named(n, &e);
    add(n + ".Data", e.dataIn.Data);
    add(n + ".Stored", e.out.Stored);
  }
  void of(const std::string& n, const THICase& e) {
    named(n, &e);
    add(n + ".Matched", e.out.Matched);
    add(n + ".NextCase", e.out.NextCase);
  }
  void of(const std::string& n, const THIDoData& e) {
    named(n, &e);
    add(n + ".Data", e.dataIn.Data);
    add(n + ".Emitted", e.out.Emitted);
  }
  void of(const std::string& n, const THIConvertor& e) {
    named(n, &e);
    add(n + ".Data", e.dataIn.Data);
    add(n + ".Result", e.out.Result);
  }
  void of(const std::string& n, const THIHTTP_Get& e) {
    named(n, &e);
    add(n + ".FileName", e.dataIn.FileName);
    add(n + ".Url", e.dataIn.Url);
    add(n + ".Position", e.dataIn.Position);
    add(n + ".Size", e.dataIn.Size);
    add(n + ".Proxy", e.dataIn.Proxy);
    add(n + ".ProxyUser", e.dataIn.ProxyUser);
    add(n + ".ProxyPassword", e.dataIn.ProxyPassword);
    add(n + ".Downloaded", e.out.Downloaded);
    add(n + ".Progress", e.out.Progress);
    add(n + ".Finished", e.out.Finished);
  }
  void of(const std::string& n, const THIHub& e) {
    named(n, &e);
    // Out counts from 0 and the names from 1: Out[0] of RowHub is "RowHub.Out1" and Out[4] is
    // "RowHub.Out5". The names follow the real size, so a hub that is too short leaves a designed
    // wire without a point, which the last loop of the link test reports.
    for (size_t i = 0; i < e.Out.size(); ++i) add(n + ".Out" + std::to_string(i + 1), e.Out[i]);
  }
  void of(const std::string& n, const THIReplace& e) {
    named(n, &e);
    add(n + ".Replacement", e.dataIn.Replacement);
    add(n + ".Pattern", e.dataIn.Pattern);
    add(n + ".Text", e.dataIn.Text);
    add(n + ".Skip", e.dataIn.Skip);
    add(n + ".Result", e.out.Result);
  }
  void of(const std::string& n, const THIFormatStr& e) {
    named(n, &e);
    // Params[0] becomes "Param1", the numbering that the masks use: "%1%2%3" in RowFormat stands
    // beside Param1 to Param3.
    for (size_t i = 0; i < e.Params.size(); ++i) add(n + ".Param" + std::to_string(i + 1), e.Params[i]);
    add(n + ".Result", e.out.Result);
  }
  void of(const std::string& n, const THIMath& e) {
    named(n, &e);
    add(n + ".Operand1", e.dataIn.Operand1);
    add(n + ".Operand2", e.dataIn.Operand2);
    add(n + ".Result", e.out.Result);
    add(n + ".Failed", e.out.Failed);
  }
  void of(const std::string& n, const THIArrayRW& e) {
    named(n, &e);
    add(n + ".Array", e.dataIn.Array);
    add(n + ".Index", e.dataIn.Index);
    add(n + ".ItemRead", e.out.ItemRead);
  }
  void of(const std::string& n, const THITimer& e) {
    named(n, &e);
    add(n + ".Busy", e.dataIn.Busy);
    add(n + ".Ticked", e.out.Ticked);
    add(n + ".AutoStopped", e.out.AutoStopped);
  }
  void of(const std::string& n, const THIStrList& e) {
    named(n, &e);
    add(n + ".FileName", e.dataIn.FileName);
  }
  void of(const std::string& n, const THIODialog& e) {
    named(n, &e);
    add(n + ".Chosen", e.out.Chosen);
  }
  void of(const std::string& n, const THIRowCheck& e) {
    named(n, &e);
    add(n + ".Passed", e.out.Passed);
    add(n + ".Refused", e.out.Refused);
  }
  void of(const std::string& n, const THICellCheck& e) {
    named(n, &e);
    // Numbered from 1 as well. CellCheck has three cells, and the wires expect them to read the
    // same three edits, in the same order, as Param1 to Param3 of RowFormat.
    for (size_t i = 0; i < e.Cells.size(); ++i) add(n + ".Cell" + std::to_string(i + 1), e.Cells[i]);
    add(n + ".Passed", e.out.Passed);
    add(n + ".Refused", e.out.Refused);
  }
  void of(const std::string& n, const THIPageGuard& e) {
    named(n, &e);
    add(n + ".Processed", e.out.Processed);
    add(n + ".Failed", e.out.Failed);
  }
  // Only the points through which the reporter reads are links of its own. Its methods, such as
  // PageFinished, are reached from other elements and appear in the wires as targets.
  void of(const std::string& n, const TSchemeReporter& e) {
    named(n, &e);
    add(n + ".Busy", e.dataIn.Busy);
    add(n + ".Status", e.dataIn.Status);
    add(n + ".Reason", e.dataIn.Reason);
    add(n + ".ReasonText", e.dataIn.ReasonText);
    add(n + ".RetryAfter", e.dataIn.RetryAfter);
  }

  // Used for failure messages only. A target that was never registered, a null one included, comes
  // out as "something else" instead of failing the lookup.
  std::string nameOf(const void* element) const {
    auto known = names.find(element);
    return known == names.end() ? "something else" : known->second;
  }

  // Kept in the order of the calls, which is the order in which failures are printed. The names
  // are not checked for duplicates.
  std::vector<std::pair<std::string, const TLink*>> links;

 private:
  // The address is the key, so an element registered twice keeps the later name.
  void named(const std::string& name, const void* element) { names[element] = name; }
  std::map<const void*, std::string> names;
};

// A link as designed: from "Instance.Point" to a point of an element.
struct Wire {
  // The link carries what is compared, namely target, method and index. The text in to is only
  // printed, so a wrong one misleads the reader of a failure but doesn't change the result.
  std::string from;
  TLink link;
  std::string to;  // "Instance.Point", for the failure message
};

// The point is a template argument and goes to linkTo, which also builds the link to PageFinished
// in the test below; its Method can be compared directly with that of a link in the scheme. A row
// without an index expects index 0 and does not mean that any index will do.
template <auto Point, class Kind>
Wire wire(std::string from, Kind& target, std::string to, uint16_t index = 0) {
  return {std::move(from), linkTo<Point>(target, index), std::move(to)};
}

// Members are built in the order they are declared and destroyed in reverse, so the scheme, which
// is given the platform and the Internet layer, has to stay last. Neither test starts the window
// or opens a page: they read the elements as construction left them.
class SchemeWiring : public testing::Test {
 protected:
  platform::HeadlessPlatform headless{platform::HeadlessPlatform::Clock::Manual};
  fakenet::FakeInternet internet;
  TClassMainForm_1FEA490 scheme{headless, internet, TSchemeSettings{"db.example"}};
};

TEST_F(SchemeWiring, EveryElementHasItsSettings) {
  const auto& s = scheme;
  // Both sides are lists of text, so a failing row prints the differing setting in words, such as
  // "Interval 6000", next to the instance's name.
  struct Row {
    const char* instance;
    Settings actual;
    Settings expected;
  };
  // The actual side is read while this table is being built. Some markers depend on exact white
  // space, such as the line break and tabs that end a row in RowFind, and the expected texts have
  // to repeat it byte for byte. Elements without a row here are not compared, so a new element
  // needs one.
  const std::vector<Row> table = {
      {"MainForm", settingsOf(*s.MainForm),
       look(0, 0, 416, 403, sans, "button face", noEdge, shown) +
           Settings{"Caption Lootmine DEMO 2.0", "BorderStyle 2", "Icon TOPICON", "AlphaBlend 255", "WindowState 0",
                    "HideInTaskbar 0", "DragAnywhere 0", "SavePosition ", "ClientSize 0"}},
      {"ResultList", settingsOf(*s.ResultList),
       look(15, 85, 375, 245, sans, "window", sunken, shown) +
           Settings{"Strings INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES"}},
      {"TitleFind", settingsOf(*s.TitleFind), finder("<title>", "</title>", false, true)},
      {"TitleLabel", settingsOf(*s.TitleLabel),
       look(10, 35, 320, 15, sans, "button face", noEdge, shown) + Settings{"Caption "}},
      {"TitleMemory", settingsOf(*s.TitleMemory), {}},
      {"TitleCase", settingsOf(*s.TitleCase), {"CaseValue Integer 0", "MatchData NULL"}},
      {"TitleDoData", settingsOf(*s.TitleDoData), noData()},
      {"TitleConvertor", settingsOf(*s.TitleConvertor), {"Mode 11"}},
      {"UrlEdit", settingsOf(*s.UrlEdit),
       look(10, 10, 290, 20, sans, "window", sunken, shown, prefix + "253653") + Settings{"InitialText "}},
      {"Downloader",
       settingsOf(*s.Downloader),
       {"Url ", "FileName ", "RunInCaller 0", "Proxy ", "ProxyUser ", "ProxyPassword ", "Size 0",
        "MemoryLimit 67108864"}},
      {"DropConvertor", settingsOf(*s.DropConvertor), {"Mode 11"}},
      {"DropBlockFind", settingsOf(*s.DropBlockFind),
       finder(cp1251("<h1 class=\"highlight\">Дроп:</h1>"),
              "</table><script language=\"javascript\" type=\"text/javascript\">", true, false)},
      {"DropMemory", settingsOf(*s.DropMemory), {}},
      {"DropCase", settingsOf(*s.DropCase), {"CaseValue Integer 0", "MatchData NULL"}},
      {"DropDoData", settingsOf(*s.DropDoData), noData()},
      {"RowFind", settingsOf(*s.RowFind), finder("<td class=\"td2\">", "</td>\r\n\t\t\t\t\t\t</tr>", true, true)},
      // Two more outputs than the chain's three: they empty the row's
      // holders first.
      {"RowHub", settingsOf(*s.RowHub), {"OutCount 5"}},
      {"ItemIdFind", settingsOf(*s.ItemIdFind), finder(";id=", "\" style=\"", true, true)},
      {"CountsFind", settingsOf(*s.CountsFind), finder("<td class=\"td5\">", "</span>", true, true)},
      {"ChanceFind", settingsOf(*s.ChanceFind), finder("class=\"td-r\"><span>", "</span>", true, true)},
      {"ItemOpenReplace", settingsOf(*s.ItemOpenReplace), replacer(";", "(")},
      {"ItemStyleReplace", settingsOf(*s.ItemStyleReplace), replacer("\" style, \"", ", ")},
      {"CountsHeadReplace", settingsOf(*s.CountsHeadReplace),
       replacer("<td class=\"td5\"><div class=\"td-rp\"><span>", "")},
      {"CountsTailReplace", settingsOf(*s.CountsTailReplace), replacer("</span>", ", ")},
      {"ChanceHeadReplace", settingsOf(*s.ChanceHeadReplace), replacer("class=\"td-r\"><span>", "")},
      {"ChancePercentReplace", settingsOf(*s.ChancePercentReplace), replacer(" %</span>", "),")},
      {"CountsDashReplace", settingsOf(*s.CountsDashReplace), replacer(" -", ", ")},
      {"MobIdEdit", settingsOf(*s.MobIdEdit),
       look(430, 160, 25, 21, arial, "window", sunken, hidden) + Settings{"InitialText "}},
      {"UrlPrefixReplace", settingsOf(*s.UrlPrefixReplace), replacer(prefix, "")},
      {"ChanceTailReplace", settingsOf(*s.ChanceTailReplace), replacer("</span>", "),")},
      {"ItemMobReplace", settingsOf(*s.ItemMobReplace), replacer("id", "")},
      {"ItemEqualsReplace", settingsOf(*s.ItemEqualsReplace), replacer("=", ", ")},
      {"ChanceDashReplace", settingsOf(*s.ChanceDashReplace), replacer(" - ", "")},
      {"DefaultChanceEdit", settingsOf(*s.DefaultChanceEdit),
       look(250, 60, 50, 21, arial, "window", sunken, shown) + Settings{"InitialText 0.001"}},
      {"UrlHub", settingsOf(*s.UrlHub), {"OutCount 3"}},
      {"TrafficFormat", settingsOf(*s.TrafficFormat), {"ParamCount 2", "Mask " + cp1251("%2Kb Трафика")}},
      {"EndKbMemory", settingsOf(*s.EndKbMemory), {}},
      {"ProgressKbMath",
       settingsOf(*s.ProgressKbMath),
       {"Operation 3", "Operand1 0", "Operand2 1024", "ResultType 0", "Default 0"}},
      {"TrafficLabel", settingsOf(*s.TrafficLabel),
       look(305, 10, 75, 14, arial, "button face", noEdge, shown) + Settings{"Caption " + cp1251("0Kb Трафика")}},
      {"RowFormat", settingsOf(*s.RowFormat), {"ParamCount 3", "Mask %1%2%3"}},
      {"TupleHeadEdit", settingsOf(*s.TupleHeadEdit),
       look(425, 80, 30, 21, arial, "window", sunken, hidden) + Settings{"InitialText "}},
      {"CountsEdit", settingsOf(*s.CountsEdit),
       look(425, 55, 30, 21, arial, "window", sunken, hidden) + Settings{"InitialText "}},
      {"ChanceEdit", settingsOf(*s.ChanceEdit),
       look(425, 105, 30, 21, arial, "window", sunken, hidden) + Settings{"InitialText "}},
      {"DownloadHub", settingsOf(*s.DownloadHub), {"OutCount 2"}},
      {"TitleSuffixReplace", settingsOf(*s.TitleSuffixReplace),
       replacer(cp1251("- Мобы и НПЦ, дроп, квесты, миссии  - база знаний Айон 2.5 (Aion)"), "")},
      {"StartButton", settingsOf(*s.StartButton),
       look(15, 335, 120, 20, sans, "rgb(130, 0, 0)", noEdge, shown) +
           Settings{"Caption " + cp1251("Запустить перебор"), "Data NULL"}},
      {"ItemReader", settingsOf(*s.ItemReader), {"Index NULL"}},
      {"ScanTimer", settingsOf(*s.ScanTimer), {"Interval 6000", "Enabled 0", "AutoStop 0", "QueueTicks 0"}},
      {"StartDoData", settingsOf(*s.StartDoData), noData()},
      {"StartHub", settingsOf(*s.StartHub), {"OutCount 3"}},
      {"CounterMath",
       settingsOf(*s.CounterMath),
       {"Operation 0", "Operand1 0", "Operand2 1", "ResultType 0", "Default -1"}},
      {"EndMessage", settingsOf(*s.EndMessage), message(0, cp1251("конец перебора"))},
      {"LinkList", settingsOf(*s.LinkList), {"Strings ", "FileName "}},
      {"OpenDialog", settingsOf(*s.OpenDialog), {"Title Open Dialog", "Filter *|*.*", "InitialDir .", "FileName "}},
      {"OpenButton", settingsOf(*s.OpenButton),
       look(145, 335, 90, 20, sans, "rgb(130, 0, 0)", noEdge, shown) +
           Settings{"Caption " + cp1251("Открыть базу"), "Data NULL"}},
      {"LinkPrefixReplace", settingsOf(*s.LinkPrefixReplace), replacer("/", prefix)},
      {"IntervalEdit", settingsOf(*s.IntervalEdit),
       look(310, 60, 50, 20, sans, "window", sunken, shown) + Settings{"InitialText 6000"}},
      // The texts of the credit and of the notice are the program's own.
      {"CreditLabel", settingsOf(*s.CreditLabel),
       look(255, 335, 127, 17, sans, "button face", noEdge, shown) +
           Settings{std::string("Caption ") + scheme::creditText}},
      {"NoticeMessage", settingsOf(*s.NoticeMessage), message(4, scheme::startUpNotice)},
      {"InfoMessage", settingsOf(*s.InfoMessage),
       message(4, cp1251("Парсер поддерживает ссылки стандарта:\r\n") + prefix + "216030")},
      {"InfoButton", settingsOf(*s.InfoButton),
       look(340, 30, 55, 20, sans, "button face", noEdge, shown) + Settings{"Caption INFO", "Data NULL"}},
      // The row and page guards.
      {"RowCheck", settingsOf(*s.RowCheck), {}},
      {"HeadClearDoData", settingsOf(*s.HeadClearDoData), noData()},
      {"CountsClearDoData", settingsOf(*s.CountsClearDoData), noData()},
      {"CellCheck", settingsOf(*s.CellCheck), {"CellCount 3"}},
      {"PageGuard", settingsOf(*s.PageGuard), {}},
  };
  // EXPECT lets the loop go on after a mismatch, so one run names each instance that differs.
  for (const Row& row : table) EXPECT_EQ(row.actual, row.expected) << row.instance;
}

TEST_F(SchemeWiring, EveryLinkGoesWhereItBelongsWithItsIndex) {
  auto& s = scheme;
  // The reporter is the scheme's own; it is found behind the one output of
  // the downloader that nothing else listens on.
  TSchemeReporter probe(nullptr, *s.ResultList, *s.TitleLabel, *s.MobIdEdit);
  // The probe serves only to obtain the Method value that a link to PageFinished has; it takes no
  // part in the scheme. The check has to be fatal, because the cast below is valid only if the
  // target really is a reporter, and the matching method is the evidence for that.
  ASSERT_EQ(s.Downloader->out.Finished.Method, linkTo<&TSchemeReporter::PageFinished>(probe).Method);
  // The scheme's own reporter, not the probe. Its address is what the wires to and from "Reporter"
  // are compared with.
  auto& reporter = *static_cast<TSchemeReporter*>(s.Downloader->out.Finished.Target);

  Points points;
  // The names given here must be the instance names used in the wires. An element left out of this
  // list loses the check that its other points are unlinked, while a wire that starts at it fails
  // as an unknown point.
  points.of("MainForm", *s.MainForm);
  points.of("ResultList", *s.ResultList);
  points.of("TitleFind", *s.TitleFind);
  points.of("TitleLabel", *s.TitleLabel);
  points.of("TitleMemory", *s.TitleMemory);
  points.of("TitleCase", *s.TitleCase);
  points.of("TitleDoData", *s.TitleDoData);
  points.of("TitleConvertor", *s.TitleConvertor);
  points.of("UrlEdit", *s.UrlEdit);
  points.of("Downloader", *s.Downloader);
  points.of("DropConvertor", *s.DropConvertor);
  // Out of DropBlockFind the block goes through DropMemory and DropCase to DropDoData, which reads
  // it back from the memory and sends it to RowFind. Only NextCase of DropCase has a wire, so what
  // leaves by Matched must end there.
  points.of("DropBlockFind", *s.DropBlockFind);
  points.of("DropMemory", *s.DropMemory);
  points.of("DropCase", *s.DropCase);
  points.of("DropDoData", *s.DropDoData);
  points.of("RowFind", *s.RowFind);
  // The order of the five outputs matters. Out1 and Out2 empty the item and count edits, so a row
  // that lacks one of these cells can't inherit the text of the row before. The chance is last
  // because a change of ChanceEdit sets off the check and formatting of the whole tuple, which
  // needs the other two edits filled.
  points.of("RowHub", *s.RowHub);
  points.of("ItemIdFind", *s.ItemIdFind);
  points.of("CountsFind", *s.CountsFind);
  points.of("ChanceFind", *s.ChanceFind);
  // Start of the item's path. With 216030 in MobIdEdit, a find of ;id=123" style=" becomes
  // (id=123" style=" here, then (216030=123" style=" in ItemMobReplace.
  points.of("ItemOpenReplace", *s.ItemOpenReplace);
  // Runs last in the item's path. Its pattern, with a comma after style, exists only once
  // ItemEqualsReplace has turned both equals signs into commas: (216030, 123" style, " then
  // becomes (216030, 123, and the tuple is open for the counts. In another order the pattern would
  // not be found.
  points.of("ItemStyleReplace", *s.ItemStyleReplace);
  // The counts lose their opening tags first. A cell of 2 - 5</span> then passes
  // CountsDashReplace, which gives 2,  5</span> with two spaces, and CountsTailReplace, which
  // gives 2,  5, with a comma ready for the chance.
  points.of("CountsHeadReplace", *s.CountsHeadReplace);
  points.of("CountsTailReplace", *s.CountsTailReplace);
  points.of("ChanceHeadReplace", *s.ChanceHeadReplace);
  // Must come before ChanceTailReplace, because its pattern ends in the same </span>. So 0.5
  // %</span> becomes 0.5), in one step; if the plain tag were replaced first, the percent sign
  // would stay in the row.
  points.of("ChancePercentReplace", *s.ChancePercentReplace);
  points.of("CountsDashReplace", *s.CountsDashReplace);
  points.of("MobIdEdit", *s.MobIdEdit);
  // Leaves the bare number of the page: the prefix followed by 216030 becomes 216030, which goes
  // into MobIdEdit and from there into each row's tuple.
  points.of("UrlPrefixReplace", *s.UrlPrefixReplace);
  // Closes the tuple for a chance without a percent sign. After ChancePercentReplace has done its
  // work no tag is left, and the text passes unchanged.
  points.of("ChanceTailReplace", *s.ChanceTailReplace);
  points.of("ItemMobReplace", *s.ItemMobReplace);
  points.of("ItemEqualsReplace", *s.ItemEqualsReplace);
  // A cell holding only a dash arrives here as " - )," and leaves as "0.001),", with the text of
  // DefaultChanceEdit in place of the dash. The replacement is read through a link, so the user
  // can change it in the window.
  points.of("ChanceDashReplace", *s.ChanceDashReplace);
  points.of("DefaultChanceEdit", *s.DefaultChanceEdit);
  // Out1 stores the page number and Out2 starts the download. Out3 exists but has no wire, so it
  // is required to be unlinked.
  points.of("UrlHub", *s.UrlHub);
  // The mask prints the second parameter, yet Param2 has no wire and must stay unlinked: the
  // kilobytes come with the event from ProgressKbMath.
  points.of("TrafficFormat", *s.TrafficFormat);
  points.of("EndKbMemory", *s.EndKbMemory);
  // Operand1 and Operand2 have no wires. The byte count comes with the downloader's Progress
  // event, and the other operand stays at the 1024 of the settings table.
  points.of("ProgressKbMath", *s.ProgressKbMath);
  points.of("TrafficLabel", *s.TrafficLabel);
  // Joins the three edits without separators, since the commas and brackets are already in the
  // cells. The cells of the examples above give (216030, 123, 2,  5, 0.5), as one row. Its result
  // passes RowCheck before it may reach ResultList.
  points.of("RowFormat", *s.RowFormat);
  points.of("TupleHeadEdit", *s.TupleHeadEdit);
  points.of("CountsEdit", *s.CountsEdit);
  points.of("ChanceEdit", *s.ChanceEdit);
  points.of("DownloadHub", *s.DownloadHub);
  points.of("TitleSuffixReplace", *s.TitleSuffixReplace);
  points.of("StartButton", *s.StartButton);
  // Index has neither a value nor a wire, so the position to read has to come with the event from
  // CounterMath. The lines themselves are read from LinkList through the Array point.
  points.of("ItemReader", *s.ItemReader);
  // A tick runs through CounterMath, ItemReader and LinkPrefixReplace into UrlEdit, whose change
  // opens the page. Busy reads the downloader's state, which is what makes a tick wait while a
  // page is still loading.
  points.of("ScanTimer", *s.ScanTimer);
  points.of("StartDoData", *s.StartDoData);
  // Out3 starts the timer, after Out1 has reset the counter and Out2 has set AutoStop, so the
  // first tick finds both ready. The number of lines in LinkList enters through the Data point of
  // StartDoData.
  points.of("StartHub", *s.StartHub);
  // Operand1 is linked to the element's own Value, so each tick works on the result of the tick
  // before. That is why a new scan has to reset it first.
  points.of("CounterMath", *s.CounterMath);
  points.of("EndMessage", *s.EndMessage);
  // Three of its points are reached with an index other than 0: Count with 1, Array with 2 and
  // Load with 4. These are the rows where the index check below matters.
  points.of("LinkList", *s.LinkList);
  points.of("OpenDialog", *s.OpenDialog);
  points.of("OpenButton", *s.OpenButton);
  // The reverse of UrlPrefixReplace: a line /216030 becomes the prefix followed by 216030. Setting
  // that text in UrlEdit fires the same chain as typing an address there.
  points.of("LinkPrefixReplace", *s.LinkPrefixReplace);
  // Its initial text, 6000, equals the interval in the timer's settings, so the window shows the
  // value in force before anything is edited. After that each change goes to SetInterval.
  points.of("IntervalEdit", *s.IntervalEdit);
  points.of("CreditLabel", *s.CreditLabel);
  points.of("NoticeMessage", *s.NoticeMessage);
  points.of("InfoMessage", *s.InfoMessage);
  points.of("InfoButton", *s.InfoButton);
  points.of("RowCheck", *s.RowCheck);
  points.of("HeadClearDoData", *s.HeadClearDoData);
  points.of("CountsClearDoData", *s.CountsClearDoData);
  points.of("CellCheck", *s.CellCheck);
  points.of("PageGuard", *s.PageGuard);
  // Added like any other element, under the name the wires use, so its data points are checked in
  // both directions too.
  points.of("Reporter", reporter);

  // For an output, from is where the event leaves and to is the method it runs. For a data input
  // it is the other way round: the value is read from the target, as when Downloader.Url fetches
  // the text of UrlEdit. Many points may share a target, but a point holds one link, and the
  // search below takes the first row with its name, so a second row for the same point would not
  // be compared.
  const std::vector<Wire> wires = {
      // The window.
      wire<&THIMessage::Show>("MainForm.Started", *s.NoticeMessage, "NoticeMessage.Show"),
      wire<&THIMessage::Show>("InfoButton.Clicked", *s.InfoMessage, "InfoMessage.Show"),
      // The page chain: the address stage.
      wire<&THIHub::Fire>("UrlEdit.Changed", *s.UrlHub, "UrlHub.Fire"),
      wire<&THIReplace::Replace>("UrlHub.Out1", *s.UrlPrefixReplace, "UrlPrefixReplace.Replace"),
      wire<&THIEdit::SetText>("UrlPrefixReplace.Result", *s.MobIdEdit, "MobIdEdit.SetText"),
      wire<&THIHTTP_Get::Download>("UrlHub.Out2", *s.Downloader, "Downloader.Download"),
      wire<&THIEdit::Text>("Downloader.Url", *s.UrlEdit, "UrlEdit.Text"),
      // The page, unless it is too big for memory: the drop table first,
      // then the title.
      wire<&THIPageGuard::Process>("Downloader.Downloaded", *s.PageGuard, "PageGuard.Process"),
      wire<&THIHub::Fire>("PageGuard.Processed", *s.DownloadHub, "DownloadHub.Fire"),
      wire<&THIConvertor::Convert>("DownloadHub.Out1", *s.DropConvertor, "DropConvertor.Convert"),
      wire<&THIConvertor::Convert>("DownloadHub.Out2", *s.TitleConvertor, "TitleConvertor.Convert"),
      // The drop table and its rows.
      wire<&THIBlockFind::Search>("DropConvertor.Result", *s.DropBlockFind, "DropBlockFind.Search"),
      wire<&THIMemory::Store>("DropBlockFind.Found", *s.DropMemory, "DropMemory.Store"),
      wire<&THICase::Compare>("DropMemory.Stored", *s.DropCase, "DropCase.Compare"),
      wire<&THIDoData::Emit>("DropCase.NextCase", *s.DropDoData, "DropDoData.Emit"),
      wire<&THIMemory::Value>("DropDoData.Data", *s.DropMemory, "DropMemory.Value"),
      wire<&THIBlockFind::Search>("DropDoData.Emitted", *s.RowFind, "RowFind.Search"),
      wire<&THIHub::Fire>("RowFind.Found", *s.RowHub, "RowHub.Fire"),
      // Each row first empties the holders of its item and its counts.
      wire<&THIDoData::Emit>("RowHub.Out1", *s.HeadClearDoData, "HeadClearDoData.Emit"),
      wire<&THIEdit::SetText>("HeadClearDoData.Emitted", *s.TupleHeadEdit, "TupleHeadEdit.SetText"),
      wire<&THIDoData::Emit>("RowHub.Out2", *s.CountsClearDoData, "CountsClearDoData.Emit"),
      wire<&THIEdit::SetText>("CountsClearDoData.Emitted", *s.CountsEdit, "CountsEdit.SetText"),
      wire<&THIBlockFind::Search>("RowHub.Out3", *s.ItemIdFind, "ItemIdFind.Search"),
      wire<&THIBlockFind::Search>("RowHub.Out4", *s.CountsFind, "CountsFind.Search"),
      wire<&THIBlockFind::Search>("RowHub.Out5", *s.ChanceFind, "ChanceFind.Search"),
      // The item id.
      wire<&THIReplace::Replace>("ItemIdFind.Found", *s.ItemOpenReplace, "ItemOpenReplace.Replace"),
      wire<&THIReplace::Replace>("ItemOpenReplace.Result", *s.ItemMobReplace, "ItemMobReplace.Replace"),
      wire<&THIEdit::Text>("ItemMobReplace.Replacement", *s.MobIdEdit, "MobIdEdit.Text"),
      wire<&THIReplace::Replace>("ItemMobReplace.Result", *s.ItemEqualsReplace, "ItemEqualsReplace.Replace"),
      wire<&THIReplace::Replace>("ItemEqualsReplace.Result", *s.ItemStyleReplace, "ItemStyleReplace.Replace"),
      wire<&THIEdit::SetText>("ItemStyleReplace.Result", *s.TupleHeadEdit, "TupleHeadEdit.SetText"),
      // The counts.
      wire<&THIReplace::Replace>("CountsFind.Found", *s.CountsHeadReplace, "CountsHeadReplace.Replace"),
      wire<&THIReplace::Replace>("CountsHeadReplace.Result", *s.CountsDashReplace, "CountsDashReplace.Replace"),
      wire<&THIReplace::Replace>("CountsDashReplace.Result", *s.CountsTailReplace, "CountsTailReplace.Replace"),
      wire<&THIEdit::SetText>("CountsTailReplace.Result", *s.CountsEdit, "CountsEdit.SetText"),
      // The chance.
      wire<&THIReplace::Replace>("ChanceFind.Found", *s.ChanceHeadReplace, "ChanceHeadReplace.Replace"),
      wire<&THIReplace::Replace>("ChanceHeadReplace.Result", *s.ChancePercentReplace, "ChancePercentReplace.Replace"),
      wire<&THIReplace::Replace>("ChancePercentReplace.Result", *s.ChanceTailReplace, "ChanceTailReplace.Replace"),
      wire<&THIReplace::Replace>("ChanceTailReplace.Result", *s.ChanceDashReplace, "ChanceDashReplace.Replace"),
      wire<&THIEdit::Text>("ChanceDashReplace.Replacement", *s.DefaultChanceEdit, "DefaultChanceEdit.Text"),
      wire<&THIEdit::SetText>("ChanceDashReplace.Result", *s.ChanceEdit, "ChanceEdit.SetText"),
      // The tuple: cells that would grow in the formatter are held back
      // before it, the formatted row goes through the row check into the list.
      wire<&THICellCheck::Check>("ChanceEdit.Changed", *s.CellCheck, "CellCheck.Check"),
      wire<&THIEdit::Text>("CellCheck.Cell1", *s.TupleHeadEdit, "TupleHeadEdit.Text"),
      wire<&THIEdit::Text>("CellCheck.Cell2", *s.CountsEdit, "CountsEdit.Text"),
      wire<&THIEdit::Text>("CellCheck.Cell3", *s.ChanceEdit, "ChanceEdit.Text"),
      wire<&THIFormatStr::Format>("CellCheck.Passed", *s.RowFormat, "RowFormat.Format"),
      wire<&THIRowCheck::Refuse>("CellCheck.Refused", *s.RowCheck, "RowCheck.Refuse"),
      wire<&THIEdit::Text>("RowFormat.Param1", *s.TupleHeadEdit, "TupleHeadEdit.Text"),
      wire<&THIEdit::Text>("RowFormat.Param2", *s.CountsEdit, "CountsEdit.Text"),
      wire<&THIEdit::Text>("RowFormat.Param3", *s.ChanceEdit, "ChanceEdit.Text"),
      wire<&THIRowCheck::Check>("RowFormat.Result", *s.RowCheck, "RowCheck.Check"),
      wire<&THIListBox::Add>("RowCheck.Passed", *s.ResultList, "ResultList.Add"),
      // The title.
      wire<&THIBlockFind::Search>("TitleConvertor.Result", *s.TitleFind, "TitleFind.Search"),
      wire<&THIMemory::Store>("TitleFind.Found", *s.TitleMemory, "TitleMemory.Store"),
      wire<&THICase::Compare>("TitleMemory.Stored", *s.TitleCase, "TitleCase.Compare"),
      wire<&THIDoData::Emit>("TitleCase.NextCase", *s.TitleDoData, "TitleDoData.Emit"),
      wire<&THIMemory::Value>("TitleDoData.Data", *s.TitleMemory, "TitleMemory.Value"),
      wire<&THIReplace::Replace>("TitleDoData.Emitted", *s.TitleSuffixReplace, "TitleSuffixReplace.Replace"),
      wire<&THILabel::SetText>("TitleSuffixReplace.Result", *s.TitleLabel, "TitleLabel.SetText"),
      // The scan loop.
      wire<&THIDoData::Emit>("StartButton.Clicked", *s.StartDoData, "StartDoData.Emit"),
      wire<&THIReplace::Replace>("ItemReader.ItemRead", *s.LinkPrefixReplace, "LinkPrefixReplace.Replace"),
      wire<&THIStrList::Array>("ItemReader.Array", *s.LinkList, "LinkList.Array", 2),
      wire<&THIMath::Calculate>("ScanTimer.Ticked", *s.CounterMath, "CounterMath.Calculate"),
      wire<&THIMessage::Show>("ScanTimer.AutoStopped", *s.EndMessage, "EndMessage.Show"),
      wire<&THIHub::Fire>("StartDoData.Emitted", *s.StartHub, "StartHub.Fire"),
      wire<&THIStrList::Count>("StartDoData.Data", *s.LinkList, "LinkList.Count", 1),
      wire<&THIMath::Reset>("StartHub.Out1", *s.CounterMath, "CounterMath.Reset", 1),
      wire<&THITimer::SetAutoStop>("StartHub.Out2", *s.ScanTimer, "ScanTimer.SetAutoStop", 2),
      wire<&THITimer::Start>("StartHub.Out3", *s.ScanTimer, "ScanTimer.Start"),
      wire<&THIArrayRW::Read>("CounterMath.Result", *s.ItemReader, "ItemReader.Read"),
      wire<&THIMath::Value>("CounterMath.Operand1", *s.CounterMath, "CounterMath.Value"),
      wire<&THIStrList::Load>("OpenDialog.Chosen", *s.LinkList, "LinkList.Load", 4),
      wire<&THIODialog::Execute>("OpenButton.Clicked", *s.OpenDialog, "OpenDialog.Execute"),
      wire<&THIEdit::SetText>("LinkPrefixReplace.Result", *s.UrlEdit, "UrlEdit.SetText"),
      wire<&THITimer::SetInterval>("IntervalEdit.Changed", *s.ScanTimer, "ScanTimer.SetInterval", 3),
      // A tick waits while a page is on its way.
      wire<&THIHTTP_Get::Busy>("ScanTimer.Busy", *s.Downloader, "Downloader.Busy"),
      // The traffic meter.
      wire<&THIMath::Calculate>("Downloader.Progress", *s.ProgressKbMath, "ProgressKbMath.Calculate"),
      wire<&THILabel::SetText>("TrafficFormat.Result", *s.TrafficLabel, "TrafficLabel.SetText"),
      wire<&THIMemory::Value>("TrafficFormat.Param1", *s.EndKbMemory, "EndKbMemory.Value"),
      wire<&THIFormatStr::Format>("ProgressKbMath.Result", *s.TrafficFormat, "TrafficFormat.Format"),
      // The reporter, on outputs nothing else listens on.
      wire<&TSchemeReporter::PageFinished>("Downloader.Finished", reporter, "Reporter.PageFinished"),
      wire<&TSchemeReporter::RowRefused>("RowCheck.Refused", reporter, "Reporter.RowRefused"),
      wire<&TSchemeReporter::PageTooBig>("PageGuard.Failed", reporter, "Reporter.PageTooBig"),
      wire<&TSchemeReporter::EndNoticeAnswered>("EndMessage.Answered", reporter, "Reporter.EndNoticeAnswered"),
      wire<&THIHTTP_Get::Busy>("Reporter.Busy", *s.Downloader, "Downloader.Busy"),
      wire<&THIHTTP_Get::Status>("Reporter.Status", *s.Downloader, "Downloader.Status"),
      wire<&THIHTTP_Get::Reason>("Reporter.Reason", *s.Downloader, "Downloader.Reason"),
      wire<&THIHTTP_Get::ReasonText>("Reporter.ReasonText", *s.Downloader, "Downloader.ReasonText"),
      wire<&THIHTTP_Get::RetryAfter>("Reporter.RetryAfter", *s.Downloader, "Downloader.RetryAfter"),
  };

  // Goes from the real links to the design, so that a link nobody designed is found as well as a
  // wrong one.
  for (const auto& [name, link] : points.links) {
    auto designed = std::find_if(wires.begin(), wires.end(), [&](const Wire& w) { return w.from == name; });
    if (designed == wires.end()) {
      EXPECT_FALSE(link->linked()) << name << " is linked to " << points.nameOf(link->Target);
      // Without this the lines below would read through the end iterator, as there is no row to
      // compare with.
      continue;
    }
    // Target, method and index are compared separately so the message says which one is off. The
    // target alone isn't enough: MobIdEdit, for one, is reached both by SetText, to store the
    // number, and by Text, to read it.
    EXPECT_EQ(link->Target, designed->link.Target)
        << name << " goes to " << points.nameOf(link->Target) << ", not to " << designed->to;
    EXPECT_EQ(link->Method, designed->link.Method) << name << " reaches another point than " << designed->to;
    // The index is part of the design even where it is 0: a link to the right method with another
    // index fails here.
    EXPECT_EQ(link->Index, designed->link.Index) << name << " to " << designed->to;
  }
  // The opposite direction. The loop above never looks at a row whose from matches no point, so a
  // misspelled name, or an output such as "UrlHub.Out4" on a hub with three, would otherwise go
  // unnoticed.
  for (const Wire& w : wires) {
    bool known =
        std::any_of(points.links.begin(), points.links.end(), [&](const auto& p) { return p.first == w.from; });
    EXPECT_TRUE(known) << "no point " << w.from;
  }
}

}  // namespace
