#pragma once

// What a sanitizer build cannot do that a test may need. AddressSanitizer and
// ThreadSanitizer end the process where an allocation too large to succeed
// would throw std::bad_alloc, so the tests of that path skip themselves there.

#include "platform/SanitizerBuild.h"

#if defined(LOOTMINE_ADDRESS_SANITIZER) || defined(LOOTMINE_THREAD_SANITIZER)
#define LOOTMINE_SANITIZER_ENDS_ON_BAD_ALLOC 1
#endif
