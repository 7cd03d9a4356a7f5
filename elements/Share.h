#pragma once

// The element runtime: the value record that travels along links, the link
// record, the event call and data pull routines, the read rules and the
// conversions every element kind uses.
//
// Texts inside the element graph are byte strings (Windows-1251 for the
// program's own texts). They may hold zero bytes; nothing here treats them as
// C strings.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "elements/SharedText.h"
#include "platform/Stream.h"

using platform::TStream;

struct TData;

// An input point or a data output of an element, bound to its target: the
// input point takes the record by reference, a data output writes its value
// into it. The index only numbers the point on its element.
using TMethod = void (*)(void* target, TData& data, uint16_t index);

// A data output that keeps a text of its own may also lend it: the routine
// answers that text where it lies, exactly the String the output would write
// into a pull, or null when it cannot lend it now (then the caller pulls).
// It runs nothing else.
using TLendRoutine = const TText* (*)(const void* target, uint16_t index);

// A point as the deferred output of a record names it: records are copied
// often, so they keep no more than the call needs.
struct TPoint {
  TMethod Method = nullptr;
  void* Target = nullptr;
  uint16_t Index = 0;

  bool linked() const { return Method != nullptr; }
};

struct TLink : TPoint {
  TLendRoutine Lend = nullptr;  // only on a data output that lends its text
};

// The routine that lends the text of data output Point, for the kinds whose
// output keeps one: they specialise this next to their class.
template <auto Point>
inline constexpr TLendRoutine textLender = nullptr;

// Builds the link to an input point or data output of an element:
//   replacer.out.Result = linkTo<&THIEdit::SetText>(mobIdEdit);
template <auto Point, class T>
TLink linkTo(T& target, uint16_t index = 0) {
  TLink link;
  link.Method = [](void* self, TData& data, uint16_t i) { (static_cast<T*>(self)->*Point)(data, i); };
  link.Target = &target;
  link.Index = index;
  link.Lend = textLender<Point>;
  return link;
}

// The kinds of value, by tag. This system creates only NULL, Integer, String,
// Real, Stream, Array and Break values.
enum TDataKind : uint8_t {
  data_null = 0,
  data_int = 1,
  data_str = 2,
  data_data = 3,
  data_combo = 4,
  data_strlist = 5,
  data_icon = 6,
  data_real = 7,
  data_color = 8,
  data_script = 9,
  data_stream = 10,
  data_bitmap = 11,
  data_wave = 12,
  data_array = 13,
  data_comboex = 14,
  data_font = 15,
  data_matrix = 16,
  data_jpeg = 17,
  data_menu = 18,
  data_code = 19,
  data_object = 20,
  data_type = 21,
  data_break = 22,
};
inline constexpr int dataKindCount = 23;
inline constexpr uint8_t deferredMark = 128;

// The name the runtime keeps for a kind ("NULL", "Integer", ...); "" past the last.
std::string_view dataKindName(uint8_t tag);

struct TArrayAccess;

// The value record. Only the field named by Tag is meaningful. A Stream or
// Array value keeps its pointer in a field of its own; IntValue is then 0.
struct TData {
  uint8_t Tag = data_null;
  int32_t IntValue = 0;
  TText StrValue;
  double RealValue = 0.0;
  TPoint FollowOn;                    // the deferred output; meaningful while bit 7 of Tag is set
  std::shared_ptr<const TData> Next;  // the next value of a multi-value chain
  // Only one of them can be meaningful, as Tag says, so they share a place:
  // a record copied and cleared dozens of times a row is a word shorter.
  union {
    TStream* StreamValue = nullptr;  // not owned: the element that fires it frees it
    TArrayAccess* ArrayValue;        // owned by the offering element
  };

  uint8_t kind() const { return Tag & ~deferredMark; }
  bool isNull() const { return kind() == data_null; }
};

TData dtNull();
TData dtInteger(int32_t value);
TData dtString(TText value);
TData dtReal(double value);
TData dtStream(TStream* stream);
TData dtArray(TArrayAccess* array);
TData dtBreak();

// What an element offers through an Array value. A missing Set or Add does
// nothing; Get answers whether the index held an item.
struct TArrayAccess {
  std::function<void(TData& index, TData& item)> Set;
  std::function<bool(TData& index, TData& item)> Get;
  std::function<int32_t()> Count;
  std::function<void(TData& item)> Add;
};

struct TFontRec {
  std::string Name;
  uint8_t Size = 8;   // points
  uint8_t Style = 0;  // bold 1, italic 2, underline 4, strike-out 8
  uint32_t Color = 0;
  uint8_t Charset = 1;
};

// Character height in pixels for a size in points (negative, as the window
// system takes a character height): 8 points at 96 dpi give -11.
int fontHeight(int points, int dpi);

