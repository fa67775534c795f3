#include "game/server/ServerForm.h"

#include "platform/Services.h"
#include "platform/services/Settings.h"

namespace tovrin::game {

std::string ServerForm::address(const Services& services, std::string_view path)
{
    std::string base = services.settings ? services.settings->serverAddress : std::string();
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + std::string(path);
}

std::optional<std::string> ServerForm::post(const Services& services, FormPost map, std::string_view path)
{
    if (!services.http)
        return std::nullopt;
    map.add(std::string(FormPost::kUrlField), address(services, path));
    HttpResult result = services.http->post(map);
    if (!result.answered())
        return std::nullopt;
    return std::move(result.body);
}

} // namespace tovrin::game
