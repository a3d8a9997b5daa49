/*
 * Decides whether root may hand the NUT credentials to a target, choosing one of two proofs by the
 * host's text. A loopback host is checked against the kernel's socket tables, read afresh on each
 * call, and the owners of the listeners found there decide. Any other host must match an entry of
 * root's hosts file, which is read through a descriptor that was checked first. Nothing is cached,
 * so an answer describes only the moment of the call. A table or file that cannot be read adds no
 * proof, which leads towards refusal.
 */
#include "devgate/NutTargetTrust.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "devgate/NutValue.h"
#include "platform/SysRoot.h"
#include "platform/linux/SafePath.h"

namespace devgate {

namespace {

constexpr std::size_t kMaxHostsBytes = 64 * 1024;
// Compared as text with the state column, so established connections on the same port do not count
// as listeners.
constexpr const char* kListenState = "0A";

// How a listener's local address relates to a loopback connection: Loopback and Wildcard can
// receive one, Elsewhere cannot.
enum class Reach { Loopback, Wildcard, Elsewhere };

struct Listener {
    Reach reach = Reach::Elsewhere;
    std::uint16_t port = 0;
    uid_t uid = 0;
};

// An address of /proc/net/tcp or tcp6: each 32-bit word printed as the number its bytes make in
// this machine's order, so storing the numbers back gives the bytes in network order.
std::optional<std::vector<std::uint8_t>> AddressBytes(std::string_view hex) {
    // Eight digits are an IPv4 address and 32 an IPv6 one, so a result holds exactly 4 or 16
    // bytes, which ReachOf relies on.
    if (hex.size() != 8 && hex.size() != 32) return std::nullopt;
    std::vector<std::uint8_t> bytes;
    for (std::size_t at = 0; at < hex.size(); at += 8) {
        std::uint32_t word = 0;
        for (const char c : hex.substr(at, 8)) {
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                     : -1;
            if (digit < 0) return std::nullopt;
            word = word << 4 | static_cast<std::uint32_t>(digit);
        }
        std::uint8_t raw[4];
        // On a little-endian machine "0100007F" becomes the word 0x0100007F, stored as 7F 00 00
        // 01, which is 127.0.0.1.
        std::memcpy(raw, &word, sizeof raw);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    return bytes;
}

Reach ReachOf(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() == 4) {
        if (bytes[0] == 127) return Reach::Loopback;
        return bytes == std::vector<std::uint8_t>(4, 0) ? Reach::Wildcard : Reach::Elsewhere;
    }
    in6_addr address{};
    std::memcpy(&address, bytes.data(), sizeof address);
    if (IN6_IS_ADDR_LOOPBACK(&address)) return Reach::Loopback;
    if (IN6_IS_ADDR_UNSPECIFIED(&address)) return Reach::Wildcard;
    if (IN6_IS_ADDR_V4MAPPED(&address) && address.s6_addr[12] == 127) return Reach::Loopback;
    return Reach::Elsewhere;
}

// The listening sockets of one table ("tcp" or "tcp6"): sl, local address:port, remote
// address:port, state, queues, timer, retransmits, uid, ...
std::vector<Listener> ListenersIn(const std::string& table) {
    std::vector<Listener> listeners;
    std::ifstream in(platform::SysRoot() + "/proc/net/" + table);
    std::string line;
    std::getline(in, line);  // the column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits;
        long uid = -1;
        if (!(fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >>
              uid) ||
            state != kListenState || uid < 0) {
            continue;
        }
        const auto colon = local.find(':');
        const auto bytes = AddressBytes(std::string_view(local).substr(0, colon));
        // Without a colon the substr above took the whole field, so this test must come before the
        // port is read. From "0100007F:0DA5" the port is hexadecimal 0DA5, 3493.
        if (colon == std::string::npos || !bytes) continue;
        const auto port = std::strtoul(local.c_str() + colon + 1, nullptr, 16);
        listeners.push_back(
            {ReachOf(*bytes), static_cast<std::uint16_t>(port), static_cast<uid_t>(uid)});
    }
    return listeners;
}

// On a system without a nut user only root qualifies.
bool TrustedListenerOwner(uid_t uid) {
    if (uid == 0) return true;
    const struct passwd* nut = getpwnam("nut");
    return nut && nut->pw_uid == uid;
}

// Whether whatever answers a connection to the loopback port belongs to root or nut: some
// socket listens there, and every one that a loopback connection could reach does.
bool LoopbackPortServedByUpsd(std::uint16_t port) {
    bool served = false;
    for (const char* table : {"tcp", "tcp6"}) {
        for (const Listener& listener : ListenersIn(table)) {
            if (listener.port != port || listener.reach == Reach::Elsewhere) continue;
            // One listener of another user settles it, even after a matching one: the connection
            // might reach either.
            if (!TrustedListenerOwner(listener.uid)) return false;
            served = true;
        }
    }
    return served;
}

bool NamedInRootHostsFile(const NutTarget& target) {
    const platform::UniqueFd fd = platform::safepath::OpenTrustedFile(RootNutHostsPath(), O_RDONLY);
    // The check and the read use the same descriptor, so replacing the path in between cannot swap
    // the contents.
    if (!fd || !platform::safepath::IsTrustedFile(fd.Get())) return false;
    const auto text = ReadSmallFile(fd.Get(), kMaxHostsBytes);
    if (!text) return false;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const std::string_view entry = Trim(line);
        if (entry.empty() || entry.starts_with('#')) continue;
        const auto named = ParseNutTarget(entry);
        // Entries naming a UPS are skipped. Hosts are compared as text without a lookup, so a name
        // does not cover its address, and "nas" matches port 3493 but not 3494.
        if (named && named->ups.empty() && EqualsIgnoringCase(named->host, target.host) &&
            named->port == target.port) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsLoopbackHost(const std::string& host) {
    if (EqualsIgnoringCase(host, "localhost")) return true;
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, host.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::string RootNutHostsPath() { return platform::SysRoot() + "/etc/velunder/nut-hosts"; }

bool RootMaySendCredentialsTo(const NutTarget& target) {
    // Listing a loopback host does not help: any user may listen there once upsd is down.
    if (IsLoopbackHost(target.host)) return LoopbackPortServedByUpsd(target.port);
    return NamedInRootHostsFile(target);
}

std::optional<std::string> ReadSmallFile(int fd, std::size_t maxBytes) {
    struct stat st {};
    // Only a regular file's size tells how much there is to read, and the limit is tested before
    // that much memory is allocated.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
        const ssize_t n = read(fd, text.data() + filled, text.size() - filled);
        // Read may return less than asked, hence the loop; an end of file here means the file
        // shrank, and a partial text is not returned.
        if (n <= 0) return std::nullopt;
        filled += static_cast<std::size_t>(n);
    }
    return text;
}

}  // namespace devgate