// ---- Event call and data pull ----------------------------------------------

// The event call and the data pull are inert until the main window starts,
// live while it runs, inert again once it has closed. They are switched on
// the user-interface thread only.
void goLive();
void goInert();
bool isLive();

namespace share_detail {
// Whether the routines are live: kept by goLive and goInert, so that the
// event call and a lend, which stands for a live pull only, are decided
// inline.
extern bool routinesLive;
}  // namespace share_detail

// Fires the output behind link with the record, then every deferred output
// that the called input points leave in it, as one loop; the inert call does
// nothing. The link's fields are taken before anything runs: link may lie
// where the chain could move it. Inline: a row makes a dozen event calls,
// and the loop is hardly longer than a call to it.
inline void callEvent(const TLink& link, TData& data) {
  if (!share_detail::routinesLive) return;
  TPoint current = link;
  while (current.linked()) {
    current.Method(current.Target, data, current.Index);
    if (!(data.Tag & deferredMark)) return;
    data.Tag &= static_cast<uint8_t>(~deferredMark);
    current = data.FollowOn;
  }
}
// Lets the data output behind link write its value into data; an unlinked
// link, or the inert pull, leaves data as it was.
void pullData(const TLink& link, TData& data);

// These end nearly every element call, so they are inline.

// Ends an input point by leaving its output to the event call: writes the
// value into the record, names the output to follow and sets the mark.
inline void defer(TData& data, const TLink& output) {
  data.FollowOn = output;
  data.Tag |= deferredMark;
}
void deferValue(TData& data, const TLink& output, TData value);
// The fields of a String value but its text, as dtString leaves them.
inline void clearAllButText(TData& data) {
  data.Tag = data_str;
  data.IntValue = 0;
  data.RealValue = 0.0;
  data.FollowOn = TPoint{};
  data.Next = nullptr;
  data.StreamValue = nullptr;
  data.ArrayValue = nullptr;
}
// The record becomes the String value text, as data = dtString(text) makes
// it: data outputs of texts write this into every pull.
inline void setString(TData& data, TText&& text) {
  clearAllButText(data);
  data.StrValue = std::move(text);
}
// The same for a text the data output keeps: it is copied into the record
// where it lies, with no value in between.
inline void setString(TData& data, const TText& text) {
  clearAllButText(data);
  data.StrValue = text;
}
// The record becomes the empty String value; answers its text, for a result
// to be built where it goes: moved in from a fresh value, its bytes would be
// read back before the processor could forward them.
inline TText& makeString(TData& data) {
  clearAllButText(data);
  data.StrValue.clear();
  return data.StrValue;
}
// Whether the record is a String with nothing after it: an element taking
// it by an unlinked input may work on its text where it lies, as the record
// is where the text goes on anyway.
inline bool isLoneString(const TData& data) { return data.kind() == data_str && !data.Next; }
// Ends an input point that works on a lone String where it lies: the record
// becomes what deferString would leave with that text. It may come before
// the work on the text: nothing else reads the record meanwhile.
inline void deferOwnString(TData& data, const TLink& output) {
  data.IntValue = 0;
  data.RealValue = 0.0;
  data.StreamValue = nullptr;
  data.ArrayValue = nullptr;
  defer(data, output);
}
// The same as deferValue(data, output, dtString(text)): the text tools end
// every run with it.
inline void deferString(TData& data, const TLink& output, TText text) {
  setString(data, std::move(text));
  defer(data, output);
}

// Firing an output with a fresh record.
void fireNull(const TLink& output);
void fireInteger(const TLink& output, int32_t value);
void fireReal(const TLink& output, double value);
void fireString(const TLink& output, TText&& value);
// The same as fireString(output, text.substr(offset, count)), the part made
// in the record itself. Inline: a finder fires every block it reports so.
inline void firePart(const TLink& output, const TText& text, size_t offset, size_t count) {
  if (!output.linked()) return;
  TData d;
  d.Tag = data_str;
  d.StrValue.assignPart(text, offset, count);
  callEvent(output, d);
}
void fireStream(const TLink& output, TStream* stream);
void fireCopy(const TLink& output, const TData& value);

// ---- Start handlers -------------------------------------------------------

using TStartRoutine = void (*)(void* element);
void addStartHandler(TStartRoutine routine, void* element);
// Drops every handler registered for element, so that an element freed before
// the start leaves nothing behind that would call into freed memory.
void removeStartHandlers(void* element);
// Runs the registered handlers in order of registration and empties the list.
void runStartHandlers();

// ---- Read rules -----------------------------------------------------------

namespace share_detail {
[[gnu::noinline]] void takeNextOfChain(TData& incoming);
}  // namespace share_detail

