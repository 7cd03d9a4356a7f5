#pragma once

#include <cstddef>

namespace platform {

// Makes the pages that lie wholly inside [bytes, bytes + count) present in
// one call, ahead of the writes that fill them: fresh memory filled a little
// at a time would otherwise fault on each of its pages, and on a virtual
// machine a fault costs several microseconds. Only a hint: where the system
// refuses, the pages fault on first use as before.
void makePresent(char* bytes, size_t count);

}  // namespace platform
