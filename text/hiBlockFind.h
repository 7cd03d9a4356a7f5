#pragma once

#include <string>

#include "elements/Share.h"

class TWorkingText;

// Cuts a text apart at pairs of markers: reports every block that begins with
// a start marker and ends with the next end marker after it, optionally cuts
// each reported block out of its working copy (putting InsertText in its
// place), and finally hands on what is left of the text.
class THIBlockFind {
 public:
  bool IncludeMarkers = false;  // a block runs over both markers; else strictly between them
  bool CutFound = false;        // cut each reported block from the working text
  std::string InsertText;       // put where a cut block stood
  bool UseCondition = false;    // with CutFound: cut only when Condition reads non-zero
  std::string StartMarker;
  std::string EndMarker;

  struct {
    TLink Condition;  // pulled before each cut while UseCondition is on; unlinked reads 0
    TLink Text;
  } dataIn;
  struct {
    TLink Done;      // deferred, last: the working text
    TLink NotFound;  // NULL, when the search ended for lack of a marker
    TLink Found;     // one String per block
  } out;

  void Search(TData& data, uint16_t index);

 private:
  bool cutAllowed() const;
  void searchInRecord(TData& data);
  void searchByTheRules(TData& data);
  // Fires Found for each block of text, cut from working (null when nobody
  // sees it) where it is cut; answers false when the text holds no block, or
  // a start marker with no end marker after it.
  bool fireBlocks(const TText& text, TWorkingText* working);
};
