#pragma once

#include <string>
#include <vector>

#include "backend/Database.h"

namespace backend {

// The numbered schema migrations. Each runs once, in order, inside one
// transaction together with its entry in schema_migrations; a database whose
// schema is newer than this program is refused rather than guessed at.
class Migrations {
  public:
    struct Migration {
        int version;
        std::string name;
        std::string sql;  // with {ID} for the dialect's auto-increment key
    };

    static const std::vector<Migration>& all();
    static int latest_version();
    // Brings the database to the latest version; returns the version found.
    static int apply(Database& db);
};

}  // namespace backend
