#pragma once
// libcurl, loaded when the first request needs it rather than linked into the
// program: Debian's libcurl4 brings some twenty libraries of its own (TLS,
// Kerberos, LDAP, SSH, IDN...), whose loading and relocation would otherwise
// be paid before main() by every start, and whose pages would stay resident
// in a game that talks only to its embedded server. CurlHttpClient's worker
// thread calls load() on its first request, so the cost falls off the path to
// the first frame. The types and constants come from libcurl's own headers
// (the -dev package); the functions are looked up by name in libcurl.so.4.

#include <curl/curl.h>
#include <string>

namespace tovrin {

struct CurlLibrary {
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;

    // The library, loaded and globally initialised once per process (thread
    // safe; later calls return the same). Null when it cannot be loaded or
    // lacks a function, with `error` saying which.
    static const CurlLibrary* load(std::string& error);
};

} // namespace tovrin
