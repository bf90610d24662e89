#pragma once
// The register's schema as numbered migrations, one list of statements per engine. Migration N
// takes a register of version N - 1 to version N; each runs in one transaction with the version
// update. A migration, once released, is never changed: a new one is added.

#include <vector>

// The version this program writes and reads; a register of a higher version is refused.
inline constexpr int kRegisterSchemaVersion = 2;

// The statements of migration `version` (1 to kRegisterSchemaVersion) for SQLite or PostgreSQL.
const std::vector<const char*>& SqliteMigration(int version);
const std::vector<const char*>& PostgresMigration(int version);
