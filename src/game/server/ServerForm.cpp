#include "game/server/ServerForm.h"

#include "platform/services/Services.h"
#include "platform/services/Settings.h"

namespace tovrin::game {

std::string ServerForm::address(const Services& services, std::string_view path)
{
    std::string base = services.settings ? services.settings->serverAddress : std::string();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + std::string(path);
}

HttpRequestHandle ServerForm::post(
    const Services& services, FormPost map, std::string_view path, Answer answer)
{
    if (!services.http) {
        if (answer)
            answer(std::nullopt);
        return {};
    }
    map.add(std::string(FormPost::kUrlField), address(services, path));
    return services.http->post(map, [answer = std::move(answer)](HttpResult result) {
        if (!answer)
            return;
        if (!result.answered())
            answer(std::nullopt);
        else
            answer(std::move(result.body));
    });
}

} // namespace tovrin::game
