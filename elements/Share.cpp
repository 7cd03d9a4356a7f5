/*
 * Moves values between elements: builds records, fires them into outputs, pulls them through
 * linked inputs and converts them between text, integer and real. An input point typically calls
 * the read functions, which try the linked input first, then a default, then the incoming record;
 * a value taken from that record is consumed, so the next read meets the next value of the chain.
 * The state kept between calls is the live flag, without which pulls and event calls do nothing,
 * and the list of start handlers, which one run empties.
 */
#include "elements/Share.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace {

// Indexed by tag, so the order must match TDataKind: tag 10 gives "Stream".
constexpr std::array<std::string_view, dataKindCount> kindNames = {
    "NULL", "Integer", "String",  "Data", "Combo",  "StrList", "Icon", "Real", "Color",  "Script", "Stream", "Bitmap",
    "Wave", "Array",   "ComboEx", "Font", "Matrix", "Jpeg",    "Menu", "Code", "Object", "Type",   "Break"};

struct StartHandler {
  TStartRoutine routine;
  void* element;
};
std::vector<StartHandler> startHandlers;

// Pulls a linked input into pulled, a fresh NULL record; answers false when
// the input is unlinked or the source answered Break, so that the rule falls
// through. The rules make that record only for a linked input: most inputs
// of the chain are unlinked.
bool pullUnlessBreak(const TLink& input, TData& pulled) {
  if (!input.linked()) return false;
  pullData(input, pulled);
  // While the routines are inert the record stays NULL, which is not Break: a linked input then
  // still settles the read, as an empty or zero value, and the default is not used.
  return pulled.kind() != data_break;
}

}  // namespace

// A tag that still carries the deferred mark is 128 or more and gives the empty name.
std::string_view dataKindName(uint8_t tag) { return tag < kindNames.size() ? kindNames[tag] : std::string_view{}; }

TData dtNull() { return TData{}; }

TData dtInteger(int32_t value) {
  TData d;
  d.Tag = data_int;
  d.IntValue = value;
  return d;
}

TData dtString(TText value) {
  TData d;
  d.Tag = data_str;
  d.StrValue = std::move(value);
  return d;
}

TData dtReal(double value) {
  TData d;
  d.Tag = data_real;
  d.RealValue = value;
  return d;
}

TData dtStream(TStream* stream) {
  TData d;
  d.Tag = data_stream;
  d.StreamValue = stream;
  return d;
}

TData dtArray(TArrayAccess* array) {
  TData d;
  d.Tag = data_array;
  d.ArrayValue = array;
  return d;
}

TData dtBreak() {
  TData d;
  d.Tag = data_break;
  return d;
}

// Adding 36, half of 72, rounds to the nearest pixel, since the division truncates toward zero: 8
// points at 96 dpi give 804 / -72 = -11.
int fontHeight(int points, int dpi) { return (points * dpi + 36) / -72; }

// ---- Event call and data pull ----------------------------------------------

bool share_detail::routinesLive = false;

void pullData(const TLink& link, TData& data) {
  if (share_detail::routinesLive && link.linked()) link.Method(link.Target, data, link.Index);
}

void goLive() { share_detail::routinesLive = true; }
void goInert() { share_detail::routinesLive = false; }
bool isLive() { return share_detail::routinesLive; }

void deferValue(TData& data, const TLink& output, TData value) {
  // The value travels on alone: a chain it came with is cut off here.
  value.Next = nullptr;
  // The record is replaced before defer, because the assignment overwrites the mark and the
  // follow-on output that defer sets.
  data = std::move(value);
  defer(data, output);
}

// An unlinked output fires into nothing: no record is made for it.
void fireCopy(const TLink& output, const TData& value) {
  if (!output.linked()) return;
  // The receivers may consume or rewrite the record, so they get a copy and the caller's value
  // stays as it was.
  TData d = value;
  callEvent(output, d);
}

