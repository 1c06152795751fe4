#pragma once
/// The service's one schema, built by numbered steps: a database is brought up to the newest
/// step at start, each step once, in one transaction each. Several servers starting at once on one
/// PostgreSQL take turns (an advisory lock).
#include "server/Database.h"

namespace orv::server {

/// The newest step.
int SchemaVersion();
/// Applies the steps `db` lacks; throws when a step fails or the database is newer than this server.
void Migrate(Database& db);

}  // namespace orv::server
