/*
 * Limits passwd, group and hosts lookups to the C library's built-in files and DNS sources, once
 * per process.
 */
#include "platform/name_services.h"

#include <nss.h>

namespace platform {

void UseBuiltInNameServices() {
  static const bool configured = [] {
    __nss_configure_lookup("passwd", "files");
    __nss_configure_lookup("group", "files");
    __nss_configure_lookup("hosts", "files dns");
    return true;
  }();
  (void)configured;
}

}  // namespace platform
