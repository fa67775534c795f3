#include "platform/services/UrlOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;
#endif

namespace tovrin {

void SystemUrlOpener::OpenURL(const std::string& url)
{
    remember(url);
    // Only addresses a handler should see; anything else could make xdg-open
    // run a local file.
    if (!(url.starts_with("https://") || url.starts_with("http://") || url.starts_with("mailto:")))
        return;
#ifdef __EMSCRIPTEN__
    // In the browser: a new tab for a web page, the mail program for mailto:.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
#else
    std::string program = "xdg-open";
    char* argv[] = { program.data(), const_cast<char*>(url.c_str()), nullptr };
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
        int status = 0;
        waitpid(pid, &status, WNOHANG);
    }
#endif
}

} // namespace tovrin
