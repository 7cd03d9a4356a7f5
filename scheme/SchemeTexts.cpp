/*
 * Builds the two texts that depend on the configured site, each ending in the given page prefix
 * plus a sample NPC id.
 */
#include "scheme/SchemeTexts.h"

namespace scheme {

std::string infoText(const std::string& pagePrefix) {
  // "Парсер поддерживает ссылки стандарта:"
  return "\xcf\xe0\xf0\xf1\xe5\xf0 \xef\xee\xe4\xe4\xe5\xf0\xe6\xe8\xe2\xe0\xe5\xf2 \xf1\xf1\xfb\xeb\xea\xe8 "
         "\xf1\xf2\xe0\xed\xe4\xe0\xf0\xf2\xe0:\r\n" +
         pagePrefix + "216030";
}

std::string addressHint(const std::string& pagePrefix) { return pagePrefix + "253653"; }

}  // namespace scheme
