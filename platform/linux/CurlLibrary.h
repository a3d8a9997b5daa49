#pragma once
// The few libcurl functions the HTTP post uses, taken from the library when the first post is
// made. The window posts seldom (the feedback and the status report), and libcurl with all it
// links (two TLS libraries, Kerberos, LDAP, SSH, ...) would otherwise cost every start several
// megabytes and a good part of its start time. Private to HttpClient.

#include <curl/curl.h>

#include <optional>

namespace platform {

// The library the package depends on by name, as no link records it.
inline constexpr char kCurlLibraryFile[] = "libcurl.so.4";

struct CurlFunctions {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
};

// The functions of the library of that file name, not yet initialised; nothing when it cannot
// be loaded or lacks one of them.
std::optional<CurlFunctions> LoadCurlFunctions(const char* fileName);

// libcurl loaded and initialised, once for the process and on whichever thread asks first;
// nullptr when that failed, and then every post fails before anything goes out.
const CurlFunctions* Curl();

}  // namespace platform
