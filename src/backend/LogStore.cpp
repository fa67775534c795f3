/*
 * Chooses the log store from the settings, where a non-empty PostgreSQL string wins over the
 * SQLite path, and passes back the store together with open's error text.
 */
#include "backend/LogStore.h"

#include "backend/PostgresLogStore.h"
#include "backend/ServerSettings.h"
#include "backend/SqliteLogStore.h"

namespace tovrin {

OpenStoreResult openLogStore(const ServerSettings& settings)
{
    OpenStoreResult result;
    if (!settings.postgres.empty()) {
        result.store = PostgresLogStore::open(settings.postgres, result.error, settings.postgresWriters);
    } else {
        result.store = SqliteLogStore::open(settings.sqlitePath, result.error, settings.sqliteSyncEachCommit);
    }
    return result;
}

} // namespace tovrin
