#include "backend/HttpListener.h"

#include "backend/RequestRouter.h"
#include "backend/ServerMetrics.h"
#include "backend/ServerSettings.h"

#include <atomic>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <mutex>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <unordered_set>
#include <utility> // before Boost.Asio 1.74, which uses std::exchange without it
#include <vector>

namespace tovrin {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

constexpr int kListenBacklog = 1024;
constexpr std::size_t kHeaderLimit = 16 * 1024;
// How long a loop polls without an event before it sleeps (see runLoop).
constexpr auto kIdlePoll = std::chrono::milliseconds(2);
constexpr auto kAwaitPoll = std::chrono::milliseconds(20);

} // namespace

// One event loop per thread, each run by its thread alone: a connection stays on
// the loop that accepted it, so its handlers need no strand and the loops need
// no locks (a concurrency hint of 1 turns Asio's locking off).
using Executor = asio::io_context::executor_type;
using Stream = beast::basic_stream<tcp, Executor>;

struct HttpListener::Impl {
    class Session;

    const ServerSettings& settings;
    const RequestRouter& router;
    ServerMetrics& metrics;
    std::vector<std::unique_ptr<asio::io_context>> loops;
    // Per loop: requests handed to the router whose answer has not come back yet.
    std::vector<std::unique_ptr<std::atomic<int>>> awaiting;
    std::vector<asio::executor_work_guard<Executor>> keepRunning;
    std::unique_ptr<tcp::acceptor> acceptor;
    std::unique_ptr<asio::steady_timer> acceptPause;
    std::size_t nextLoop = 0;
    std::vector<std::thread> threads;
    std::mutex sessionsMutex;
    std::unordered_set<Session*> sessions;
    std::atomic<bool> stopping { false };
    int port = 0;

    Impl(const ServerSettings& s, const RequestRouter& r, ServerMetrics& m)
        : settings(s)
        , router(r)
        , metrics(m)
    {
        for (int i = 0; i < std::max(1, s.workerThreads); ++i) {
            loops.push_back(std::make_unique<asio::io_context>(1));
            awaiting.push_back(std::make_unique<std::atomic<int>>(0));
            keepRunning.push_back(asio::make_work_guard(*loops.back()));
        }
        acceptor = std::make_unique<tcp::acceptor>(*loops[0]);
        acceptPause = std::make_unique<asio::steady_timer>(*loops[0]);
    }

    void accept();
    static void runLoop(asio::io_context& loop, const std::atomic<int>& awaiting);
};

// A loop sleeps in epoll only once nothing has happened on it for a while. On a
// virtual machine a sleeping core may take a host scheduler tick (4 ms here)
// to wake, both for the loop's next request and for the log writer's thread
// that the disk wakes on that core, many times a sync's own time. So a loop
// polls while one of its requests waits for an answer (a log upload waiting
// for its commit; at most kAwaitPoll without any event, so a stuck store does
// not keep a core busy) and for kIdlePoll after its last event, as a busy
// server's next request comes within microseconds; then it sleeps.
void HttpListener::Impl::runLoop(asio::io_context& loop, const std::atomic<int>& awaiting)
{
    using Clock = std::chrono::steady_clock;
    auto lastEvent = Clock::now();
    while (!loop.stopped()) {
        if (loop.poll() > 0) {
            lastEvent = Clock::now();
            continue;
        }
        auto quiet = Clock::now() - lastEvent;
        bool answersDue = awaiting.load(std::memory_order_relaxed) > 0;
        if (quiet < kIdlePoll || (answersDue && quiet < kAwaitPoll)) {
            std::this_thread::yield(); // the writer's threads may share this core
            continue;
        }
        loop.run_one();
        lastEvent = Clock::now();
    }
}

namespace {

std::string_view view(beast::string_view text)
{
    return { text.data(), text.size() };
}

bool isParseError(const beast::error_code& ec)
{
    return ec.category() == beast::http::make_error_code(http::error::bad_target).category();
}

template <class Socket> std::string clientAddress(const Socket& socket)
{
    beast::error_code ec;
    auto endpoint = socket.remote_endpoint(ec);
    if (ec) {
        return "unknown";
    }
    auto address = endpoint.address();
    if (address.is_v6() && address.to_v6().is_v4_mapped()) {
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6()).to_string();
    }
    return address.to_string();
}

} // namespace

// One connection: reads a request, answers it, and reads the next while the
// connection is kept alive. It lives as long as an operation of it is pending.
class HttpListener::Impl::Session : public std::enable_shared_from_this<Session> {
public:
    Session(HttpListener::Impl& owner, Stream::socket_type socket, std::atomic<int>& awaiting)
        : m_owner(owner)
        , m_awaiting(awaiting)
        , m_stream(std::move(socket))
        , m_address(clientAddress(m_stream.socket()))
        , m_peerTrusted(owner.settings.trustedProxies.contains(m_address))
    { }

