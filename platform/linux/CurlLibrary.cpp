#include "platform/linux/CurlLibrary.h"

#include <mutex>

#include "platform/SharedLibrary.h"

namespace platform {

std::optional<CurlFunctions> LoadCurlFunctions(const char* fileName) {
    const std::optional<SharedLibrary> library = SharedLibrary::Open(fileName);
    if (!library) return std::nullopt;
    CurlFunctions curl;
    const bool complete = library->Find("curl_global_init", curl.globalInit) &&
                          library->Find("curl_easy_init", curl.easyInit) &&
                          library->Find("curl_easy_setopt", curl.easySetopt) &&
                          library->Find("curl_easy_perform", curl.easyPerform) &&
                          library->Find("curl_easy_cleanup", curl.easyCleanup) &&
                          library->Find("curl_slist_append", curl.slistAppend) &&
                          library->Find("curl_slist_free_all", curl.slistFreeAll);
    if (!complete) return std::nullopt;
    return curl;
}

const CurlFunctions* Curl() {
    // curl_global_init is not safe to run on two threads at once; the feedback post runs on
    // workers.
    static std::once_flag once;
    static std::optional<CurlFunctions> curl;
    std::call_once(once, [] {
        curl = LoadCurlFunctions(kCurlLibraryFile);
        if (curl && curl->globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) curl.reset();
    });
    return curl ? &*curl : nullptr;
}

}  // namespace platform
