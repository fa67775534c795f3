#pragma once
// Plain-socket HTTP helpers for tests that must see or send exact bytes:
// `RecordingServer` accepts connections on a loopback port, records each raw
// request and answers with a fixed reply (or never answers), and `sendRawRequest`
// sends bytes as given, without the normalising a real client does.

#include <arpa/inet.h>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tovrin::test {

struct RawRequest {
    std::string head; // request line and headers
    std::string body;
};

// Reads one request (headers, then Content-Length bytes) from a socket.
inline bool readRawRequest(int fd, RawRequest& out)
{
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = data.find("\r\n\r\n");
            if (headEnd != std::string::npos) {
                out.head = data.substr(0, headEnd);
                std::string lower;
                for (char c : out.head) {
                    lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                }
                auto header = lower.find("content-length:");
                if (header != std::string::npos) {
                    length = std::stoul(lower.substr(header + 15));
                }
            }
        }
        if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) {
            out.body = data.substr(headEnd + 4, length);
            return true;
        }
        ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(got));
    }
}

class RecordingServer {
public:
    // `reply` is sent whole after each request; an empty reply means never answer.
    explicit RecordingServer(std::string reply)
        : m_reply(std::move(reply))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        int on = 1;
        ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(m_listen, 16);
        socklen_t size = sizeof address;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { run(); });
    }
    ~RecordingServer()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        ::close(m_listen);
    }

    int port() const { return m_port; }
    std::string url(const std::string& path) const
    {
        return "http://127.0.0.1:" + std::to_string(m_port) + path;
    }
    std::vector<RawRequest> requests()
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void run()
    {
        while (!m_stop) {
            pollfd ready { m_listen, POLLIN, 0 };
            if (::poll(&ready, 1, 50) <= 0) {
                continue;
            }
            int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            RawRequest request;
            bool complete = readRawRequest(client, request);
            if (complete) {
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            if (m_reply.empty()) {
                // Hold the connection open, unanswered, until the client gives up.
                char byte;
                while (!m_stop && ::recv(client, &byte, 1, MSG_DONTWAIT) != 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            } else if (complete) {
                ::send(client, m_reply.data(), m_reply.size(), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    std::string m_reply;
    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    std::vector<RawRequest> m_requests;
    std::thread m_thread;
};

// A complete HTTP/1.1 reply with the given status line part and body.
inline std::string httpReply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: "
        + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

// A socket connected to 127.0.0.1:port whose reads give up after
// `receiveTimeoutSeconds`; with `receiveBuffer`, a receive buffer that small
// (set before connecting). -1 when it cannot connect.
inline int connectLoopback(int port, int receiveTimeoutSeconds, int receiveBuffer = 0)
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (receiveBuffer > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval timeout { receiveTimeoutSeconds, 0 };
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Sends `request` as given to 127.0.0.1:port and returns everything the server
// sends until it closes (the request should say "Connection: close").
inline std::string sendRawRequest(int port, const std::string& request)
{
    int fd = connectLoopback(port, 5);
    if (fd < 0)
        return {};
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[4096];
    ssize_t got;
    while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0) {
        reply.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return reply;
}

// A loopback port with nothing listening on it (bound, then released).
inline int unusedLoopbackPort()
{
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

} // namespace tovrin::test