void fireNull(const TLink& output) { fireCopy(output, dtNull()); }
void fireInteger(const TLink& output, int32_t value) { fireCopy(output, dtInteger(value)); }
void fireReal(const TLink& output, double value) { fireCopy(output, dtReal(value)); }
void fireString(const TLink& output, TText&& value) {
  if (!output.linked()) return;
  TData d = dtString(std::move(value));
  callEvent(output, d);
}
void fireStream(const TLink& output, TStream* stream) { fireCopy(output, dtStream(stream)); }

// ---- Start handlers -------------------------------------------------------

void addStartHandler(TStartRoutine routine, void* element) { startHandlers.push_back({routine, element}); }

void removeStartHandlers(void* element) {
  std::erase_if(startHandlers, [element](const StartHandler& h) { return h.element == element; });
}

void runStartHandlers() {
  std::vector<StartHandler> handlers;
  // The list is emptied before the handlers run, so one that registers another does not disturb
  // the loop; the newcomer waits for the next run.
  handlers.swap(startHandlers);
  for (const StartHandler& h : handlers) h.routine(h.element);
}

// ---- Read rules -----------------------------------------------------------

// Out of the way of the usual case, so that consume stays small enough to
// be inlined where it is called.
void share_detail::takeNextOfChain(TData& incoming) {
  // Copied out first: the next record is owned through incoming.Next, which the assignment
  // replaces, and other copies of the chain may share it.
  TData next = *incoming.Next;
  incoming = std::move(next);
}

namespace {

// The value as text, moving a String out, into text: the callers throw the
// value away next, and a String, the usual case, moves straight into the
// caller's result. Inlined: the string rule runs it a dozen times a row.
[[gnu::always_inline]] inline void moveText(TData& value, TText& text) {
  if (value.kind() == data_str)
    text = std::move(value.StrValue);
  else
    text = toText(value);
}

TText takeText(TData& value) {
  TText text;
  moveText(value, text);
  return text;
}

// Steps 3 and 4 of the string rule, into text, which is empty.
[[gnu::always_inline]] inline void takeIncomingText(TData& incoming, TText& text) {
  // A NULL is not consumed, so values chained behind it stay where they are.
  if (incoming.isNull()) return;
  moveText(incoming, text);
  consume(incoming);
}

}  // namespace

// An empty default counts as none. When the pull or the default supplies the text, the incoming
// value is left untouched for a later read.
TText readString(TData& incoming, const TLink& input, const TText& fallback) {
  if (input.linked()) {
    TData pulled;
    if (pullUnlessBreak(input, pulled)) return takeText(pulled);
  }
  if (!fallback.empty()) return fallback;
  TText text;
  takeIncomingText(incoming, text);
  return text;
}

TText readString(TData& incoming, const TLink& input) {
  TText text;
  if (input.linked()) {
    TData pulled;
    if (pullUnlessBreak(input, pulled)) {
      moveText(pulled, text);
      return text;
    }
  }
  takeIncomingText(incoming, text);
  return text;
}

int32_t readInteger(TData& incoming, const TLink& input, int32_t fallback) {
  if (input.linked()) {
    TData pulled;
    if (pullUnlessBreak(input, pulled)) return toInteger(pulled);
  }
  // Zero means no default, so a default of 0 lets the incoming value through.
  if (fallback != 0) return fallback;
  if (incoming.isNull()) return 0;
  int32_t value = toInteger(incoming);
  consume(incoming);
  return value;
}

double readReal(TData& incoming, const TLink& input, double fallback) {
  if (input.linked()) {
    TData pulled;
    if (pullUnlessBreak(input, pulled)) return toReal(pulled);
  }
  if (fallback != 0.0) return fallback;
  if (incoming.isNull()) return 0.0;
  double value = toReal(incoming);
  consume(incoming);
  return value;
}

