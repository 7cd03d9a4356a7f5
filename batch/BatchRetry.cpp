/*
 * Decides whether a failed link deserves another try and how long its server asks to be left
 * alone. A Retry-After field is read as a number of seconds first and as a date only when that
 * fails; both end as a wait counted from now.
 */
#include "batch/BatchRetry.h"

#include <time.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>

bool isPassing(const LinkResult& result) {
  if (result.outcome == LinkOutcome::HttpError) return result.status == 429 || result.status >= 500;
  if (result.outcome != LinkOutcome::Failed) return false;
  // The reasons are compared whole, so these words must match those set in LinkResult::reason; a
  // reworded one would no longer be retried.
  for (std::string_view passing : {"cannot connect", "timed out", "reset", "bad answer"})
    if (result.reason == passing) return true;
  return false;
}

namespace {

std::optional<int64_t> deltaSeconds(std::string_view field) {
  // from_chars would accept a leading minus, so anything but digits is turned away beforehand.
  if (field.empty() || !std::all_of(field.begin(), field.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  int64_t seconds = 0;
  auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), seconds);
  // A number too large for any clock is as good as for ever.
  if (error == std::errc::result_out_of_range) return INT64_MAX / 2;
  if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
  return seconds;
}

// The three forms HTTP has had for dates, all in GMT.
std::optional<time_t> httpDate(std::string_view field) {
  // strptime needs a text ended by a zero, which a string_view doesn't promise.
  std::string text(field);
  for (const char* format : {"%a, %d %b %Y %H:%M:%S GMT", "%A, %d-%b-%y %H:%M:%S GMT", "%a %b %e %H:%M:%S %Y"}) {
    struct tm parts {};
    const char* end = ::strptime(text.c_str(), format, &parts);
    // The format must use up the whole field. timegm reads the parts as UTC, whatever the local
    // time zone.
    if (end && *end == '\0') return ::timegm(&parts);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::chrono::seconds> retryAfterWait(std::string_view field, std::chrono::system_clock::time_point now) {
  while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
  while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
  if (std::optional<int64_t> seconds = deltaSeconds(field)) return std::chrono::seconds(*seconds);
  std::optional<time_t> date = httpDate(field);
  if (!date) return std::nullopt;
  // Rounded up so that the try never comes early: 1.2 seconds left become 2.
  auto left = std::chrono::ceil<std::chrono::seconds>(std::chrono::system_clock::from_time_t(*date) - now);
  return std::max(left, std::chrono::seconds(0));
}
