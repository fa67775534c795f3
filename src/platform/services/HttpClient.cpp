/*
 * Builds GET and POST requests, passes the shorthands on to start(), and lets a handle cancel its
 * request through the client that issued it.
 */
#include "platform/services/HttpClient.h"

namespace tovrin {

HttpRequest HttpRequest::get(std::string url, std::uint64_t maxBytes)
{
    HttpRequest request;
    request.method = Method::Get;
    request.url = std::move(url);
    request.maxBytes = maxBytes;
    return request;
}

HttpRequest HttpRequest::post(const FormPost& form, std::uint64_t maxBytes)
{
    HttpRequest request;
    request.method = Method::Post;
    request.url = form.url();
    request.body = encodeFormBody(form);
    request.maxBytes = maxBytes;
    return request;
}

HttpRequestHandle::HttpRequestHandle(HttpRequestHandle&& other) noexcept
    : m_client(other.m_client)
    , m_id(other.m_id)
{
    // Leaves one owner, so the emptied handle's destructor does not cancel the request that moved
    // on.
    other.m_client = nullptr;
}

HttpRequestHandle& HttpRequestHandle::operator=(HttpRequestHandle&& other) noexcept
{
    if (this != &other) {
        // The request held so far is cancelled before the new one is taken over.
        reset();
        m_client = other.m_client;
        m_id = other.m_id;
        other.m_client = nullptr;
    }
    return *this;
}

void HttpRequestHandle::reset()
{
    if (m_client)
        m_client->cancel(m_id);
    // Makes a second reset() do nothing.
    m_client = nullptr;
}

HttpRequestHandle HttpClient::get(std::string url, Completion done, Progress progress)
{
    return start(HttpRequest::get(std::move(url)), std::move(done), std::move(progress));
}

HttpRequestHandle HttpClient::post(const FormPost& form, Completion done)
{
    return start(HttpRequest::post(form), std::move(done));
}

} // namespace tovrin
