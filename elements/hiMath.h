#pragma once

#include <optional>

#include "elements/Share.h"

// Adds or divides two reals and keeps the result.
class THIMath {
 public:
  static constexpr int addition = 0;
  static constexpr int division = 3;
  static constexpr int integerResult = 0;

  int Operation = addition;
  double Operand1 = 0.0;
  double Operand2 = 0.0;
  int ResultType = integerResult;  // 0: Integers rounded half to even; otherwise Reals
  double Default = 0.0;            // also the value before the first Calculate
  struct {
    TLink Operand1;
    TLink Operand2;
  } dataIn;
  struct {
    TLink Result;
    TLink Failed;
  } out;

  // a := Operand1, b := Operand2 (real rule, the properties as defaults);
  // value := a + b or a / b and Result (direct) fires with it. A division by
  // 0 sets value := Default and fires Failed (direct) instead. An operation
  // this kind does not know does nothing.
  void Calculate(TData& data, uint16_t index);
  // value := Default; nothing fires.
  void Reset(TData& data, uint16_t index);
  // The value, or NULL after a failed division.
  void Value(TData& data, uint16_t index);

 private:
  TData asResult(double value) const;
  double current() const { return value_.value_or(Default); }

  std::optional<double> value_;  // none: Default
  bool failed_ = false;
};
