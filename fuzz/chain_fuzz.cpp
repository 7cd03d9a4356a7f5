// Arbitrary pages through the whole scheme: the input is the body the
// downloader receives for the address put into UrlEdit, on the headless
// window layer and an Internet layer that hands the page out in reads of at
// most 1,025 bytes. A crash, a page that never finishes, a page not read
// whole, a lost header line, or a list line that is not a tuple of five
// numbers is a finding: the list is meant to become SQL, and its lines come
// from remote text.
//
// Each input gets a scheme of its own, so a finding replays alone.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "demo/DemoPages.h"
#include "fuzz/support/PageInternet.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scheme/SchemeSettings.h"
#include "scheme/SchemeTexts.h"
#include "scheme/hiMainForm_1FEA490.h"

namespace {

constexpr std::string_view npcId = "253653";
// Long enough for the largest input under a sanitizer; a page that takes
// longer hangs.
constexpr auto pageTimeout = std::chrono::seconds(20);
constexpr int tupleValueCount = 5;

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "chain_fuzz: %s: \"", what);
  for (unsigned char c : text) {
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\')
      std::fputc(c, stderr);
    else
      std::fprintf(stderr, "\\x%02x", c);
  }
  std::fprintf(stderr, "\"\n");
  std::abort();
}

bool isDigitAt(std::string_view text, size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; }

size_t skipDigits(std::string_view text, size_t i) {
  while (isDigitAt(text, i)) ++i;
  return i;
}

size_t skipBlanks(std::string_view text, size_t i) {
  while (i < text.size() && text[i] == ' ') ++i;
  return i;
}

// From i: blanks, an SQL numeric literal of at most 20 characters (an
// optional sign, digits with an optional "." and digits, or "." and digits,
// an optional exponent), blanks. Answers where the value ends, or npos when
// there is no such value at i.
size_t skipNumberValue(std::string_view text, size_t i) {
  constexpr size_t longestLiteral = 20;
  i = skipBlanks(text, i);
  const size_t begin = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const size_t whole = i;
  i = skipDigits(text, i);
  bool digits = i > whole;
  if (i < text.size() && text[i] == '.') {
    if (!isDigitAt(text, i + 1)) return std::string_view::npos;
    i = skipDigits(text, i + 1);
    digits = true;
  }
  if (!digits) return std::string_view::npos;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t exponent = i + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    if (!isDigitAt(text, exponent)) return std::string_view::npos;
    i = skipDigits(text, exponent);
  }
  if (i - begin > longestLiteral) return std::string_view::npos;
  return skipBlanks(text, i);
}

// The one shape a list line may have: "(" five comma-separated numbers "),".
// Read in a single pass from left to right.
bool isFiveNumberTuple(std::string_view line) {
  if (line.size() < 3 || line.front() != '(' || !line.ends_with("),")) return false;
  std::string_view values = line.substr(1, line.size() - 3);
  size_t i = 0;
  for (int value = 0; value < tupleValueCount; ++value) {
    if (value > 0) {
      if (i >= values.size() || values[i] != ',') return false;
      ++i;
    }
    i = skipNumberValue(values, i);
    if (i == std::string_view::npos) return false;
  }
  return i == values.size();
}

// One scheme, started as the program starts it, with the page of every
// address set to what the rig is given.
class ChainRig {
 public:
  ChainRig() {
    scheme_ = std::make_unique<TClassMainForm_1FEA490>(platform_, internet_);
    scheme_->MainForm->Start();
  }
  ~ChainRig() {
    goInert();
    scheme_.reset();
  }
  ChainRig(const ChainRig&) = delete;
  ChainRig& operator=(const ChainRig&) = delete;

  // Puts the address into UrlEdit, as a tick does, and waits until the page
  // has gone through the chain. Answers the lines the list gained.
  std::vector<std::string> harvest(std::string_view page) {
    internet_.setPage(page);
    TData address = dtString(npcPagePrefix(defaultSiteHost()) + std::string(npcId));
    callEvent(linkTo<&THIEdit::SetText>(*scheme_->UrlEdit), address);
    if (!platform_.waitUntil([this] { return !busy(); }, pageTimeout)) fail("the page never finished", page);
    if (internet_.bytesHandedOut() != page.size()) fail("the page was not read whole", page);

    std::vector<std::string> lines = scheme_->ResultList->lines();
    if (lines.empty() || lines.front() != scheme::sqlHeader) fail("the list lost its header", page);
    lines.erase(lines.begin());
    return lines;
  }

 private:
  bool busy() {
    TData busy;
    scheme_->Downloader->Busy(busy, 0);
    return toInteger(busy) != 0;
  }

  platform::HeadlessPlatform platform_{platform::HeadlessPlatform::Clock::Manual};
  fuzzsupport::PageInternet internet_;
  std::unique_ptr<TClassMainForm_1FEA490> scheme_;
};

// A rig that yields nothing for a page of the site's own markup would pass
// every input without looking at it.
void checkTheRigHarvests() {
  demo::NpcPage page = demo::npcPageFor(npcId);
  ChainRig rig;
  if (rig.harvest(demo::renderNpcPage(page)) != demo::expectedTuples(page, "0.001")) {
    std::fprintf(stderr, "chain_fuzz: the worked example does not give its tuples\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  checkTheRigHarvests();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view page(reinterpret_cast<const char*>(data), size);
  ChainRig rig;
  for (const std::string& line : rig.harvest(page)) {
    if (!isFiveNumberTuple(line)) fail("a list line is not a tuple of five numbers", line);
  }
  return 0;
}
