// Host names through the system resolver.
#ifndef TSQ_PLATFORM_NETWORK_H
#define TSQ_PLATFORM_NETWORK_H

#include <string>

namespace platform {

// Looks `host` up as a host name with the system resolver (getaddrinfo, so
// /etc/hosts and DNS as nsswitch.conf orders them; a dotted IPv4 address is
// taken as it is). True when the answer holds an IPv4 address: `address`
// receives the first one, in network byte order. False, with `address`
// untouched, for an empty name and for a name that does not resolve to an
// IPv4 address; "name:port" is no host name and does not resolve. May wait
// as long as the resolver waits for its name servers. `failure`, when given,
// receives the resolver's error code on failure (0 when it answered without
// an IPv4 address).
bool ResolveIPv4(const std::string& host, unsigned char address[4], int* failure = nullptr);

}  // namespace platform

#endif
