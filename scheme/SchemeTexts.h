#pragma once

// The texts the scheme puts into its elements. Cyrillic letters are
// Windows-1251 bytes, each text given in plain letters beside it.

#include <string>

namespace scheme {

// The first line of the result list.
inline constexpr const char* sqlHeader = "INSERT INTO droplist (mobId, itemId, max, min, chance) VALUES";
inline constexpr const char* windowCaption = "Lootmine DEMO 2.0";
// "Запустить перебор"
inline constexpr const char* startCaption = "\xc7\xe0\xef\xf3\xf1\xf2\xe8\xf2\xfc \xef\xe5\xf0\xe5\xe1\xee\xf0";
// "Открыть базу"
inline constexpr const char* openCaption = "\xce\xf2\xea\xf0\xfb\xf2\xfc \xe1\xe0\xe7\xf3";
// "конец перебора"
inline constexpr const char* endOfScanText = "\xea\xee\xed\xe5\xf6 \xef\xe5\xf0\xe5\xe1\xee\xf0\xe0";
// "0Kb Трафика"
inline constexpr const char* trafficStartText = "0Kb \xd2\xf0\xe0\xf4\xe8\xea\xe0";
// "%2Kb Трафика"
inline constexpr const char* trafficMask = "%2Kb \xd2\xf0\xe0\xf4\xe8\xea\xe0";
// "<h1 class=\"highlight\">Дроп:</h1>"
inline constexpr const char* dropSectionStart = "<h1 class=\"highlight\">\xc4\xf0\xee\xef:</h1>";
// "- Мобы и НПЦ, дроп, квесты, миссии  - база знаний Айон 2.5 (Aion)", two
// blanks before the second dash
inline constexpr const char* titleSuffix =
    "- \xcc\xee\xe1\xfb \xe8 \xcd\xcf\xd6, \xe4\xf0\xee\xef, \xea\xe2\xe5\xf1\xf2\xfb, \xec\xe8\xf1\xf1\xe8\xe8  - "
    "\xe1\xe0\xe7\xe0 \xe7\xed\xe0\xed\xe8\xe9 \xc0\xe9\xee\xed 2.5 (Aion)";

inline constexpr const char* startUpNotice =
    "Lootmine turns the drop lists of NPC pages into SQL value tuples.\r\n"
    "Open a base of NPC links, then start the scan.\r\n"
    "https://lootmine.example/\r\n";
inline constexpr const char* creditText = "(c) 2026 Lootmine, tel. 000-000";
inline constexpr const char* informationTitle = "Lootmine";
inline constexpr const char* informationText = "Lootmine DEMO 2.0 is made with C++ and Qt.";

// The INFO box: "Парсер поддерживает ссылки стандарта:", a line break, then an
// example page address.
std::string infoText(const std::string& pagePrefix);
// The address field's tooltip: an example page address.
std::string addressHint(const std::string& pagePrefix);

}  // namespace scheme
