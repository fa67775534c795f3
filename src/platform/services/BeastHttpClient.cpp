/*
 * Runs HTTP requests over Boost.Beast on one worker thread. start() posts a Transfer to that
 * thread, which takes it through begin, connect (skipped when an idle connection fits), send,
 * readHeader and readBody to answered; a failure leaves this path through fail(). Results and
 * failures pass through end(), which drops the transfer and hands the result to the delivery
 * queue, while a cancelled transfer is dropped without one. The maps of transfers and idle
 * connections have no lock, so other threads must post work to the loop instead of touching them.
 */
#include "platform/services/BeastHttpClient.h"

#include "platform/services/HttpDeliveryQueue.h"

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <cerrno>
#include <map>
#include <optional>
#include <sys/socket.h>
#include <thread>

namespace tovrin {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using ErrorCode = boost::system::error_code;

namespace {

// Kept-alive connections kept per server; more are closed when they come back.
constexpr std::size_t kIdlePerServer = 4;

struct Address {
    std::string host; // as resolved: without the brackets of an IPv6 address
    std::string port = "80";
    std::string hostHeader; // as written in the address
    std::string target = "/";
};

// Only `text` is lowered, so `prefix` must be given in lower case.
bool startsWithNoCase(const std::string& text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

// Reads "http://HOST[:PORT][/PATH][?QUERY][#FRAGMENT]" into `out`; returns
// what is wrong with it, or the empty text.
std::string parseAddress(const std::string& url, Address& out)
{
    if (url.empty())
        return "no address given";
    if (startsWithNoCase(url, "https://"))
        return "this client speaks plain HTTP only: " + url;
    if (!startsWithNoCase(url, "http://"))
        return "unsupported address (only http and https are accepted): " + url;
    // begin() pastes the target and the host into the request text, where a space or line break
    // would end the request line or header early.
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f)
            return "the address holds a space or a control character: " + url;
    std::string rest = url.substr(7);
    std::size_t end = rest.find_first_of("/?#");
    std::string authority = rest.substr(0, end);
    std::string path = end == std::string::npos ? std::string() : rest.substr(end);
    if (authority.find('@') != std::string::npos)
        return "addresses with a user name are not accepted: " + url;
    std::string port;
    if (!authority.empty() && authority[0] == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string::npos)
            return "unclosed [ in the address: " + url;
        out.host = authority.substr(1, close - 1);
        std::string after = authority.substr(close + 1);
        if (!after.empty() && after[0] != ':')
            return "unexpected text after ] in the address: " + url;
        port = after.empty() ? std::string() : after.substr(1);
    } else {
        std::size_t colon = authority.find(':');
        out.host = authority.substr(0, colon);
        port = colon == std::string::npos ? std::string() : authority.substr(colon + 1);
    }
    if (out.host.empty())
        return "no server named in the address: " + url;
    // The colon test tells "host", which keeps port 80, from "host:", which is refused for its
    // empty port. An authority ending in "]" is let by, as the colons of "[::1]" belong to the
    // address. The limit of five digits is tested before std::stoul, which would throw on a number
    // too large for it.
    if (authority.find(':') != std::string::npos && authority.back() != ']') {
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos
            || std::stoul(port) == 0 || std::stoul(port) > 65535)
            return "bad port in the address: " + url;
        out.port = port;
    }
    out.hostHeader = authority;
    // The fragment is cut off and not sent: "/a?b#c" asks for "/a?b", and "#c" alone for "/".
    path = path.substr(0, path.find('#'));
    out.target = path.empty() ? "/" : path[0] == '?' ? "/" + path : path;
    return {};
}

