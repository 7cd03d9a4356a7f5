#pragma once

// What a sanitizer build cannot do that a test may need. AddressSanitizer and
// ThreadSanitizer end the process where an allocation too large to succeed
// would throw std::bad_alloc, so the tests of that path skip themselves there.

#if defined(__SANITIZE_ADDRESS__)
#define LOOTMINE_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LOOTMINE_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define LOOTMINE_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LOOTMINE_THREAD_SANITIZER 1
#endif
#endif

#if defined(LOOTMINE_ADDRESS_SANITIZER) || defined(LOOTMINE_THREAD_SANITIZER)
#define LOOTMINE_SANITIZER_ENDS_ON_BAD_ALLOC 1
#endif
