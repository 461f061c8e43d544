// Where user and host names are looked up.
//
// The engine may be linked statically. A static program that follows
// nsswitch.conf to a module beyond the C library's own (systemd, ldap,
// mdns, resolve) loads it with a second, uninitialised C library and can
// crash in the middle of a request. Before its first lookup the process
// therefore limits itself to the C library's built-in services: users from
// /etc/passwd, hosts from /etc/hosts and then DNS (resolv.conf). Every
// lookup in the platform layer calls this first; it costs nothing until
// then.
#ifndef TSQ_PLATFORM_NAME_SERVICES_H
#define TSQ_PLATFORM_NAME_SERVICES_H

namespace platform {

// Idempotent; not for use while another thread looks names up.
void UseBuiltInNameServices();

}  // namespace platform

#endif
