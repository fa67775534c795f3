#pragma once
// A PostgreSQL schema of its own for one test on the shared test cluster
// (TOVRIN_TEST_PG), dropped with everything in it at the end.

#include <libpq-fe.h>
#include <random>
#include <string>
#include <unistd.h>

namespace tovrin::test {

// A schema of its own per test, so tests can run side by side on one cluster.
class PostgresSchema {
public:
    explicit PostgresSchema(const std::string& connection)
    {
        std::random_device random;
        m_name = "tovrin_test_" + std::to_string(random()) + "_" + std::to_string(::getpid());
        m_admin = PQconnectdb(connection.c_str());
        if (PQstatus(m_admin) == CONNECTION_OK) {
            PQsetNoticeProcessor(
                m_admin, [](void*, const char*) {}, nullptr);
            PQclear(PQexec(m_admin, ("CREATE SCHEMA " + m_name).c_str()));
        }
        m_connection = connection + " options='-csearch_path=" + m_name + "'";
    }
    ~PostgresSchema()
    {
        if (PQstatus(m_admin) == CONNECTION_OK) {
            PQclear(PQexec(m_admin, ("DROP SCHEMA " + m_name + " CASCADE").c_str()));
        }
        PQfinish(m_admin);
    }
    bool ready() const { return PQstatus(m_admin) == CONNECTION_OK; }
    std::string error() const { return PQerrorMessage(m_admin); }
    const std::string& connection() const { return m_connection; }

private:
    std::string m_name;
    std::string m_connection;
    pg_conn* m_admin = nullptr;
};

} // namespace tovrin::test
