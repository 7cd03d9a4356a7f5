#pragma once

// Small elements for watching the element kinds from the outside: a probe
// that records what reaches it, a data source that answers pulls and counts
// them, and the live runtime for the length of one test.

#include <functional>
#include <string>
#include <vector>

#include "elements/Share.h"

namespace kinds_test {

// The runtime's routines are live while one of these exists.
struct LiveRuntime {
  LiveRuntime() { goLive(); }
  ~LiveRuntime() { goInert(); }
  LiveRuntime(const LiveRuntime&) = delete;
  LiveRuntime& operator=(const LiveRuntime&) = delete;
};

// Everything the probes of one test saw, in order.
struct EventLog {
  std::vector<std::string> order;
  std::vector<TData> values;
  void note(const std::string& what) { order.push_back(what); }
};

// An input point that notes its name and keeps the value it was given.
struct Probe {
  EventLog& log;
  std::string name;
  void Receive(TData& data, uint16_t) {
    log.note(name);
    TData kept = data;
    kept.Tag = kept.kind();
    log.values.push_back(kept);
  }
  TLink link() { return linkTo<&Probe::Receive>(*this); }
};

// An input point that runs a given routine: a stand-in for whatever a chain
// does behind an output.
struct Action {
  std::function<void(TData&)> run;
  void Do(TData& data, uint16_t) { run(data); }
  TLink link() { return linkTo<&Action::Do>(*this); }
};

// A data output that writes a given value and counts how often it was asked.
struct Source {
  TData value;
  int pulls = 0;
  void Value(TData& data, uint16_t) {
    ++pulls;
    data = value;
  }
  TLink link() { return linkTo<&Source::Value>(*this); }
};

// Calls an input point of an element and notes "returned" once it has, so a
// test can see whether an output fired inside the input or after it.
template <auto Point, class Element>
struct Caller {
  Element& element;
  EventLog& log;
  void Call(TData& data, uint16_t index) {
    (element.*Point)(data, index);
    log.note("returned");
  }
  // Fires the input through the event call, as a linked output would.
  void fire(TData data) { callEvent(linkTo<&Caller::Call>(*this), data); }
};

}  // namespace kinds_test