// The incoming value gives way to the next one of its chain, or becomes NULL.
// Field by field and inline: every rule ends in this, on the chain's hot path.
inline void consume(TData& incoming) {
  if (incoming.Next) return share_detail::takeNextOfChain(incoming);
  incoming.Tag = data_null;
  incoming.IntValue = 0;
  incoming.StrValue.clear();
  incoming.RealValue = 0.0;
  incoming.FollowOn = TPoint{};
  incoming.StreamValue = nullptr;
  incoming.ArrayValue = nullptr;
}

TText readString(TData& incoming, const TLink& input, const TText& fallback);
// The string rule without a default (most inputs have none).
TText readString(TData& incoming, const TLink& input);
// The string rule, without a default, for a reader that only looks at the
// text: look sees it where it lies, and a String taken from the incoming
// value is consumed only once look has seen it, so that it is not moved out
// of the record first.
template <class Look>
void lookAtString(TData& incoming, const TLink& input, Look&& look) {
  if (input.linked() || incoming.kind() != data_str) return look(readString(incoming, input).view());
  look(incoming.StrValue.view());
  consume(incoming);
}
int32_t readInteger(TData& incoming, const TLink& input, int32_t fallback = 0);
double readReal(TData& incoming, const TLink& input, double fallback = 0.0);
TData readValue(TData& incoming, const TLink& input, const TData* fallback = nullptr);
TStream* readStream(TData& incoming, const TLink& input, TStream* fallback = nullptr);
TArrayAccess* readArray(const TLink& input);
int32_t readLinkInteger(const TLink& input);

// The text a pull of input would give as a String, lent where its data
// output keeps it, or null when the output does not lend it now; also null
// while the routines are inert. Valid until the caller runs anything else.
// Inline: a row's reads ask for a dozen lends.
inline const TText* lentText(const TLink& input) {
  if (!input.Lend || !share_detail::routinesLive) return nullptr;
  return input.Lend(input.Target, input.Index);
}

// The texts of a row of inputs read in order by the string rule, for a caller
// that looks at them once all are read: each as it stood when it was read.
// A lent text is only viewed while nothing runs that could change it: before
// a read pulls, every text lent to the reads before it is copied.
class TTextReads {
 public:
  explicit TTextReads(size_t count) : reads_(count <= fewReads ? stack_ : (heap_ = new Read[count])), end_(reads_) {}
  ~TTextReads() {
    if (keptAny_) dropKept();
    delete[] heap_;
  }
  TTextReads(const TTextReads&) = delete;
  TTextReads& operator=(const TTextReads&) = delete;

  // Reads the next of the count inputs; answers its text where it lies, the
  // bytes [] gives, for a caller that looks at its storage (see
  // TText::inlineStorage). Valid as long as those are.
  const TText& read(TData& incoming, const TLink& input) {
    Read& next = *end_++;
    const TText* lent = lentText(input);
    if (!lent) {
      readByTheRule(next, incoming, input);
      return next.kept();
    }
    next.text = lent;
    next.holdsText = false;
    return *lent;
  }
  size_t size() const { return static_cast<size_t>(end_ - reads_); }
  std::string_view operator[](size_t i) const { return reads_[i].text->view(); }

 private:
  // The text of a read is made only where one is kept: most are lent. Left
  // as it lies until read, so that setting up the reads costs nothing; a
  // read's view is taken only when asked for, as a cell check asks for none.
  struct Read {
    const TText* text;  // lent, or the one kept here
    bool holdsText;
    alignas(TText) std::byte storage[sizeof(TText)];

    TText& kept() { return *std::launder(reinterpret_cast<TText*>(storage)); }
  };
  // A cell check's or a formatter's inputs: three for a row.
  static constexpr size_t fewReads = 4;

  void readByTheRule(Read& next, TData& incoming, const TLink& input);
  // For a read that holds no text yet.
  void keep(Read& read, TText text);
  void dropKept();

  Read stack_[fewReads];
  Read* heap_ = nullptr;
  Read* const reads_;
  Read* end_;  // past the last read: walked, not counted, as the reads are few
  bool keptAny_ = false;
};

// ---- Conversions ----------------------------------------------------------

TText toText(const TData& value);
int32_t toInteger(const TData& value);
double toReal(const TData& value);
// List positions: -1 for an empty text, a text giving 0 that does not begin
// with "0", and any kind but Integer, String and Real.
int32_t toIndex(const TData& value);

int32_t textToInteger(std::string_view text);
double textToReal(std::string_view text);
std::string realToText(double value);
// Nearest integer, ties to even, wrapping at 32 bits; NaN gives 0.
int32_t roundToInteger(double value);