// True when a kept-alive connection is still open with nothing unread on it.
bool stillOpen(beast::tcp_stream& stream)
{
    char byte = 0;
    // Peeks without waiting or consuming. 0 means the server has closed its side, and 1 means
    // stray bytes that would be taken for the start of the next answer; only "nothing to read yet"
    // makes the connection fit for reuse.
    ssize_t got = ::recv(stream.socket().native_handle(), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
}

// Errors that mean the server closed a kept-alive connection before taking the request.
bool closedBeforeAnswering(const ErrorCode& ec)
{
    return ec == asio::error::eof || ec == http::error::end_of_stream || ec == asio::error::connection_reset
        || ec == asio::error::broken_pipe;
}

// One request as the worker runs it.
struct Transfer {
    explicit Transfer(asio::io_context& io)
        : resolver(io)
        , deadline(io)
    { }

    std::uint64_t id = 0;
    HttpRequest request;
    std::uint64_t limit = 0;
    bool wantsProgress = false;
    Address address;
    std::string server; // "HOST:PORT", the key of its kept-alive connections
    // Kept until the transfer ends, since a resend writes the same text again.
    std::string message; // the request as sent
    tcp::resolver resolver;
    asio::steady_timer deadline;
    std::unique_ptr<beast::tcp_stream> stream;
    // Holds bytes read from the connection but not yet taken by the parser, so the header and body
    // reads must share it.
    beast::flat_buffer buffer;
    std::optional<http::response_parser<http::string_body>> parser;
    bool reused = false; // the connection is a kept-alive one
    bool resent = false;
    bool timedOut = false;
    // Set by drop(). Handlers still queued at that moment run later and must do nothing more.
    bool ended = false;
    // The largest value stands for "nothing reported yet", so that even a first report of 0 of 0
    // bytes differs from it and goes out.
    std::uint64_t reportedReceived = ~std::uint64_t(0);
    std::uint64_t reportedTotal = ~std::uint64_t(0);
};

// Closing makes operations pending on the socket finish with operation_aborted. The overload with
// an error code is used because the other one throws.
void closeSocket(beast::tcp_stream& stream)
{
    ErrorCode ignored;
    stream.socket().close(ignored);
}

} // namespace

struct BeastHttpClient::Impl {
    Impl(std::chrono::milliseconds connect, std::chrono::milliseconds total, std::uint64_t maxBytes)
        : connectTimeout(connect)
        , totalTimeout(total)
        , maxAnswerBytes(maxBytes)
    { }

    std::chrono::milliseconds connectTimeout;
    std::chrono::milliseconds totalTimeout;
    std::uint64_t maxAnswerBytes;
    HttpDeliveryQueue delivery;
    // Atomic because running() reads it from other threads, while the worker alone writes it.
    std::atomic<std::size_t> running { 0 };
    asio::io_context io;
    // Keeps io.run() from returning while there is no request to work on.
    asio::executor_work_guard<asio::io_context::executor_type> work { io.get_executor() };
    // The worker's own.
    std::map<std::uint64_t, std::shared_ptr<Transfer>> transfers;
    // Keyed by Transfer::server; one server may have several entries.
    std::multimap<std::string, std::unique_ptr<beast::tcp_stream>> idle;
    std::thread worker;

    void begin(const std::shared_ptr<Transfer>& t);
    void connect(const std::shared_ptr<Transfer>& t);
    void send(const std::shared_ptr<Transfer>& t);
    void readHeader(const std::shared_ptr<Transfer>& t);
    void readBody(const std::shared_ptr<Transfer>& t);
    void resendOrFail(const std::shared_ptr<Transfer>& t, const ErrorCode& ec, const std::string& what);
    bool over(Transfer& t, const ErrorCode& ec, const std::string& what);
    void fail(Transfer& t, const ErrorCode& ec, const std::string& what);
    void answered(Transfer& t);
    bool reportProgress(Transfer& t);
    void end(Transfer& t, HttpResult result);
    void drop(Transfer& t);
    void cancel(std::uint64_t id);
    void closeAll();
};

