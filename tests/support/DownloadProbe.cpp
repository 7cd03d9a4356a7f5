/*
 * Stands in for the elements around a downloader: attach links its three outputs to handlers that
 * each turn the event into a line and pass it to record, while ValueSource answers pulls with a
 * fixed value. No lock guards the recorded data, so read it when no event can arrive.
 */
#include "tests/support/DownloadProbe.h"

namespace downloadprobe {

void OutputRecorder::attach(THIHTTP_Get& downloader) {
  downloader.out.Progress = linkTo<&OutputRecorder::Progress>(*this);
  downloader.out.Downloaded = linkTo<&OutputRecorder::Downloaded>(*this);
  downloader.out.Finished = linkTo<&OutputRecorder::Finished>(*this);
}

void OutputRecorder::Progress(TData& data, uint16_t) {
  record("Progress " +
         (data.kind() == data_int ? std::to_string(data.IntValue) : std::string(dataKindName(data.kind()))));
}

void OutputRecorder::Downloaded(TData& data, uint16_t) {
  if (data.kind() != data_stream) {
    record("Downloaded " + std::string(dataKindName(data.kind())));
    return;
  }
  TStream& stream = *data.StreamValue;
  // Taken before the read, which moves the position. The body is what lies from here to the end:
  // size 1325 at position 25 asks for 1300 bytes, and the resize then cuts it to what was really
  // read.
  int64_t position = stream.position();
  body.assign(static_cast<size_t>(stream.size() - position), '\0');
  body.resize(stream.read(body.data(), body.size()));
  record("Downloaded " + std::to_string(stream.size()) + " at " + std::to_string(position));
}

void OutputRecorder::Finished(TData& data, uint16_t) { record("Finished " + std::string(dataKindName(data.kind()))); }

void OutputRecorder::record(std::string line) {
  events.push_back(line);
  threads.push_back(std::this_thread::get_id());
  // Called last, so the callback already finds the event and its thread in the lists.
  if (onEvent) onEvent(line);
}

void ValueSource::Value(TData& data, uint16_t) {
  ++pulls;
  thread = std::this_thread::get_id();
  data = value;
}

}  // namespace downloadprobe
