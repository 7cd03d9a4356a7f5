// The traffic meter: the bytes of the current download in kilobytes.

#include "scheme/SchemeLooks.h"
#include "scheme/SchemeTexts.h"
#include "scheme/hiMainForm_1FEA490.h"

using namespace scheme;

namespace {

constexpr ControlLook trafficLabelLook{305, 10, 75, 14, arial, buttonFaceColor, noEdge, shown};

}  // namespace

void TClassMainForm_1FEA490::createTrafficMeter() {
  createFormat(TrafficFormat, "TrafficFormat", 2, trafficMask);  // 36
  create(EndKbMemory, "EndKbMemory");                            // never stored into: holds NULL
  THIMath& kilobytes = create(ProgressKbMath, "ProgressKbMath");
  kilobytes.Operation = THIMath::division;
  kilobytes.Operand1 = 0.0;
  kilobytes.Operand2 = 1024.0;
  kilobytes.ResultType = THIMath::integerResult;
  kilobytes.Default = 0.0;
  createLabel(TrafficLabel, "TrafficLabel", trafficLabelLook, trafficStartText);  // 39
}

void TClassMainForm_1FEA490::linkTrafficMeter() {
  Downloader->out.Progress = linkTo<&THIMath::Calculate>(*ProgressKbMath);
  TrafficFormat->out.Result = linkTo<&THILabel::SetText>(*TrafficLabel);
  // Param1 pulls NULL here rather than taking the incoming count, so that the
  // count is still there for Param2.
  TrafficFormat->Params[0] = linkTo<&THIMemory::Value>(*EndKbMemory);
  ProgressKbMath->out.Result = linkTo<&THIFormatStr::Format>(*TrafficFormat);
}
