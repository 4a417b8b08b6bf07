#pragma once
// libcurl for the web transport, opened with the first request: most runs make none and should not
// load it (and the TLS, name-resolution and protocol libraries it pulls in) at start. One share
// object keeps connections, TLS sessions and resolved names between requests, so a host keeps its
// connection.
#include <curl/curl.h>
#include <string>

struct CurlLibrary
{
    decltype(&::curl_easy_init) easyInit = nullptr;
    decltype(&::curl_easy_setopt) easySetopt = nullptr;
    decltype(&::curl_easy_getinfo) easyGetinfo = nullptr;
    // The blocking transfer, for callers that need no wake-up (the benchmarks' reference).
    decltype(&::curl_easy_perform) easyPerform = nullptr;
    decltype(&::curl_easy_strerror) easyStrerror = nullptr;
    decltype(&::curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&::curl_easy_reset) easyReset = nullptr;
    decltype(&::curl_easy_unescape) easyUnescape = nullptr;
    decltype(&::curl_free) free = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&::curl_share_init) shareInit = nullptr;
    decltype(&::curl_share_setopt) shareSetopt = nullptr;
    decltype(&::curl_multi_init) multiInit = nullptr;
    decltype(&::curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&::curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&::curl_multi_perform) multiPerform = nullptr;
    decltype(&::curl_multi_poll) multiPoll = nullptr;
    decltype(&::curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&::curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&::curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&::curl_global_init) globalInit = nullptr;
    // The process's share object; null when the library did not load.
    CURLSH* share = nullptr;
    bool loaded = false;
    std::string error;
};

// Loaded once, on the first call, and kept for the rest of the process.
const CurlLibrary& GetCurlLibrary();
// Whether this process has opened libcurl (a player that makes no request never does).
bool IsCurlLibraryLoaded();