TData readValue(TData& incoming, const TLink& input, const TData* fallback) {
  if (input.linked()) {
    TData pulled;
    if (pullUnlessBreak(input, pulled)) {
      pulled.Next = nullptr;
      return pulled;
    }
  }
  if (fallback && !fallback->isNull()) return *fallback;
  // The incoming value is consumed: its fields move out rather than copy.
  std::shared_ptr<const TData> next = std::move(incoming.Next);
  // The chain was taken out beforehand, so value leaves without it; it is put back so that consume
  // can step to the next record.
  TData value = std::move(incoming);
  incoming.Next = std::move(next);
  consume(incoming);
  return value;
}

TStream* readStream(TData& incoming, const TLink& input, TStream* fallback) {
  if (input.linked()) {
    TData pulled;
    // A linked input that answers another kind gives null and ends the read there; just Break, or
    // no link, leads on to the default.
    if (pullUnlessBreak(input, pulled)) return pulled.kind() == data_stream ? pulled.StreamValue : nullptr;
  }
  if (fallback) return fallback;
  // An incoming value of another kind is not consumed and stays for the reads that follow.
  if (incoming.kind() != data_stream) return nullptr;
  TStream* stream = incoming.StreamValue;
  consume(incoming);
  return stream;
}

TArrayAccess* readArray(const TLink& input) {
  if (!input.linked()) return nullptr;
  TData pulled;
  pullData(input, pulled);
  return pulled.kind() == data_array ? pulled.ArrayValue : nullptr;
}

int32_t readLinkInteger(const TLink& input) {
  TData pulled;
  pullData(input, pulled);
  // Without a link the record stays NULL and converts to 0, as a Break does.
  return toInteger(pulled);
}

void TTextReads::dropKept() {
  for (Read* read = reads_; read != end_; ++read)
    if (read->holdsText) std::destroy_at(&read->kept());
}

void TTextReads::readByTheRule(Read& next, TData& incoming, const TLink& input) {
  // read has already moved end_ past this entry, so the destructor would visit it and must not
  // destroy a text that was not made.
  next.holdsText = false;  // until it is kept: the pull may throw
  // The pull may run anything, a change of a text lent before included.
  // A copy of a text shares its bytes: a long one is not copied again.
  for (Read* before = reads_; before != &next; ++before)
    if (!before->holdsText) keep(*before, *before->text);
  keep(next, readString(incoming, input));
}

void TTextReads::keep(Read& read, TText text) {
  new (read.storage) TText(std::move(text));
  // Set after the construction, as dropKept destroys whatever is marked; keptAny_ makes the
  // destructor call dropKept at all.
  read.holdsText = true;
  keptAny_ = true;
  read.text = &read.kept();
}

// ---- Conversions ----------------------------------------------------------

TText toText(const TData& value) {
  switch (value.kind()) {
    case data_int:
      return std::to_string(value.IntValue);
    case data_str:
      return value.StrValue;
    case data_real:
      return realToText(value.RealValue);
    default:
      return {};
  }
}

int32_t toInteger(const TData& value) {
  switch (value.kind()) {
    case data_int:
      return value.IntValue;
    case data_str:
      return textToInteger(value.StrValue);
    case data_real:
      return roundToInteger(value.RealValue);
    default:
      return 0;
  }
}

double toReal(const TData& value) {
  switch (value.kind()) {
    case data_int:
      return value.IntValue;
    case data_str:
      return textToReal(value.StrValue);
    case data_real:
      return value.RealValue;
    default:
      return 0.0;
  }
}

int32_t toIndex(const TData& value) {
  switch (value.kind()) {
    case data_int:
      return value.IntValue;
    case data_real:
      return roundToInteger(value.RealValue);
    case data_str: {
      std::string_view text = value.StrValue;
      int32_t index = textToInteger(text);
      // Tells a real zero from text without a number: "0" gives 0, while "abc" and "-0" give -1.
      // "12ab" gives 12.
      if (text.empty() || (index == 0 && text[0] != '0')) return -1;
      return index;
    }
    default:
      return -1;
  }
}

