// How fast PostgresLogStore writes one batch of logs, by write method and batch
// size: multi-row INSERTs in pipeline mode (one round trip) against COPY (two).
// A durable server writes small batches (about the number of clients waiting
// for their answer), a queued one up to storage.batch_max.
//
// Needs a PostgreSQL server: the connection string in TOVRIN_BENCH_PG or
// TOVRIN_TEST_PG (`make bench` starts a throw-away cluster); without one it
// exits with status 1 and says so. Each run writes into a schema of its own,
// dropped at the end.

#include "backend/PostgresLogStore.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstdlib>
#include <libpq-fe.h>
#include <string>
#include <unistd.h>

namespace {

using namespace tovrin;

std::string g_connection;

void appendBatch(benchmark::State& state, PostgresWrite method)
{
    std::string error;
    auto store = PostgresLogStore::open(g_connection, error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return;
    }
    store->setWriteMethod(method);
    std::vector<LogRecord> batch(static_cast<std::size_t>(state.range(0)));
    for (std::size_t i = 0; i < batch.size(); ++i) {
        batch[i].receivedAt = "2026-12-24T05:00:00.123Z";
        batch[i].address = "127.0.0.1";
        batch[i].message = "Warning: texture atlas ログ " + std::to_string(i) + "\twith a tab";
    }
    for (auto _ : state) {
        StoreResult result = store->append(batch);
        if (!result.ok()) {
            state.SkipWithError(result.error.c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void PipelinedInsert(benchmark::State& state)
{
    appendBatch(state, PostgresWrite::PipelinedInsert);
}
void Copy(benchmark::State& state)
{
    appendBatch(state, PostgresWrite::Copy);
}
// Wall time: the round trips to the database are the cost, not this process's CPU.
BENCHMARK(PipelinedInsert)
    ->Arg(1)
    ->Arg(32)
    ->Arg(64)
    ->Arg(500)
    ->Arg(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(Copy)->Arg(1)->Arg(32)->Arg(64)->Arg(500)->Arg(2000)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    const char* connection = std::getenv("TOVRIN_BENCH_PG");
    if (!connection || !*connection) {
        connection = std::getenv("TOVRIN_TEST_PG");
    }
    if (!connection || !*connection) {
        std::fprintf(stderr,
            "bench_postgres_batch: cannot measure: no PostgreSQL server (set TOVRIN_BENCH_PG or "
            "TOVRIN_TEST_PG; make bench starts one)\n");
        return 1;
    }
    PGconn* admin = PQconnectdb(connection);
    if (PQstatus(admin) != CONNECTION_OK) {
        std::fprintf(stderr, "bench_postgres_batch: cannot measure: %s", PQerrorMessage(admin));
        PQfinish(admin);
        return 1;
    }
    std::string schema = "tovrin_bench_" + std::to_string(::getpid());
    PQclear(PQexec(admin, ("CREATE SCHEMA " + schema).c_str()));
    g_connection = std::string(connection) + " options='-csearch_path=" + schema + "'";

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    PQsetNoticeProcessor(
        admin, [](void*, const char*) {}, nullptr);
    PQclear(PQexec(admin, ("DROP SCHEMA " + schema + " CASCADE").c_str()));
    PQfinish(admin);
    return 0;
}
