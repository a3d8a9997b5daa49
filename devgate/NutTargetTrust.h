#pragma once
// Where a process running as root may send the NUT credentials. The target comes from the
// machine store, which the administrators' group writes: a member could name a host of theirs,
// or a loopback port where no upsd listens at the moment and where any user may listen. So root
// sends the credentials to a loopback port only while every socket listening there belongs to
// root or to the nut user (as /proc/net/tcp and tcp6 tell), and to any other host only when root
// named it in a file of its own.

#include <cstddef>
#include <optional>
#include <string>

#include "devgate/NutTarget.h"

namespace devgate {

// <system root>/etc/velunder/nut-hosts: one "host" or "host:port" a line (port 3493 when left
// out), "#" lines are notes. Read only when root owns it and the folders above it, and nobody
// else may write any of them.
std::string RootNutHostsPath();

bool RootMaySendCredentialsTo(const NutTarget& target);

// "localhost" or a loopback address. Only names that need no name service count: a DNS answer
// could change between this check and the connection.
bool IsLoopbackHost(const std::string& host);

// The whole of an open regular file of at most maxBytes; nullopt for a bigger one or a failed
// read.
std::optional<std::string> ReadSmallFile(int fd, std::size_t maxBytes);

}  // namespace devgate