    ~Session()
    {
        std::lock_guard lock(m_owner.sessionsMutex);
        m_owner.sessions.erase(this);
    }

    void run()
    {
        {
            std::lock_guard lock(m_owner.sessionsMutex);
            m_owner.sessions.insert(this);
        }
        asio::dispatch(
            m_stream.get_executor(), beast::bind_front_handler(&Session::read, shared_from_this()));
    }

    int nativeHandle() { return m_stream.socket().native_handle(); }

private:
    void read()
    {
        if (m_owner.stopping) {
            close();
            return;
        }
        m_parser.emplace();
        m_parser->body_limit(m_owner.settings.maxBodyBytes);
        m_parser->header_limit(kHeaderLimit);
        // A first request must arrive within the read time-out; a kept-alive
        // connection may then stay idle for the keep-alive time-out.
        if (m_served == 0) {
            m_stream.expires_after(m_owner.settings.readTimeout);
        } else {
            m_stream.expires_after(std::chrono::seconds(m_owner.settings.keepAliveTimeoutSeconds));
        }
        http::async_read_header(
            m_stream, m_buffer, *m_parser, beast::bind_front_handler(&Session::onHeader, shared_from_this()));
    }

    // A client that asks "Expect: 100-continue" waits for leave before it sends
    // its body; it gets it unless the body is already known to be too large.
    void onHeader(beast::error_code ec, std::size_t)
    {
        if (ec || m_parser->is_done()) {
            onRead(ec, 0);
            return;
        }
        const auto& request = m_parser->get();
        auto expect = request[http::field::expect];
        if (beast::iequals(expect, "100-continue")) {
            auto length = m_parser->content_length();
            if (length && *length > m_owner.settings.maxBodyBytes) {
                onRead(http::error::body_limit, 0);
                return;
            }
            auto goOn = std::make_shared<http::response<http::empty_body>>(
                http::status::continue_, request.version());
            http::async_write(
                m_stream, *goOn, [self = shared_from_this(), goOn](beast::error_code ec, std::size_t) {
                    if (ec) {
                        self->close();
                        return;
                    }
                    self->readBody();
                });
            return;
        }
        // A small body usually came with the header: parse it from the buffer at
        // once instead of a further turn of the event loop.
        auto length = m_parser->content_length();
        if (length && m_buffer.size() >= *length) {
            beast::error_code readError;
            http::read(m_stream, m_buffer, *m_parser, readError);
            onRead(readError, 0);
            return;
        }
        readBody();
    }

    void readBody()
    {
        http::async_read(
            m_stream, m_buffer, *m_parser, beast::bind_front_handler(&Session::onRead, shared_from_this()));
    }

    void onRead(beast::error_code ec, std::size_t)
    {
        m_started = std::chrono::steady_clock::now();
        if (ec == http::error::body_limit) {
            m_route = RequestRouter::routeOf(decodeTargetPath(view(m_parser->get().target())).value_or(""));
            replyError(413, "request too large");
            return;
        }
        if (ec == http::error::header_limit) {
            replyError(431, "request header too large");
            return;
        }
        if (ec && isParseError(ec) && ec != http::error::end_of_stream
            && ec != http::error::partial_message) {
            replyError(400, "bad request");
            return;
        }
        if (ec) {
            close(); // the client went away or timed out
            return;
        }
        auto& request = m_parser->get();
        ServerRequest incoming;
        incoming.method = view(request.method_string());
        incoming.target = view(request.target());
        incoming.body = request.body();
        incoming.remoteAddress = clientOf(request);
        incoming.acceptEncoding = view(request[http::field::accept_encoding]);
        incoming.ifNoneMatch = view(request[http::field::if_none_match]);
        bool keepAlive = request.keep_alive() && !m_owner.stopping
            && m_owner.settings.keepAliveTimeoutSeconds > 0
            && m_served + 1 < m_owner.settings.keepAliveMaxRequests;
        unsigned version = request.version();
        // An answer may come from the log writer's thread once the log is
        // committed; it is sent from this connection's loop, which a pending
        // answer keeps running (so stop() waits for it).
        auto work = asio::make_work_guard(m_stream.get_executor());
        m_awaiting.fetch_add(1, std::memory_order_relaxed);
        m_owner.router.handle(
            incoming, [self = shared_from_this(), version, keepAlive, work](ServerResponse answer) {
                self->m_awaiting.fetch_sub(1, std::memory_order_relaxed);
                asio::dispatch(
                    work.get_executor(), [self, version, keepAlive, answer = std::move(answer)]() mutable {
                        self->m_route = answer.route;
                        // After a 400 the client is out of step with the protocol: the connection ends,
                        // as after the parser's own refusals.
                        self->send(std::move(answer), version, keepAlive && answer.status != 400);
                    });
            });
    }

