/*
 * Opens libcurl at run time and fills a table of function pointers from it. load() is the entry:
 * its first call runs loadOnce(), which opens the library, resolves each name and then initialises
 * libcurl globally. The outcome, good or bad, is kept for the process.
 */
#include "platform/services/CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>

namespace tovrin {

namespace {

// The soname of Debian's libcurl4 (libcurl4-openssl-dev's headers describe it).
constexpr const char* kSoname = "libcurl.so.4";

struct Loaded {
    CurlLibrary api;
    bool ok = false;
    std::string error;
};

// Stores null when the name is missing, and keeps an error already noted, so the message names one
// missing function.
template <typename Function> bool resolve(void* handle, const char* name, Function& into, std::string& error)
{
    into = reinterpret_cast<Function>(::dlsym(handle, name));
    if (!into && error.empty())
        error = std::string(kSoname) + " has no " + name;
    return into != nullptr;
}

Loaded loadOnce()
{
    Loaded loaded;
    // Never closed: libcurl's global state lives as long as the process.
    void* handle = ::dlopen(kSoname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = ::dlerror();
        loaded.error = std::string("libcurl cannot be loaded (") + kSoname
            + ", from the package libcurl4): " + (why ? why : "unknown reason");
        return loaded;
    }
    CurlLibrary& a = loaded.api;
    std::string& e = loaded.error;
    // decltype only takes the type from the header; naming the function there creates no link
    // dependency.
    decltype(&curl_global_init) globalInit = nullptr;
    // Joined with & rather than &&, so each lookup runs even after one has failed.
    bool all = resolve(handle, "curl_global_init", globalInit, e)
        & resolve(handle, "curl_easy_init", a.easyInit, e)
        & resolve(handle, "curl_easy_cleanup", a.easyCleanup, e)
        & resolve(handle, "curl_easy_setopt", a.easySetopt, e)
        & resolve(handle, "curl_easy_getinfo", a.easyGetinfo, e)
        & resolve(handle, "curl_easy_strerror", a.easyStrerror, e)
        & resolve(handle, "curl_slist_append", a.slistAppend, e)
        & resolve(handle, "curl_slist_free_all", a.slistFreeAll, e)
        & resolve(handle, "curl_multi_init", a.multiInit, e)
        & resolve(handle, "curl_multi_cleanup", a.multiCleanup, e)
        & resolve(handle, "curl_multi_add_handle", a.multiAddHandle, e)
        & resolve(handle, "curl_multi_remove_handle", a.multiRemoveHandle, e)
        & resolve(handle, "curl_multi_perform", a.multiPerform, e)
        & resolve(handle, "curl_multi_info_read", a.multiInfoRead, e)
        & resolve(handle, "curl_multi_poll", a.multiPoll, e)
        & resolve(handle, "curl_multi_wakeup", a.multiWakeup, e);
    if (!all)
        return loaded;
    if (CURLcode code = globalInit(CURL_GLOBAL_DEFAULT); code != CURLE_OK) {
        loaded.error
            = "libcurl could not be initialised (curl_global_init: code " + std::to_string(code) + ")";
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

} // namespace

const CurlLibrary* CurlLibrary::load(std::string& error)
{
    // A failure is remembered too: later calls report the same error without trying again.
    static const Loaded loaded = loadOnce(); // thread-safe, once per process
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    // Points into the static object, so callers may keep it but must not free it.
    return &loaded.api;
}

} // namespace tovrin
