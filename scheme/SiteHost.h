#pragma once

// The host (and port) of the game database site whose NPC pages are harvested.
// It starts as the value fixed at build time; a program that points the scheme
// at another site sets it before the scheme is built, since the scheme copies
// it into its elements once.

#include <string>
#include <string_view>

const std::string& SiteHost();
void setSiteHost(std::string_view host);

// "http://" + SiteHost + "/?aion=npc_info&id=": every page address is this
// followed by an NPC id.
std::string NpcPagePrefix();
