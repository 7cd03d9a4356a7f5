/*
 * Keeps one changeable site host for the whole process.
 */
#include "scheme/SiteHost.h"

#include "BuildConfig.h"

namespace {

std::string& siteHostSetting() {
  // Initialised on first use, so even a caller running during static initialisation finds it
  // ready.
  static std::string host = LOOTMINE_SITE_HOST;
  return host;
}

}  // namespace

const std::string& SiteHost() { return siteHostSetting(); }

void setSiteHost(std::string_view host) { siteHostSetting() = host; }

std::string NpcPagePrefix() { return "http://" + SiteHost() + "/?aion=npc_info&id="; }
