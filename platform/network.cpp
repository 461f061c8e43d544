/*
 * Turns a host name into its first IPv4 address through getaddrinfo, after limiting the resolver
 * to its built-in services.
 */
#include "platform/network.h"

#include "platform/name_services.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace platform {

bool ResolveIPv4(const std::string& host, unsigned char address[4], int* failure) {
  if (failure) *failure = 0;
  if (host.empty()) return false;
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // One entry per address instead of one per socket type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* answer = nullptr;
  // This must come before getaddrinfo so that the lookup never loads a name-service module from
  // outside the C library.
  UseBuiltInNameServices();
  if (int code = getaddrinfo(host.c_str(), nullptr, &hints, &answer); code != 0) {
    if (failure) *failure = code;
    return false;
  }
  bool found = false;
  for (addrinfo* entry = answer; entry; entry = entry->ai_next) {
    // Skips entries that are not IPv4 or carry no address; the first usable entry wins and ends
    // the loop.
    if (entry->ai_family != AF_INET || !entry->ai_addr) continue;
    const sockaddr_in* inet = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    std::memcpy(address, &inet->sin_addr.s_addr, 4);
    found = true;
    break;
  }
  freeaddrinfo(answer);
  return found;
}

}  // namespace platform