int32_t textToInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Unsigned, so that long numbers wrap with defined behaviour: "4294967297" gives 1. Reading
  // stops at the first character that is no digit, and a leading space gives 0.
  uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<uint32_t>(text[i] - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

// Characters other than digits, points and E are skipped, not treated as the end: "1 234.5"
// collects the digits 12345 with exponent -1 and gives 1234.5. A minus counts only in first place
// or right after the E.
double textToReal(std::string_view text) {
  if (text.empty()) return 0.0;
  bool negative = text[0] == '-';
  std::string digits;
  int64_t exponent = 0;
  bool seenPoint = false;
  for (size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      // Leading zeros are dropped but still move the exponent after the point: "0.05" becomes 5
      // with exponent -2. The range check below relies on the first digit not being zero.
      if (!(digits.empty() && c == '0')) digits += c;
      if (seenPoint) --exponent;
    } else if (c == '.') {
      if (seenPoint) break;
      seenPoint = true;
    } else if (c == 'E' || c == 'e') {
      exponent += textToInteger(text.substr(i + 1));
      break;
    }
  }
  if (digits.empty()) return 0.0;
  // One correctly rounded conversion of digits x 10^exponent, whatever the locale.
  std::string number = digits + "e" + std::to_string(exponent);
  double value = 0.0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  (void)end;
  // from_chars leaves value unchanged here, so the size is judged from the place of the first
  // digit: "1e400" gives 1 + 400 > 0, an overflow to infinity, and "1e-400" gives -399, an
  // underflow to zero.
  if (error == std::errc::result_out_of_range) {
    value = static_cast<int64_t>(digits.size()) + exponent > 0 ? HUGE_VAL : 0.0;
  }
  return negative ? -value : value;
}

std::string realToText(double value) {
  // Catches negative zero too, which would otherwise get a minus sign.
  if (value == 0.0) return "0";
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  // 15 significant digits, rounded ties-to-even from the exact binary value.
  char buffer[64];
  // One digit before the point and 14 after it make the 15, so 0.1 + 0.2 comes out as "0.3" once
  // the trailing zeros are cut.
  auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 14);
  std::string_view scientific(buffer, static_cast<size_t>(result.ptr - buffer));
  size_t e = scientific.find('e');
  std::string digits;
  digits += scientific[0];
  digits.append(scientific.substr(2, e - 2));
  int exponent = 0;
  // from_chars does not accept a plus sign, so it is stepped over; a minus is left for it to read.
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'), scientific.data() + scientific.size(),
                  exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string text = value < 0 ? "-" : "";
  // The number of digits before the point decides the layout, and no exponent is written: 0.05 has
  // -1 and gets one extra zero after "0.", 1500 has 4 for the digits "15" and gets two zeros
  // appended, 1234.5 has 4 of 5 and is split.
  int integerDigits = exponent + 1;
  int count = static_cast<int>(digits.size());
  if (integerDigits <= 0) {
    text += "0.";
    text.append(static_cast<size_t>(-integerDigits), '0');
    text += digits;
  } else if (integerDigits >= count) {
    text += digits;
    text.append(static_cast<size_t>(integerDigits - count), '0');
  } else {
    text.append(digits, 0, static_cast<size_t>(integerDigits));
    text += '.';
    text.append(digits, static_cast<size_t>(integerDigits));
  }
  return text;
}

int32_t roundToInteger(double value) {
  if (!std::isfinite(value)) return 0;
  // Ties go to even in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
  double rounded = std::nearbyint(value);
  // The remainder by 2^32 fits 64 bits whatever the size of value, which keeps the casts defined:
  // 4294967301 gives 5, and 3000000000 wraps to -1294967296.
  double wrapped = std::fmod(rounded, 4294967296.0);
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
}
