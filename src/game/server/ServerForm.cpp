/*
 * Builds endpoint addresses and posts forms to them, reducing the HTTP result to a body or nothing
 * for the caller's callback.
 */
#include "game/server/ServerForm.h"

#include "platform/services/Settings.h"

namespace tovrin::game {

std::string ServerForm::address(const Settings* settings, std::string_view path)
{
    std::string base = settings ? settings->serverAddress : std::string();
    // The path brings its own slash: a base ending in "//" joined with "/a.php" keeps just one
    // between them.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + std::string(path);
}

HttpRequestHandle ServerForm::post(
    HttpClient* http, const Settings* settings, FormPost map, std::string_view path, Answer answer)
{
    if (!http) {
        if (answer)
            answer(std::nullopt);
        return {};
    }
    map.add(std::string(FormPost::kUrlField), address(settings, path));
    return http->post(map, [answer = std::move(answer)](HttpResult result) {
        // An empty std::function would throw when called.
        if (!answer)
            return;
        if (!result.answered())
            answer(std::nullopt);
        else
            answer(std::move(result.body));
    });
}

} // namespace tovrin::game
