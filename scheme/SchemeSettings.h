#pragma once

// What a program varies about the scheme, handed to the scheme's constructor:
// the scheme copies it into its elements once, as it builds them.

#include <string>
#include <string_view>

// The host (and port) of the game database site fixed when the program is
// built.
std::string defaultSiteHost();

struct TSchemeSettings {
  // The game database site whose NPC pages are harvested.
  std::string siteHost = defaultSiteHost();
};

// "http://" + siteHost + "/?aion=npc_info&id=": every page address is this
// followed by an NPC id.
std::string npcPagePrefix(std::string_view siteHost);
