// tovrin-server processes under load, killed with SIGKILL: every log a client
// was answered "ok" must be in the store, once. The clients count their own
// "ok" answers; nothing is taken from the server's word.

#include "backend/PostgresLogStore.h"
#include "backend/PostgresSchema.h"
#include "backend/ServerTestSupport.h"
#include "backend/SqliteLogStore.h"
#include "support/RawHttp.h"

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <thread>

using namespace std::chrono_literals;
using namespace tovrin;
using namespace tovrin::test;

namespace {

using Clock = std::chrono::steady_clock;

// A program run as a child; killed and reaped at the end if still running.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess() { kill(SIGKILL); }

    bool start(const std::vector<std::string>& argv, const std::filesystem::path& output)
    {
        std::vector<char*> args;
        for (const std::string& arg : argv) {
            args.push_back(const_cast<char*>(arg.c_str()));
        }
        args.push_back(nullptr);
        m_pid = ::fork();
        if (m_pid == 0) {
            int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        return m_pid > 0;
    }
    void kill(int signal)
    {
        if (m_pid <= 0) {
            return;
        }
        ::kill(m_pid, signal);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
};

// One kept-alive connection posting logs, as the game does, over a plain socket
// with time-outs so that a dead server fails a post instead of hanging it.
class LogClient {
public:
    // `source`: the loopback address the client connects from.
    explicit LogClient(int port, std::uint32_t source = INADDR_LOOPBACK)
        : m_port(port)
        , m_source(source)
    { }
    ~LogClient() { disconnect(); }

    // True when the answer was 200 "ok"; any failure closes the connection.
    bool post(const std::string& message)
    {
        if (m_fd < 0 && !connect()) {
            return false;
        }
        std::string body = "log=" + message; // letters, digits and '-' need no escapes
        std::string request = "POST /viverivu/outPutLog.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body;
        if (::send(m_fd, request.data(), request.size(), MSG_NOSIGNAL)
            != static_cast<ssize_t>(request.size())) {
            disconnect();
            return false;
        }
        std::string head, answer;
        if (!readAnswer(head, answer)) {
            disconnect();
            return false;
        }
        if (head.find("connection: close") != std::string::npos) {
            disconnect();
        }
        return head.rfind("http/1.1 200", 0) == 0 && answer == "ok";
    }

private:
    bool connect()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in from {};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = htonl(m_source);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(m_port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0
            || ::connect(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            disconnect();
            return false;
        }
        m_buffer.clear();
        return true;
    }
    void disconnect()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }
    bool readAnswer(std::string& head, std::string& body)
    {
        std::size_t headEnd;
        while ((headEnd = m_buffer.find("\r\n\r\n")) == std::string::npos) {
            if (!receive()) {
                return false;
            }
        }
        head = m_buffer.substr(0, headEnd);
        for (char& c : head) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c))); // HAProxy sends lower case
        }
        auto at = head.find("content-length:");
        std::size_t length = at == std::string::npos ? 0 : std::stoul(head.substr(at + 15));
        while (m_buffer.size() < headEnd + 4 + length) {
            if (!receive()) {
                return false;
            }
        }
        body = m_buffer.substr(headEnd + 4, length);
        m_buffer.erase(0, headEnd + 4 + length);
        return true;
    }
    bool receive()
    {
        pollfd wait { m_fd, POLLIN, 0 };
        if (::poll(&wait, 1, 5000) != 1) {
            return false;
        }
        char chunk[4096];
        ssize_t got = ::recv(m_fd, chunk, sizeof chunk, 0);
        if (got <= 0) {
            return false;
        }
        m_buffer.append(chunk, static_cast<std::size_t>(got));
        return true;
    }

    int m_port;
    std::uint32_t m_source;
    int m_fd = -1;
    std::string m_buffer;
};

bool answersHealth(int port)
{
    int fd = connectLoopback(port, 1);
    if (fd < 0) {
        return false;
    }
    std::string request = "GET /healthz HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    char reply[512];
    ssize_t got = ::recv(fd, reply, sizeof reply - 1, 0);
    ::close(fd);
    return got > 0 && std::string(reply, static_cast<std::size_t>(got)).rfind("HTTP/1.1 200", 0) == 0;
}

bool waitForHealth(int port)
{
    for (int i = 0; i < 400; ++i) {
        if (answersHealth(port)) {
            return true;
        }
        std::this_thread::sleep_for(25ms);
    }
    return false;
}

std::string serverBinary()
{
    const char* bin = std::getenv("TOVRIN_SERVER_BIN");
    return bin ? bin : "";
}

// A tovrin-server process on a loopback port with its own settings file.
struct ServerProcess {
    int port = unusedLoopbackPort();
    ChildProcess process;

    bool start(const TempFolder& folder, const std::string& name, const std::string& storage,
        const std::string& server = "")
    {
        folder.write(name + ".toml",
            "[server]\nport = " + std::to_string(port) + "\nworker_threads = 2\n" + server
                + "[limits]\nrate_limit_per_second = 0\n[storage]\n" + storage);
        std::string config = (folder.path() / (name + ".toml")).string();
        return process.start({ serverBinary(), "serve", "--config", config }, folder.path() / (name + ".out"))
            && waitForHealth(port);
    }
};

