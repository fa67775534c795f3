/*
 * Answers the HTTP requests of a play script, over a loopback socket or by direct calls to
 * respond(). With sockets, the constructor binds a port and starts run(), which takes one client
 * at a time and has answer() read the request and send back what respond() gives. Under Emscripten
 * run() and answer() are empty, and find() leads a caller to the server object instead. m_mutex
 * guards the answer text and the logs, which the server thread shares with the script's side;
 * liveMutex guards the list of servers.
 */
#include "frontend/script/ScriptedServer.h"

#include "base/PercentEncoding.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#ifndef __EMSCRIPTEN__
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace tovrin {

namespace {

constexpr std::size_t kMaxRequestBytes = 1 << 20;

// A form field as the server reads it; a broken escape is kept as it is.
std::string decode(const std::string& text)
{
    return PercentEncoding::decode(text, true).value_or(text);
}

std::mutex liveMutex;
// Pointers without ownership: constructors add them and destructors remove them. find() hands one
// out after releasing the lock, so the server must be kept alive while the caller uses it.
std::vector<ScriptedServer*> live;

} // namespace

#ifdef __EMSCRIPTEN__

ScriptedServer::ScriptedServer()
{
    // No socket is opened here; the counter just gives each server a different base address for
    // find() to match.
    static int next = 40001; // never a port a script calls closed
    m_port = next++;
    std::lock_guard lock(liveMutex);
    live.push_back(this);
}

ScriptedServer::~ScriptedServer()
{
    std::lock_guard lock(liveMutex);
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

void ScriptedServer::run()
{ }

void ScriptedServer::answer(int)
{ }

#else

ScriptedServer::ScriptedServer()
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0)
        return;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // The port was left 0, so the system picks a free one and getsockname() reads it back. On
    // failure m_port stays 0, which running() reports, and no thread starts.
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
        || ::listen(m_listen, 16) != 0
        || ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    {
        std::lock_guard lock(liveMutex);
        live.push_back(this);
    }
    m_thread = std::thread([this] { run(); });
}

ScriptedServer::~ScriptedServer()
{
    {
        std::lock_guard lock(liveMutex);
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
    }
    // An idle run() sees the flag within about 50 ms; a client being served is finished first. The
    // join comes before the close because the thread uses m_listen until it ends.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

#endif

void ScriptedServer::setVersionAnswer(std::string text)
{
    std::lock_guard lock(m_mutex);
    m_answer = std::move(text);
}

std::vector<std::string> ScriptedServer::logs() const
{
    std::lock_guard lock(m_mutex);
    return m_logs;
}

std::string ScriptedServer::formField(const std::string& body, const std::string& name)
{
    std::size_t start = 0;
    // Pairs are split before decoding, so an escaped & or = stays part of its value. In
    // "a=1&log=hi" the search for "log" skips "a=1", moves start to 4 and returns "hi". The first
    // match wins, and a missing field gives the same empty text as an empty one.
    while (start <= body.size()) {
        std::size_t end = body.find('&', start);
        std::string pair = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto equals = pair.find('=');
        if (decode(pair.substr(0, equals)) == name)
            return equals == std::string::npos ? std::string() : decode(pair.substr(equals + 1));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return {};
}

#ifndef __EMSCRIPTEN__

void ScriptedServer::run()
{
    while (!m_stop) {
        pollfd ready { m_listen, POLLIN, 0 };
        if (::poll(&ready, 1, 50) <= 0)
            continue;
        int client = ::accept(m_listen, nullptr, nullptr);
        if (client < 0)
            continue;
        // Clients are served one after another, so a silent one may block a single read for 2 s at
        // most.
        timeval timeout { 2, 0 };
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        answer(client);
        ::close(client);
    }
}

void ScriptedServer::answer(int client)
{
    std::string data;
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    char buffer[4096];
    for (;;) {
        // The head is parsed once, when its closing blank line arrives. It is lowercased because
        // header names ignore case; without a length header the body counts as empty.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            std::string lower;
            for (std::size_t i = 0; i < headEnd; ++i)
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(data[i])));
            if (auto at = lower.find("content-length:"); at != std::string::npos)
                length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
        }
        // The 4 is the blank line's "\r\n\r\n": a head ending at 100 with a length of 20 needs 124
        // bytes.
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length)
            break;
        if (data.size() > kMaxRequestBytes)
            return;
        ssize_t got = ::recv(client, buffer, sizeof buffer, 0);
        if (got <= 0)
            return;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    std::string requestLine = data.substr(0, data.find("\r\n"));
    std::string method = requestLine.substr(0, requestLine.find(' '));
    std::size_t pathStart = requestLine.find(' ');
    std::size_t pathEnd = requestLine.find(' ', pathStart + 1);
    // "POST /x HTTP/1.1" gives the path "/x"; a line without spaces gives an empty path and so a
    // 404.
    std::string path = pathStart == std::string::npos
        ? std::string()
        : requestLine.substr(
            pathStart + 1, pathEnd == std::string::npos ? std::string::npos : pathEnd - pathStart - 1);
    Reply r = respond(method, path, data.substr(headEnd + 4, length));
    std::string out = "HTTP/1.1 " + std::to_string(r.status) + (r.status == 200 ? " OK" : " Not Found")
        + "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " + std::to_string(r.body.size())
        + "\r\nConnection: close\r\n\r\n" + r.body;
    ::send(client, out.data(), out.size(), MSG_NOSIGNAL);
}

#endif

ScriptedServer::Reply ScriptedServer::respond(
    const std::string& method, const std::string& path, const std::string& body)
{
    std::lock_guard lock(m_mutex);
    if (method == "POST" && path == "/viverivu/verCheck.php")
        return { 200, m_answer };
    if (method == "POST" && path == "/viverivu/outPutLog.php") {
        // An upload without a "log" field is still kept, as an empty text.
        m_logs.push_back(formField(body, "log"));
        return { 200, "ok" };
    }
    // answer() words its status line for 200 and 404 alone, so a new status here needs a change
    // there.
    return { 404, "not found" };
}

ScriptedServer* ScriptedServer::find(const std::string& url)
{
    std::lock_guard lock(liveMutex);
    for (auto* server : live) {
        std::string base = server->baseUrl();
        // The base must be followed by "/" or the end, or a server on port 4000 would also match
        // port 40001.
        if (url.compare(0, base.size(), base) == 0 && (url.size() == base.size() || url[base.size()] == '/'))
            return server;
    }
    return nullptr;
}

} // namespace tovrin
