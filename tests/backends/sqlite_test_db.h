/*
 * Opens a SQLite database file and hands its contents back as plain strings for tests to compare.
 * A failed open leaves a null handle that the query methods check first, so the failure comes back
 * as text or false. Each query steps its statement to the end and finalizes it before returning,
 * so no read stays open between calls.
 */
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace stunt::backends::testing {

// A second connection to a preference database, looking at it the way any other SQLite client
// would: what is on disk, not what the store holds in memory.
class TestDb {
  public:
    explicit TestDb(const std::filesystem::path& path) {
        // Without the create flag a missing file is an error, so a check cannot leave a new empty
        // database behind.
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            // SQLite usually returns a handle even when opening fails, and that handle still has
            // to be closed.
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    // Closing a null handle does nothing, so a failed open needs no special case.
    ~TestDb() { sqlite3_close(db_); }
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    bool ok() const { return db_ != nullptr; }

    bool Exec(const std::string& sql) {
        return db_ && sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    // "ok", or every message of PRAGMA integrity_check (or the error that stopped it).
    std::string IntegrityCheck() {
        std::string out;
        // Two messages "a" and "b" become "a; b".
        for (auto& row : Column("PRAGMA integrity_check"))
            out += (out.empty() ? "" : "; ") + row;
        return out;
    }

    // key -> "<kind>:<value as text>", e.g. "0:5", "1:0.5", "1:null".
    std::map<std::string, std::string> Dump() {
        std::map<std::string, std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs", -1, &stmt,
                                       nullptr) != SQLITE_OK) {
            // The error takes the place of the rows, so a test looking up a real key finds an
            // empty string and fails.
            return {{"<error>", db_ ? sqlite3_errmsg(db_) : "not open"}};
        }
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto* key = static_cast<const char*>(sqlite3_column_blob(stmt, 0));
            // The explicit length keeps keys with zero bytes whole; SQLite gives a null pointer
            // for an empty blob.
            std::string name(key ? key : "",
                             static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            rows[name] =
                std::to_string(sqlite3_column_int(stmt, 1)) + ":" + (value ? value : "null");
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    std::vector<std::string> Column(const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* stmt = nullptr;
        if (!db_ || sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            return {db_ ? sqlite3_errmsg(db_) : "not open"};
        }
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
            out.emplace_back(text ? text : "null");
        }
        // The loop also ends on an error, whose message then follows the rows already read.
        if (rc != SQLITE_DONE) out.emplace_back(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return out;
    }

  private:
    sqlite3* db_ = nullptr;
};

}  // namespace stunt::backends::testing