void BeastHttpClient::Impl::begin(const std::shared_ptr<Transfer>& t)
{
    // Registered before the address is checked, so that a bad address can end through end() like
    // other failures.
    transfers[t->id] = t;
    running = transfers.size();
    if (std::string problem = parseAddress(t->request.url, t->address); !problem.empty()) {
        HttpResult failed;
        failed.error = problem;
        end(*t, std::move(failed));
        return;
    }
    t->server = t->address.host + ":" + t->address.port;
    // The request as it goes on the wire, written here rather than by Beast's
    // serializer: two fixed forms need none of its generality.
    const bool post = t->request.method == HttpRequest::Method::Post;
    std::string& m = t->message;
    m = (post ? "POST " : "GET ") + t->address.target + " HTTP/1.1\r\nHost: " + t->address.hostHeader
        + "\r\nAccept: */*\r\n";
    if (post)
        m += "Content-Type: application/x-www-form-urlencoded; charset=UTF-8\r\nContent-Length: "
            + std::to_string(t->request.body.size()) + "\r\n\r\n" + t->request.body;
    else
        m += "\r\n";
    // The body has been copied into the message; this frees the second copy.
    t->request.body = std::string();
    // Started before the name look-up and not restarted for a resend, so it bounds the whole
    // request.
    t->deadline.expires_after(totalTimeout);
    t->deadline.async_wait([t](const ErrorCode& ec) {
        // An error here means drop() cancelled the timer. `ended` covers a timer that had already
        // expired, its handler queued, when drop() ran.
        if (ec || t->ended)
            return;
        // Whatever is in progress ends with operation_aborted and reports the time-out.
        t->timedOut = true;
        t->resolver.cancel();
        // There is no stream yet while the name is being resolved.
        if (t->stream)
            closeSocket(*t->stream);
    });
    // A kept-alive connection to the same server, if one is still open.
    for (auto at = idle.find(t->server); at != idle.end(); at = idle.find(t->server)) {
        auto stream = std::move(at->second);
        idle.erase(at);
        if (stillOpen(*stream)) {
            t->stream = std::move(stream);
            t->reused = true;
            send(t);
            return;
        }
    }
    connect(t);
}

void BeastHttpClient::Impl::connect(const std::shared_ptr<Transfer>& t)
{
    // The handlers hold `t` by shared pointer, which keeps the transfer alive after drop() has
    // erased it from the map.
    t->resolver.async_resolve(
        t->address.host, t->address.port, [this, t](const ErrorCode& ec, tcp::resolver::results_type found) {
            if (over(*t, ec, "cannot resolve " + t->address.host))
                return;
            t->stream = std::make_unique<beast::tcp_stream>(io);
            t->stream->expires_after(connectTimeout);
            t->stream->async_connect(found, [this, t](const ErrorCode& ec, const tcp::endpoint&) {
                if (over(*t, ec, "cannot connect to " + t->server))
                    return;
                // The stream's deadline stays in force for later operations; left on, the connect
                // time-out would also cut off the sending and reading.
                t->stream->expires_never();
                send(t);
            });
        });
}

void BeastHttpClient::Impl::send(const std::shared_ptr<Transfer>& t)
{
    // A parser serves one message, so a resend needs a new one. The limit has to be set before
    // reading begins.
    t->parser.emplace();
    t->parser->body_limit(t->limit);
    t->buffer.clear();
    asio::async_write(*t->stream, asio::buffer(t->message), [this, t](const ErrorCode& ec, std::size_t) {
        // Only a genuine connection error may lead to a resend. Ended and timed-out transfers go
        // on to over(), which ignores the first and reports the second as a time-out.
        if (!t->ended && ec && !t->timedOut)
            return resendOrFail(t, ec, "cannot send the request to " + t->server);
        if (over(*t, ec, "cannot send the request to " + t->server))
            return;
        readHeader(t);
    });
}

void BeastHttpClient::Impl::readHeader(const std::shared_ptr<Transfer>& t)
{
    http::async_read_header(*t->stream, t->buffer, *t->parser, [this, t](const ErrorCode& ec, std::size_t) {
        if (!t->ended && ec && !t->timedOut)
            return resendOrFail(t, ec, "no answer from " + t->server);
        if (over(*t, ec, "no answer from " + t->server) || !reportProgress(*t))
            return;
        readBody(t);
    });
}

