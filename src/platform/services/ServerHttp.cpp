#include "platform/services/ServerHttp.h"

#include "platform/services/Log.h"

namespace tovrin {

void ServerHttp::setBaseAddress(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    m_base = std::move(base);
}

std::string ServerHttp::resolve(const std::string& address) const
{
    if (!address.empty() && address.front() == '/')
        return m_base.empty() ? std::string() : m_base + address;
    return address;
}

HttpResult ServerHttp::post(const FormPost& form)
{
    // Rebuilt so that the inner client sees one "URL" with the full address.
    FormPost routed;
    for (const auto& [key, value] : form.fields())
        if (key != FormPost::kUrlField)
            routed.add(key, value);
    std::string url = resolve(form.url());
    routed.add(std::string(FormPost::kUrlField), url);
    HttpResult result = m_inner.post(routed);
    if (!result.answered())
        reportFailure("POST", url.empty() ? form.url() : url, result);
    return result;
}

HttpResult ServerHttp::get(const std::string& url, const Progress& progress)
{
    std::string full = resolve(url);
    HttpResult result = m_inner.get(full, progress);
    if (!result.answered())
        reportFailure("GET", full.empty() ? url : full, result);
    return result;
}

void ServerHttp::reportFailure(const char* method, const std::string& url, const HttpResult& result)
{
    if (m_log)
        m_log->warning(std::string("http: ") + method + " " + url + " got no answer: " + result.error);
}

} // namespace tovrin
