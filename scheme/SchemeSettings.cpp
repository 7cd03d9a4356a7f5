/*
 * Supplies the build-time site host and builds page addresses from a host.
 */
#include "scheme/SchemeSettings.h"

#include "BuildConfig.h"

std::string defaultSiteHost() { return LOOTMINE_SITE_HOST; }

std::string npcPagePrefix(std::string_view siteHost) {
  return "http://" + std::string(siteHost) + "/?aion=npc_info&id=";
}
