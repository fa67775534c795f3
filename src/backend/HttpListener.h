#pragma once
// The HTTP/1.1 side of GameServer, over Boost.Beast: a few threads run one
// event loop (epoll), so any number of kept-alive connections cost no thread
// each. Every request is read whole (within the body cap: 413 beyond it), handed
// to the RequestRouter, and its answer written back when the router gives it (a
// log upload's after its commit); the time from the request read to the answer
// written is recorded in ServerMetrics.

#include <functional>
#include <memory>
#include <string>

namespace tovrin {

class RequestRouter;
class ServerMetrics;
struct ServerSettings;

// A socket bound and listening, handed to HttpListener::start.
struct BoundSocket {
    int fd = -1;
    int port = 0;
    bool v6 = false;
};

class HttpListener {
public:
    HttpListener(const ServerSettings& settings, const RequestRouter& router, ServerMetrics& metrics);
    ~HttpListener();
    HttpListener(const HttpListener&) = delete;
    HttpListener& operator=(const HttpListener&) = delete;

    // Binds and listens before a listener exists, so that clients can connect
    // (and wait in the backlog) while the server finishes starting.
    static std::string bindSocket(const ServerSettings& settings, BoundSocket& bound);

    // Binds (or takes over `bound`) and starts the threads; returns the empty
    // text or what failed.
    std::string start(BoundSocket bound = {});
    // Stops accepting, lets every answer being written finish, closes the
    // connections and ends the threads.
    void stop();
    int port() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace tovrin