void BeastHttpClient::Impl::readBody(const std::shared_ptr<Transfer>& t)
{
    // True straight after the header when the answer has no body, for example with
    // "Content-Length: 0". Otherwise each read takes what has arrived and its handler comes back
    // here, so progress is reported piece by piece.
    if (t->parser->is_done())
        return answered(*t);
    http::async_read_some(*t->stream, t->buffer, *t->parser, [this, t](const ErrorCode& ec, std::size_t) {
        if (over(*t, ec, "the answer from " + t->server + " broke off") || !reportProgress(*t))
            return;
        readBody(t);
    });
}

void BeastHttpClient::Impl::resendOrFail(
    const std::shared_ptr<Transfer>& t, const ErrorCode& ec, const std::string& what)
{
    // A new connection that fails is a real failure, and once part of an answer has come the
    // server has taken the request, so neither is sent again.
    if (t->reused && !t->resent && !t->timedOut && !t->parser->got_some() && closedBeforeAnswering(ec)) {
        // The server closed the kept-alive connection meanwhile: once more on a new one.
        t->resent = true;
        t->reused = false;
        t->stream.reset();
        connect(t);
        return;
    }
    fail(*t, ec, what);
}

// True when the transfer is over: ended before, or ended now by `ec` or by the total time-out.
bool BeastHttpClient::Impl::over(Transfer& t, const ErrorCode& ec, const std::string& what)
{
    if (t.ended)
        return true;
    // The timer may expire after an operation succeeded but before its handler ran; `timedOut`
    // then ends the transfer although `ec` is clear.
    if (!ec && !t.timedOut)
        return false;
    fail(t, ec, what);
    return true;
}

void BeastHttpClient::Impl::fail(Transfer& t, const ErrorCode& ec, const std::string& what)
{
    HttpResult result;
    // Two clocks end here: `timedOut` comes from the total timer, beast::error::timeout from the
    // stream's own deadline, which is set only while connecting.
    if (t.timedOut || ec == beast::error::timeout) {
        result.outcome = HttpOutcome::TimedOut;
        result.error = t.timedOut
            ? what + ": no complete answer within " + std::to_string(totalTimeout.count()) + " ms"
            : what + ": no connection within " + std::to_string(connectTimeout.count()) + " ms";
    } else if (ec == http::error::body_limit) {
        result.outcome = HttpOutcome::TooLarge;
        result.error = "the answer is longer than " + std::to_string(t.limit) + " bytes";
    } else {
        result.outcome = HttpOutcome::NetworkFailure;
        result.error = what + ": " + ec.message();
    }
    end(t, std::move(result));
}

void BeastHttpClient::Impl::answered(Transfer& t)
{
    HttpResult result;
    result.outcome = HttpOutcome::Answered;
    auto answer = t.parser->release();
    result.status = answer.result_int();
    result.body = std::move(answer.body());
    // A last report with both figures equal, so the receiver sees completion even if no length was
    // announced.
    if (t.wantsProgress)
        delivery.progress(t.id, result.body.size(), result.body.size());
    // Must come before end(), because drop() closes the stream the transfer still holds. Moved
    // into `idle`, the connection survives; with four already waiting for this server it stays
    // behind and is closed.
    if (answer.keep_alive() && t.stream && t.stream->socket().is_open()
        && idle.count(t.server) < kIdlePerServer)
        idle.emplace(t.server, std::move(t.stream));
    end(t, std::move(result));
}

// Reports the bytes received so far; false when the announced length ended the transfer.
bool BeastHttpClient::Impl::reportProgress(Transfer& t)
{
    auto& answer = t.parser->get();
    if (auto length = t.parser->content_length(); length && *length > t.limit) {
        // Announced longer than the limit: none of the body is read.
        HttpResult result;
        result.outcome = HttpOutcome::TooLarge;
        result.error = "the answer is longer than " + std::to_string(t.limit) + " bytes";
        end(t, std::move(result));
        return false;
    }
    if (!t.wantsProgress)
        return true;
    std::uint64_t received = answer.body().size();
    // 0 stands for an unknown length, as with a chunked answer.
    std::uint64_t total = t.parser->content_length().value_or(0);
    if (received != t.reportedReceived || total != t.reportedTotal) {
        t.reportedReceived = received;
        t.reportedTotal = total;
        delivery.progress(t.id, received, total);
    }
    return true;
}

