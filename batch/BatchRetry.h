#pragma once

// When a link that was not fetched is tried again: only for a cause that
// may pass (cannot connect, timed out, reset, bad answer, a 5xx, a 429),
// never for a 404 or another 4xx, and not before its Retry-After.

#include <chrono>
#include <optional>
#include <string_view>

#include "batch/BatchHarvest.h"

// Whether the cause of result may pass if the link is tried again.
bool isPassing(const LinkResult& result);

// How long a Retry-After field asks to wait from now: delta-seconds, or an
// HTTP date (IMF-fixdate, RFC 850 or asctime form) less now; nothing for a
// field that is neither. A date already past asks for no wait.
std::optional<std::chrono::seconds> retryAfterWait(std::string_view field, std::chrono::system_clock::time_point now);
