// Which failed links are tried again, and how long a Retry-After field asks
// to wait.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "batch/BatchRetry.h"

namespace {

using std::chrono::seconds;

// The status decides only for HttpError; for Failed the reason does, which is why "reset" passes
// and "too big" does not although both came with status 200.
TEST(BatchRetry, OnlyACauseThatMayPassIsTriedAgain) {
  struct Case {
    LinkOutcome outcome;
    int status;
    std::string reason;
    bool passing;
  };
  const std::vector<Case> cases = {
      {LinkOutcome::HttpError, 503, "", true},
      {LinkOutcome::HttpError, 500, "", true},
      {LinkOutcome::HttpError, 429, "", true},
      {LinkOutcome::HttpError, 404, "", false},
      {LinkOutcome::HttpError, 403, "", false},
      {LinkOutcome::HttpError, 302, "", false},
      {LinkOutcome::Failed, 0, "cannot connect", true},
      {LinkOutcome::Failed, 0, "timed out", true},
      {LinkOutcome::Failed, 200, "reset", true},
      {LinkOutcome::Failed, 0, "bad answer", true},
      {LinkOutcome::Failed, 0, "name not resolved", false},
      {LinkOutcome::Failed, 0, "bad address", false},
      {LinkOutcome::Failed, 0, "redirect refused", false},
      {LinkOutcome::Failed, 200, "too big", false},
      {LinkOutcome::Rows, 200, "", false},
      {LinkOutcome::NoRows, 200, "", false},
  };
  for (const Case& c : cases) {
    LinkResult result;
    result.outcome = c.outcome;
    result.status = c.status;
    result.reason = c.reason;
    EXPECT_EQ(isPassing(result), c.passing) << c.status << " " << c.reason;
  }
}

// The clock is set 90 seconds before the example date, to 08:48:07, so the three spellings of that
// date must each give 90.
TEST(BatchRetry, ReadsRetryAfterInSecondsAndAsADate) {
  // Sun, 06 Nov 1994 08:49:37 GMT, the date HTTP's own examples use.
  auto now = std::chrono::system_clock::from_time_t(784111777) - seconds(90);
  struct Case {
    std::string field;
    std::optional<seconds> wait;
  };
  // A date gone by gives zero and not a negative wait: 08:47:00 is 67 seconds before the clock.
  // Text that is neither whole seconds nor a date gives no value, which differs from a wait of
  // zero.
  const std::vector<Case> cases = {
      {"120", seconds(120)},
      {" 7 ", seconds(7)},
      {"0", seconds(0)},
      {"Sun, 06 Nov 1994 08:49:37 GMT", seconds(90)},
      {"Sunday, 06-Nov-94 08:49:37 GMT", seconds(90)},
      {"Sun Nov  6 08:49:37 1994", seconds(90)},
      {"Sun, 06 Nov 1994 08:47:00 GMT", seconds(0)},  // already past
      {"", std::nullopt},
      {"-5", std::nullopt},
      {"soon", std::nullopt},
      {"1.5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(retryAfterWait(c.field, now), c.wait) << "[" << c.field << "]";
  // The number is too large for 64 bits and must still count as a very long wait. An empty
  // optional compares less than any value, so "not understood" would fail here too.
  EXPECT_GT(retryAfterWait("99999999999999999999999", now), seconds(1'000'000'000));
}

}  // namespace
