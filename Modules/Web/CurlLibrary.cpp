// The lazily opened libcurl and its share object, whose locks are one mutex per kind of shared data.
#include "Modules/Web/CurlLibrary.h"

#include <atomic>
#include <mutex>

#include "Runtime/Core/Platform/LazyLibrary.h"

namespace
{
std::atomic<bool> s_Loaded{false};
std::mutex s_ShareLocks[CURL_LOCK_DATA_LAST];

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*)
{
    s_ShareLocks[data].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*)
{
    s_ShareLocks[data].unlock();
}
} // namespace

const CurlLibrary& GetCurlLibrary()
{
    static const CurlLibrary* s_Curl = []
    {
        CurlLibrary* curl = new CurlLibrary();
        const LazySymbol symbols[] = {
            {"curl_easy_init", &curl->easyInit},
            {"curl_easy_setopt", &curl->easySetopt},
            {"curl_easy_getinfo", &curl->easyGetinfo},
            {"curl_easy_perform", &curl->easyPerform},
            {"curl_easy_strerror", &curl->easyStrerror},
            {"curl_easy_cleanup", &curl->easyCleanup},
            {"curl_easy_reset", &curl->easyReset},
            {"curl_easy_unescape", &curl->easyUnescape},
            {"curl_free", &curl->free},
            {"curl_slist_append", &curl->slistAppend},
            {"curl_slist_free_all", &curl->slistFreeAll},
            {"curl_share_init", &curl->shareInit},
            {"curl_share_setopt", &curl->shareSetopt},
            {"curl_multi_init", &curl->multiInit},
            {"curl_multi_add_handle", &curl->multiAddHandle},
            {"curl_multi_remove_handle", &curl->multiRemoveHandle},
            {"curl_multi_perform", &curl->multiPerform},
            {"curl_multi_poll", &curl->multiPoll},
            {"curl_multi_wakeup", &curl->multiWakeup},
            {"curl_multi_info_read", &curl->multiInfoRead},
            {"curl_multi_cleanup", &curl->multiCleanup},
            {"curl_global_init", &curl->globalInit},
        };
        // libcurl has kept this file name (its interface version 4) across all its releases.
        curl->loaded = LoadLazyLibrary("libcurl.so.4", symbols, sizeof(symbols) / sizeof(symbols[0]), curl->error);
        if (curl->loaded)
        {
            curl->globalInit(CURL_GLOBAL_DEFAULT);
            curl->share = curl->shareInit();
            if (curl->share != nullptr)
            {
                curl->shareSetopt(curl->share, CURLSHOPT_LOCKFUNC, &LockShare);
                curl->shareSetopt(curl->share, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
                curl->shareSetopt(curl->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_CONNECT);
                curl->shareSetopt(curl->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
                curl->shareSetopt(curl->share, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
            }
            s_Loaded.store(true);
        }
        return curl;
    }();
    return *s_Curl;
}

bool IsCurlLibraryLoaded()
{
    return s_Loaded.load();
}
