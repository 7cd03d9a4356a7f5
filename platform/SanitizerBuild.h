#pragma once

// Which sanitizer the build runs under, for the few places that must tell
// it what it cannot see or must step around what it does differently.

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
