/*
 * Calculate works out a value and Value hands it out later. Both value_ and failed_ are set before
 * an event fires, so the chain behind it already reads the new state.
 */
#include "elements/hiMath.h"

TData THIMath::asResult(double value) const {
  return ResultType == integerResult ? dtInteger(roundToInteger(value)) : dtReal(value);
}

void THIMath::Calculate(TData& data, uint16_t) {
  // Leaves before the operands are read, so an unknown operation pulls nothing.
  if (Operation != addition && Operation != division) return;
  double a = readReal(data, dataIn.Operand1, Operand1);
  double b = readReal(data, dataIn.Operand2, Operand2);
  if (Operation == division && b == 0.0) {
    value_ = Default;
    failed_ = true;
    fireNull(out.Failed);
    return;
  }
  value_ = Operation == addition ? a + b : a / b;
  failed_ = false;
  fireCopy(out.Result, asResult(*value_));
}

void THIMath::Reset(TData&, uint16_t) {
  value_.reset();
  failed_ = false;
}

void THIMath::Value(TData& data, uint16_t) { data = failed_ ? dtNull() : asResult(current()); }
