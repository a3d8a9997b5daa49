#include "platform/OsInfo.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

namespace {

// The groups whose members administer a Linux machine, in the major distributions' naming.
constexpr const char* kAdministratorGroups[] = {"sudo", "wheel", "admin"};

std::vector<gid_t> GroupsOfUser(uid_t uid) {
    std::vector<gid_t> groups;
    std::vector<char> buffer(16384);
    passwd pw{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &found) == 0 && found) {
        int count = 32;
        groups.resize(static_cast<std::size_t>(count));
        // getgrouplist returns -1 when the array is too small and puts the needed size in count,
        // so the retry has room. On success count is the real number, and the resize below drops
        // the unused slots.
        while (getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
            groups.resize(static_cast<std::size_t>(count));
        }
        groups.resize(static_cast<std::size_t>(count));
    }
    // The process's own groups count too: they are what a logon gave this session.
    const int own = getgroups(0, nullptr);
    if (own > 0) {
        std::vector<gid_t> mine(static_cast<std::size_t>(own));
        const int got = getgroups(own, mine.data());
        if (got > 0) groups.insert(groups.end(), mine.begin(), mine.begin() + got);
    }
    // getgroups need not include the effective group, so it is added by hand; duplicates do not
    // matter to a membership test.
    groups.push_back(getegid());
    return groups;
}

std::vector<gid_t> AdministratorGroupIds() {
    std::vector<gid_t> ids;
    std::vector<char> buffer(16384);
    for (const char* name : kAdministratorGroups) {
        group gr{};
        group* found = nullptr;
        // A group this machine does not have is skipped.
        if (getgrnam_r(name, &gr, buffer.data(), buffer.size(), &found) == 0 && found) {
            ids.push_back(found->gr_gid);
        }
    }
    return ids;
}

// What the membership answer depends on: who the process is, the groups its logon gave it, and
// the user and group databases as their files stand.
struct MembershipInputs {
    uid_t uid = 0;
    gid_t gid = 0;
    std::vector<gid_t> ownGroups;
    std::vector<std::uint64_t> databaseFiles;  // device, inode, size, change time of each

    friend bool operator==(const MembershipInputs&, const MembershipInputs&) = default;
};

MembershipInputs CurrentMembershipInputs(uid_t uid) {
    MembershipInputs inputs;
    inputs.uid = uid;
    inputs.gid = getegid();
    const int own = getgroups(0, nullptr);
    if (own > 0) {
        inputs.ownGroups.resize(static_cast<std::size_t>(own));
        inputs.ownGroups.resize(
            static_cast<std::size_t>(std::max(0, getgroups(own, inputs.ownGroups.data()))));
    }
    for (const char* file : {"/etc/nsswitch.conf", "/etc/passwd", "/etc/group"}) {
        struct stat st {};
        if (stat(file, &st) != 0) st = {};
        for (const auto field :
             {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
              static_cast<std::uint64_t>(st.st_size), static_cast<std::uint64_t>(st.st_ctim.tv_sec),
              static_cast<std::uint64_t>(st.st_ctim.tv_nsec)}) {
            inputs.databaseFiles.push_back(field);
        }
    }
    return inputs;
}

bool LooksUpMembership(uid_t uid) {
    const std::vector<gid_t> groups = GroupsOfUser(uid);
    const std::vector<gid_t> administrators = AdministratorGroupIds();
    return std::any_of(groups.begin(), groups.end(), [&](gid_t gid) {
        return std::find(administrators.begin(), administrators.end(), gid) != administrators.end();
    });
}

bool ParseNumber(std::string_view text, std::uint32_t* out) {
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *out);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

// "10.0.19045" gives {10, 0, 19045, 0}; two or five parts, an empty part as in "10..1" or a stray
// letter give nullopt. With the variable unset the default OsVersion is returned.
std::optional<OsVersion> OsInfo::Version() {
    const char* configured = std::getenv("VELUNDER_OS_VERSION");
    if (!configured) return OsVersion{};
    std::vector<std::uint32_t> numbers;
    std::string_view rest(configured);
    for (;;) {
        const auto dot = rest.find('.');
        std::uint32_t number = 0;
        if (!ParseNumber(rest.substr(0, dot), &number)) return std::nullopt;
        numbers.push_back(number);
        if (dot == std::string_view::npos) break;
        rest.remove_prefix(dot + 1);
    }
    if (numbers.size() < 3 || numbers.size() > 4) return std::nullopt;
    return OsVersion{numbers[0], numbers[1], numbers[2], numbers.size() == 4 ? numbers[3] : 0};
}

bool OsInfo::IsAdministratorsMember() {
    if (const char* forced = std::getenv("VELUNDER_IS_ADMIN")) {
        if (std::string_view(forced) == "1") return true;
        if (std::string_view(forced) == "0") return false;
    }
    const uid_t uid = geteuid();
    if (uid == 0) return true;
    // The window asks at every poll, and a lookup reads the whole user and group databases: it
    // is made again only when the process or those files changed.
    thread_local std::optional<std::pair<MembershipInputs, bool>> lastAnswer;
    MembershipInputs inputs = CurrentMembershipInputs(uid);
    if (!lastAnswer || !(lastAnswer->first == inputs)) {
        lastAnswer.emplace(std::move(inputs), LooksUpMembership(uid));
    }
    return lastAnswer->second;
}

}  // namespace platform