// Clients posting distinct logs ("<run>-<client>-<n>") until stopped, each
// keeping the logs it was answered "ok" for, and when.
class LoadClients {
public:
    LoadClients(int port, int clients, std::string run, std::uint32_t source = INADDR_LOOPBACK)
    {
        m_answered.resize(static_cast<std::size_t>(clients));
        for (int c = 0; c < clients; ++c) {
            m_threads.emplace_back([this, port, c, run, source] {
                LogClient client(port, source);
                auto& mine = m_answered[static_cast<std::size_t>(c)];
                // Bounded: a client stops after 20,000 posts even if never told to.
                for (int n = 0; n < 20000 && !m_stop; ++n) {
                    std::string message = run + "-" + std::to_string(c) + "-" + std::to_string(n);
                    if (client.post(message)) {
                        mine.push_back({ message, Clock::now() });
                    } else {
                        std::this_thread::sleep_for(2ms); // a dead server refuses at once
                    }
                }
            });
        }
    }
    ~LoadClients() { stop(); }

    void stop()
    {
        m_stop = true;
        for (auto& thread : m_threads) {
            if (thread.joinable()) {
                thread.join();
            }
        }
    }
    struct Answer {
        std::string message;
        Clock::time_point at;
    };
    std::vector<Answer> answered() const
    {
        std::vector<Answer> all;
        for (const auto& mine : m_answered) {
            all.insert(all.end(), mine.begin(), mine.end());
        }
        return all;
    }

private:
    std::atomic<bool> m_stop { false };
    std::vector<std::vector<Answer>> m_answered;
    std::vector<std::thread> m_threads;
};

std::unique_ptr<LogStore> openStore(const std::filesystem::path& sqlite, const std::string& postgres)
{
    std::string error;
    std::unique_ptr<LogStore> store;
    if (postgres.empty()) {
        store = SqliteLogStore::open(sqlite, error);
    } else {
        store = PostgresLogStore::open(postgres, error);
    }
    EXPECT_TRUE(store) << error;
    return store;
}

// How often each message of this run is stored; and, when asked, how many of
// them were stored with each client address.
std::map<std::string, int> storedMessages(
    LogStore& store, const std::string& run, std::map<std::string, int>* addresses = nullptr)
{
    std::string error;
    std::map<std::string, int> counts;
    for (const LogRecord& record : store.newest(10000000, error)) {
        if (record.message.rfind(run + "-", 0) == 0) {
            ++counts[record.message];
            if (addresses) {
                ++(*addresses)[record.address];
            }
        }
    }
    EXPECT_EQ(error, "");
    return counts;
}

// The "ok" answers missing from the store, and the messages stored more than once.
struct Audit {
    std::size_t answered = 0;
    std::size_t stored = 0;
    std::size_t missing = 0;
    std::size_t duplicated = 0;
};

Audit audit(const std::vector<LoadClients::Answer>& answered, const std::map<std::string, int>& stored)
{
    Audit out;
    out.answered = answered.size();
    out.stored = stored.size();
    for (const auto& answer : answered) {
        if (stored.find(answer.message) == stored.end()) {
            ++out.missing;
        }
    }
    for (const auto& [message, count] : stored) {
        out.duplicated += count > 1 ? 1 : 0;
    }
    return out;
}

std::string postgresOrEmpty()
{
    const char* base = std::getenv("TOVRIN_TEST_PG");
    return base ? base : "";
}

} // namespace

