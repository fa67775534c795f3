#pragma once
// A loopback server for tests of a client against servers that misbehave:
// every connection is handed to `serve` on its own thread, which may answer,
// trickle, stall or cut the connection as it likes. `stopping()` turns true
// when the server is destroyed; `serve` must then return soon.
//
//     SocketServer server([](SocketServer& s, int fd) { s.readRequest(fd); s.stall(fd); });

#include "support/RawHttp.h"

#include <functional>
#include <list>

namespace tovrin::test {

class SocketServer {
public:
    using Serve = std::function<void(SocketServer&, int client)>;

    explicit SocketServer(Serve serve)
        : m_serve(std::move(serve))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 64);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~SocketServer()
    {
        m_stop = true;
        m_thread.join();
        for (auto& t : m_connections)
            t.join();
        ::close(m_listen);
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    bool stopping() const { return m_stop; }
    int accepted() const { return m_accepted; }

    // Reads one request and records it; false when the client went away first.
    bool readRequest(int fd, RawRequest* out = nullptr)
    {
        RawRequest request;
        timeval timeout { 0, 200000 };
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        for (int tries = 0; tries < 50 && !m_stop; ++tries) {
            if (readRawRequest(fd, request)) {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
                if (out)
                    *out = request;
                return true;
            }
        }
        return false;
    }
    std::vector<RawRequest> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }
    // Sends bytes; false when the client has gone.
    static bool send(int fd, const std::string& bytes)
    {
        return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
    }
    // Holds the connection open and silent until the client closes it or the server stops.
    void stall(int fd)
    {
        char byte;
        while (!m_stop && ::recv(fd, &byte, 1, MSG_DONTWAIT) != 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Sleeps up to `ms`, less when the server stops.
    void pause(int ms)
    {
        for (int i = 0; i < ms / 10 && !m_stop; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd ready { m_listen, POLLIN, 0 };
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                continue;
            ++m_accepted;
            m_connections.emplace_back([this, client] {
                m_serve(*this, client);
                ::close(client);
            });
        }
    }

    Serve m_serve;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::atomic<int> m_accepted { 0 };
    std::list<std::thread> m_connections;
    std::mutex m_mutex;
    std::vector<RawRequest> m_requests;
    std::thread m_thread;
};

// Servers that misbehave in the ways a client must survive.
namespace misbehaving {

// Reads the request and never answers.
inline SocketServer::Serve silent()
{
    return [](SocketServer& s, int fd) {
        s.readRequest(fd);
        s.stall(fd);
    };
}

// Answers one byte of a long body every `ms` milliseconds.
inline SocketServer::Serve trickle(int ms)
{
    return [ms](SocketServer& s, int fd) {
        if (!s.readRequest(fd) || !SocketServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n"))
            return;
        while (!s.stopping() && SocketServer::send(fd, "x"))
            s.pause(ms);
    };
}

// Announces `announced` bytes and closes after `sent` of them.
inline SocketServer::Serve cut(std::size_t announced, std::size_t sent)
{
    return [announced, sent](SocketServer& s, int fd) {
        if (s.readRequest(fd))
            SocketServer::send(fd,
                "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(announced) + "\r\n\r\n"
                    + std::string(sent, 'x'));
    };
}

// Sends a body without end (chunked, so no length is announced), as fast as it is read.
inline SocketServer::Serve endless()
{
    return [](SocketServer& s, int fd) {
        if (!s.readRequest(fd)
            || !SocketServer::send(fd, "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"))
            return;
        std::string chunk = "10000\r\n" + std::string(0x10000, 'x') + "\r\n";
        while (!s.stopping() && SocketServer::send(fd, chunk)) { }
    };
}

// Announces 2 GB and sends as fast as it is read.
inline SocketServer::Serve huge()
{
    return [](SocketServer& s, int fd) {
        if (!s.readRequest(fd)
            || !SocketServer::send(fd, "HTTP/1.1 200 OK\r\nContent-Length: 2000000000\r\n\r\n"))
            return;
        std::string block(0x10000, 'x');
        while (!s.stopping() && SocketServer::send(fd, block)) { }
    };
}

// Never answers a log upload; answers the version check with `answer` and anything else with 404.
inline SocketServer::Serve stallsTheLogUpload(std::string answer)
{
    return [answer](SocketServer& s, int fd) {
        RawRequest request;
        if (!s.readRequest(fd, &request))
            return;
        if (request.head.rfind("POST /viverivu/outPutLog.php ", 0) == 0)
            s.stall(fd);
        else if (request.head.rfind("POST /viverivu/verCheck.php ", 0) == 0)
            SocketServer::send(fd, httpReply("200 OK", answer));
        else
            SocketServer::send(fd, httpReply("404 Not Found", "not found"));
    };
}

} // namespace misbehaving

} // namespace tovrin::test