    // The peer's address, or behind a trusted load balancer the client's that
    // it names in X-Forwarded-For (its lines joined in order).
    template <class Request> std::string clientOf(const Request& request) const
    {
        if (!m_peerTrusted) {
            return m_address;
        }
        std::string forwardedFor;
        auto [line, end] = request.equal_range("X-Forwarded-For");
        for (; line != end; ++line) {
            if (!forwardedFor.empty()) {
                forwardedFor += ',';
            }
            forwardedFor += view(line->value());
        }
        return m_owner.settings.trustedProxies.clientAddress(m_address, forwardedFor);
    }

    void replyError(int status, std::string text)
    {
        ServerResponse answer;
        answer.status = status;
        answer.body = std::move(text);
        answer.route = m_route;
        // The rest of a refused request is never read, so the connection cannot go on.
        send(std::move(answer), 11, false);
    }

    template <class Body>
    void fill(http::response<Body>& response, const ServerResponse& answer, bool keepAlive)
    {
        response.set(http::field::server, "tovrin-server");
        response.set(http::field::content_type, answer.contentType);
        for (const auto& [name, value] : answer.headers) {
            response.set(name, value);
        }
        response.keep_alive(keepAlive);
    }

    void send(ServerResponse answer, unsigned version, bool keepAlive)
    {
        m_status = answer.status;
        if (answer.file) {
            http::file_body::value_type body;
            beast::error_code ec;
            body.open(answer.file->c_str(), beast::file_mode::scan, ec);
            if (!ec) {
                auto response = std::make_shared<http::response<http::file_body>>(std::piecewise_construct,
                    std::make_tuple(std::move(body)), std::make_tuple(http::status::ok, version));
                fill(*response, answer, keepAlive);
                response->prepare_payload();
                write(response, keepAlive);
                return;
            }
            answer.status = 404;
            answer.body = "no such file";
            answer.contentType = "text/plain; charset=utf-8";
            m_status = 404;
        }
        http::response<http::string_body> response(static_cast<http::status>(answer.status), version);
        fill(response, answer, keepAlive);
        response.body() = std::move(answer.body);
        response.prepare_payload();
        writeText(std::make_shared<std::string>(serialize(response)), keepAlive);
    }

    // The whole message as it goes on the wire (Beast's serializer).
    static std::string serialize(http::response<http::string_body>& response)
    {
        http::serializer<false, http::string_body> serializer(response);
        std::string text;
        beast::error_code ec;
        while (!ec && !serializer.is_done()) {
            serializer.next(ec, [&](beast::error_code&, const auto& buffers) {
                std::size_t size = 0;
                for (auto buffer : beast::buffers_range_ref(buffers)) {
                    text.append(static_cast<const char*>(buffer.data()), buffer.size());
                    size += buffer.size();
                }
                serializer.consume(size);
            });
        }
        return text;
    }