void BeastHttpClient::Impl::end(Transfer& t, HttpResult result)
{
    // The transfer leaves the map, and running() counts it out, before its result is handed over.
    std::uint64_t id = t.id;
    drop(t);
    delivery.finish(id, std::move(result));
}

void BeastHttpClient::Impl::drop(Transfer& t)
{
    // Makes a second call harmless, so the transfer is counted out once.
    if (t.ended)
        return;
    t.ended = true;
    t.deadline.cancel();
    t.resolver.cancel();
    if (t.stream)
        closeSocket(*t.stream);
    transfers.erase(t.id); // may release `t`'s last owner but the caller's
    running = transfers.size();
}

void BeastHttpClient::Impl::cancel(std::uint64_t id)
{
    if (auto at = transfers.find(id); at != transfers.end()) {
        // drop() erases the map's pointer while still using the transfer, so another owner is
        // needed until it returns. An id not found has already ended, and nothing is done.
        std::shared_ptr<Transfer> keep = at->second;
        drop(*keep);
    }
}

void BeastHttpClient::Impl::closeAll()
{
    while (!transfers.empty()) {
        std::shared_ptr<Transfer> keep = transfers.begin()->second;
        drop(*keep);
    }
    idle.clear();
    work.reset(); // the loop ends once the aborted operations have finished
}

BeastHttpClient::BeastHttpClient(std::chrono::milliseconds connectTimeout,
    std::chrono::milliseconds totalTimeout, std::uint64_t maxAnswerBytes)
    : m_impl(std::make_unique<Impl>(connectTimeout, totalTimeout, maxAnswerBytes))
{
    // The raw pointer stays valid because the destructor joins the thread before Impl is
    // destroyed.
    m_impl->worker = std::thread([impl = m_impl.get()] { impl->io.run(); });
}

BeastHttpClient::~BeastHttpClient()
{
    // The maps belong to the worker, so the closing is posted to it. join() then waits for the
    // aborted handlers to run out, after which nothing can add to the queue that is cleared last.
    asio::post(m_impl->io, [impl = m_impl.get()] { impl->closeAll(); });
    m_impl->worker.join();
    m_impl->delivery.clear();
}

HttpRequestHandle BeastHttpClient::start(HttpRequest request, Completion done, Progress progress)
{
    auto transfer = std::make_shared<Transfer>(m_impl->io);
    // Read before the next line moves `progress` away. Registering the callbacks before the post
    // means the queue knows the id before the worker can report on it.
    transfer->wantsProgress = static_cast<bool>(progress);
    transfer->id = m_impl->delivery.add(std::move(done), std::move(progress));
    transfer->request = std::move(request);
    transfer->limit = transfer->request.maxBytes > 0 ? transfer->request.maxBytes : m_impl->maxAnswerBytes;
    // Copied now, since the post below moves `transfer` away.
    std::uint64_t id = transfer->id;
    // Only the worker holds the transfer from here on, and destroys it.
    asio::post(m_impl->io, [impl = m_impl.get(), transfer = std::move(transfer)] { impl->begin(transfer); });
    return HttpRequestHandle(this, id);
}

void BeastHttpClient::cancel(std::uint64_t id)
{
    m_impl->delivery.remove(id);
    // The queue is told at once, but the socket closes only when the worker gets to this, so
    // running() may still count the request for a while.
    asio::post(m_impl->io, [impl = m_impl.get(), id] { impl->cancel(id); });
}

void BeastHttpClient::dispatch()
{
    m_impl->delivery.dispatch();
}

std::size_t BeastHttpClient::pending() const
{
    return m_impl->delivery.pending();
}

bool BeastHttpClient::waitForResults(std::chrono::milliseconds timeout)
{
    return m_impl->delivery.waitForResults(timeout);
}

std::size_t BeastHttpClient::running() const
{
    // A request just started is not counted until the worker has reached its begin().
    return m_impl->running.load();
}

} // namespace tovrin