TEST(ServerCrashTest, KillDuringLoadLosesNoLogThatWasAnsweredOk)
{
    if (serverBinary().empty()) {
        GTEST_SKIP() << "TOVRIN_SERVER_BIN is not set (ctest sets it)";
    }
    struct Case {
        std::string name;
        bool postgres;
        std::string storage;
        bool losesAnswered; // what the settings promise after a crash
    };
    const Case cases[] = {
        { "sqlite, durable", false, "", false },
        // Commits not synced to the disk still outlive the process.
        { "sqlite, durable, not synced", false, "sqlite_sync = \"normal\"\n", false },
        { "postgresql, durable", true, "", false },
        // Queued answers come before the disk: a crash loses them. The test must see it.
        { "sqlite, queued", false, "acknowledge = \"queued\"\nbatch_delay_ms = 10000\n", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<PostgresSchema> schema;
        if (c.postgres) {
            if (postgresOrEmpty().empty()) {
                std::printf("[  SKIPPED ] %s: TOVRIN_TEST_PG is not set (make test starts a PostgreSQL "
                            "test cluster)\n",
                    c.name.c_str());
                continue;
            }
            schema.emplace(postgresOrEmpty());
            ASSERT_TRUE(schema->ready()) << schema->error();
        }
        TempFolder folder;
        std::string storage = c.storage + "sqlite_path = \"logs.sqlite\"\n";
        if (schema) {
            storage += "postgres = \"" + schema->connection() + "\"\n";
        }
        ServerProcess server;
        ASSERT_TRUE(server.start(folder, "server", storage)) << "the server did not start";
        std::string run = "crash" + std::to_string(::getpid());
        LoadClients clients(server.port, 8, run);
        std::this_thread::sleep_for(700ms);
        server.process.kill(SIGKILL);
        std::this_thread::sleep_for(100ms);
        clients.stop();

        auto store = openStore(folder.path() / "logs.sqlite", schema ? schema->connection() : "");
        ASSERT_TRUE(store);
        Audit result = audit(clients.answered(), storedMessages(*store, run));
        std::printf("%s: answered ok %zu, stored %zu, missing %zu\n", c.name.c_str(), result.answered,
            result.stored, result.missing);
        ASSERT_GT(result.answered, 20u) << "too little load to test anything";
        EXPECT_EQ(result.duplicated, 0u);
        if (c.losesAnswered) {
            EXPECT_GT(result.missing, 0u) << "answered " << result.answered << ", stored " << result.stored;
        } else {
            EXPECT_EQ(result.missing, 0u) << "answered " << result.answered << ", stored " << result.stored;
            // What was committed but not yet answered when the server died may be stored too.
            EXPECT_GE(result.stored, result.answered);
        }
    }
}

TEST(ServerCrashTest, ThreeServersBehindHaproxyKeepAnsweringWhenOneIsKilled)
{
    if (serverBinary().empty()) {
        GTEST_SKIP() << "TOVRIN_SERVER_BIN is not set (ctest sets it)";
    }
    if (postgresOrEmpty().empty()) {
        GTEST_SKIP() << "TOVRIN_TEST_PG is not set: make test starts a PostgreSQL test cluster";
    }
    std::string haproxy;
    for (const char* candidate : { "/usr/sbin/haproxy", "/usr/bin/haproxy" }) {
        if (::access(candidate, X_OK) == 0) {
            haproxy = candidate;
        }
    }
    if (haproxy.empty()) {
        GTEST_SKIP() << "HAProxy is not installed (scripts/install-deps.sh installs it)";
    }
    PostgresSchema schema(postgresOrEmpty());
    ASSERT_TRUE(schema.ready()) << schema.error();
    TempFolder folder;
    std::string storage = "postgres = \"" + schema.connection() + "\"\n";
    // The players connect from 127.0.0.2 and the balancer to the servers from
    // 127.0.0.3, which the servers trust to name the client in X-Forwarded-For.
    constexpr std::uint32_t kPlayers = 0x7f000002;
    ServerProcess servers[3];
    std::string backends;
    for (int i = 0; i < 3; ++i) {
        std::string name = "s" + std::to_string(i + 1);
        ASSERT_TRUE(servers[i].start(folder, name, storage, "trusted_proxies = [\"127.0.0.3\"]\n"))
            << name << " did not start";
        backends += "  server " + name + " 127.0.0.1:" + std::to_string(servers[i].port)
            + " check inter 100ms fall 1 rise 2\n";
    }
    int front = unusedLoopbackPort();
    folder.write("haproxy.cfg",
        "global\n  maxconn 512\n"
        "defaults\n  mode http\n  timeout connect 1s\n  timeout client 10s\n  timeout server 10s\n"
        "  retries 2\n  option redispatch 1\n"
        "frontend logs\n  bind 127.0.0.1:"
            + std::to_string(front)
            + "\n  default_backend servers\n"
              "backend servers\n  balance roundrobin\n  option httpchk GET /healthz\n"
              "  option forwardfor\n  source 127.0.0.3\n"
            + backends);
    ChildProcess balancer;
    ASSERT_TRUE(balancer.start(
        { haproxy, "-db", "-f", (folder.path() / "haproxy.cfg").string() }, folder.path() / "haproxy.out"));
    ASSERT_TRUE(waitForHealth(front)) << "HAProxy did not answer";

    std::string run = "fleet" + std::to_string(::getpid());
    LoadClients clients(front, 12, run, kPlayers);
    std::this_thread::sleep_for(600ms);
    servers[1].process.kill(SIGKILL);
    auto killedAt = Clock::now();
    std::this_thread::sleep_for(700ms);
    clients.stop();

    auto answered = clients.answered();
    std::size_t afterKill = 0;
    for (const auto& answer : answered) {
        afterKill += answer.at > killedAt + 200ms ? 1 : 0;
    }
    EXPECT_GT(afterKill, 20u) << "the other servers did not go on answering";
    auto store = openStore({}, schema.connection());
    ASSERT_TRUE(store);
    std::map<std::string, int> addresses;
    Audit result = audit(answered, storedMessages(*store, run, &addresses));
    // Stored with the player's address, not the balancer's.
    EXPECT_EQ(addresses, (std::map<std::string, int> { { "127.0.0.2", static_cast<int>(result.stored) } }));
    std::printf("answered ok %zu (%zu after the kill), stored %zu, missing %zu\n", result.answered, afterKill,
        result.stored, result.missing);
    ASSERT_GT(result.answered, 20u);
    EXPECT_EQ(result.missing, 0u) << "answered " << result.answered << ", stored " << result.stored;
    EXPECT_EQ(result.duplicated, 0u);
}