    // A short answer nearly always fits in the socket's send buffer: it is sent
    // at once, and the connection goes on to its next request in the same turn
    // of the loop instead of waiting for a write completion to come round. What
    // does not fit (a client that does not read) is written asynchronously,
    // within the write time-out.
    void writeText(std::shared_ptr<std::string> text, bool keepAlive)
    {
        ssize_t sent = ::send(nativeHandle(), text->data(), text->size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (sent == static_cast<ssize_t>(text->size())) {
            onWrite({}, keepAlive);
            return;
        }
        if (sent < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            onWrite(beast::error_code(errno, beast::system_category()), keepAlive);
            return;
        }
        std::size_t done = sent > 0 ? static_cast<std::size_t>(sent) : 0;
        m_stream.expires_after(m_owner.settings.writeTimeout);
        asio::async_write(m_stream, asio::buffer(text->data() + done, text->size() - done),
            [self = shared_from_this(), text, keepAlive](
                beast::error_code ec, std::size_t) { self->onWrite(ec, keepAlive); });
    }

    template <class Message> void write(std::shared_ptr<Message> response, bool keepAlive)
    {
        m_stream.expires_after(m_owner.settings.writeTimeout);
        http::async_write(m_stream, *response,
            [self = shared_from_this(), response, keepAlive](
                beast::error_code ec, std::size_t) { self->onWrite(ec, keepAlive); });
    }

    void onWrite(beast::error_code ec, bool keepAlive)
    {
        m_owner.metrics.record(m_route, m_status, std::chrono::steady_clock::now() - m_started);
        if (ec || !keepAlive) {
            close();
            return;
        }
        ++m_served;
        read();
    }

    void close()
    {
        beast::error_code ec;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    }

    HttpListener::Impl& m_owner;
    std::atomic<int>& m_awaiting; // of this session's loop
    Stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::string m_address; // the connection's peer
    bool m_peerTrusted = false; // a load balancer of server.trusted_proxies
    int m_served = 0;
    int m_status = 0;
    ServerRoute m_route = ServerRoute::Other;
    std::chrono::steady_clock::time_point m_started;
};

void HttpListener::Impl::accept()
{
    std::size_t index = nextLoop;
    nextLoop = (nextLoop + 1) % loops.size();
    acceptor->async_accept(
        loops[index]->get_executor(), [this, index](beast::error_code ec, Stream::socket_type socket) {
            if (stopping || !acceptor->is_open()) {
                return;
            }
            if (ec) {
                // Out of descriptors and the like: wait a little instead of spinning.
                acceptPause->expires_after(std::chrono::milliseconds(50));
                acceptPause->async_wait([this](beast::error_code) {
                    if (!stopping) {
                        accept();
                    }
                });
                return;
            }
            beast::error_code ignored;
            socket.set_option(tcp::no_delay(true), ignored);
            std::make_shared<Session>(*this, std::move(socket), *awaiting[index])->run();
            accept();
        });
}

HttpListener::HttpListener(
    const ServerSettings& settings, const RequestRouter& router, ServerMetrics& metrics)
    : m_impl(std::make_unique<Impl>(settings, router, metrics))
{ }

HttpListener::~HttpListener()
{
    stop();
}

namespace {

std::string openAcceptor(const ServerSettings& settings, tcp::acceptor& acceptor)
{
    beast::error_code ec;
    auto address = asio::ip::make_address(settings.listenAddress, ec);
    if (ec) {
        return "listen address " + settings.listenAddress + " is not an IP address";
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(settings.port));
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) {
        // SO_REUSEADDR only: a port in use by another server must be an error.
        acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    }
    if (!ec) {
        acceptor.bind(endpoint, ec);
    }
    if (!ec) {
        acceptor.listen(kListenBacklog, ec);
    }
    if (ec) {
        beast::error_code ignored;
        acceptor.close(ignored);
        return "cannot listen on " + settings.listenAddress + ":" + std::to_string(settings.port) + ": "
            + ec.message();
    }
    return {};
}

} // namespace

std::string HttpListener::bindSocket(const ServerSettings& settings, BoundSocket& bound)
{
    asio::io_context loop;
    tcp::acceptor acceptor(loop);
    std::string error = openAcceptor(settings, acceptor);
    if (!error.empty()) {
        return error;
    }
    bound.port = acceptor.local_endpoint().port();
    bound.v6 = acceptor.local_endpoint().protocol() == tcp::v6();
    bound.fd = acceptor.release();
    return {};
}

std::string HttpListener::start(BoundSocket bound)
{
    Impl& d = *m_impl;
    if (bound.fd >= 0) {
        beast::error_code ec;
        d.acceptor->assign(bound.v6 ? tcp::v6() : tcp::v4(), bound.fd, ec);
        if (ec) {
            ::close(bound.fd);
            return "cannot take over the listening socket: " + ec.message();
        }
    } else if (std::string error = openAcceptor(d.settings, *d.acceptor); !error.empty()) {
        return error;
    }
    d.port = d.acceptor->local_endpoint().port();
    asio::dispatch(*d.loops[0], [&d] { d.accept(); });
    for (std::size_t i = 0; i < d.loops.size(); ++i) {
        d.threads.emplace_back([&d, i] { Impl::runLoop(*d.loops[i], *d.awaiting[i]); });
    }
    return {};
}

void HttpListener::stop()
{
    Impl& d = *m_impl;
    if (d.threads.empty()) {
        return;
    }
    d.stopping = true;
    asio::post(*d.loops[0], [&d] {
        beast::error_code ignored;
        d.acceptor->close(ignored);
        d.acceptPause->cancel();
    });
    // The loops end once their connections have.
    d.keepRunning.clear();
    // Ending the read side lets an idle connection see its end at once, while an
    // answer being written still goes out; no connection is read again.
    {
        std::lock_guard lock(d.sessionsMutex);
        for (Impl::Session* session : d.sessions) {
            ::shutdown(session->nativeHandle(), SHUT_RD);
        }
    }
    for (auto& thread : d.threads) {
        thread.join();
    }
    d.threads.clear();
}

int HttpListener::port() const
{
    return m_impl->port;
}

} // namespace tovrin
