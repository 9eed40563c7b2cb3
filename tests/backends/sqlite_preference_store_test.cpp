/*
 * Tests a store of int and float preferences that answers from memory and saves to SQLite a frame
 * at a time. Setters and DeleteKey change memory at once, EndFrame hands the changes over as one
 * transaction, and WaitForWrites must follow before a test looks at the file. Results are checked
 * through the store itself, through a second store on the same path, and through TestDb, which
 * shows the raw rows as kind and value, such as "0:5" for the int 5. Later tests start from
 * damaged files or make storage refuse writes, then check what is kept and logged.
 */
#include "backends/sqlite_preference_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "backends/file_size_limit.h"
#include "backends/sqlite_test_db.h"
#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

namespace fs = std::filesystem;
using stunt::testing::ScratchDir;
using testing::FileSizeLimit;
using testing::TestDb;

// A folder gives a fixed marker instead of bytes, so the comparison before and after setting aside
// also works for the case that puts a folder at the path.
std::string ReadBytes(const fs::path& path) {
    if (fs::is_directory(path)) return "<a folder>";
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The unnamed stream closes at the end of the statement, so the bytes are on disk when this
// returns.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Commit records in the WAL that belong to its current generation (salts match the header).
int CommittedTransactions(const fs::path& wal) {
    std::string bytes = ReadBytes(wal);
    auto be32 = [&](std::size_t at) {
        auto b = [&](std::size_t i) {
            // Going through unsigned char stops a byte of 0x80 or more from being sign-extended
            // and spilling into the higher bytes of the number.
            return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]));
        };
        return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
    };
    if (bytes.size() < 32) return 0;
    const std::size_t page = be32(8);
    int commits = 0;
    // The log has a 32-byte header, then frames of a 24-byte header and one page. With 4096-byte
    // pages a frame takes 4120 bytes, so the second starts at 4152. A frame cut off at the end of
    // the file is not counted.
    for (std::size_t at = 32; at + 24 + page <= bytes.size(); at += 24 + page) {
        // SQLite reuses the log from its start, so frames with other salts are leftovers of an
        // earlier round and end the count.
        if (be32(at + 8) != be32(16) || be32(at + 12) != be32(20)) break;
        // This field is nonzero only in the last frame of a transaction, so a commit that spans
        // several pages counts once.
        if (be32(at + 4) != 0) ++commits;
    }
    return commits;
}

class SqlitePreferenceStoreTest : public ::testing::Test {
  protected:
    SqlitePreferenceStoreTest() { log_.SetSink({}); }

    // Nested, so that opening also has to create the folders.
    fs::path db() const { return folder_.path() / "profile" / "preferences.db"; }

    std::vector<std::string> Lines(platform::LogLevel level) const {
        std::vector<std::string> out;
        for (const auto& line : log_.Lines()) {
            if (line.level == level) out.push_back(line.text);
        }
        return out;
    }
    std::vector<std::string> Errors() const { return Lines(platform::LogLevel::Error); }

    ScratchDir folder_;
    platform::Log log_;
};

// One expected key. `is_float` decides whether `f` or `i` is compared; the other field is filled
// with 0 and ignored.
struct Stored {
    std::string key;
    bool is_float;
    std::int32_t i;
    float f;
};

const std::vector<Stored>& AwkwardKeys() {
    // Keys hold quotes, SQL text, parameter marks, control characters and multi-byte UTF-8; values
    // include the int32 limits, negative zero, infinity, the smallest denormal and NaN. One
    // literal is split before its "e" because a hex escape would otherwise take that letter as
    // another digit.
    static const std::vector<Stored> keys = {
        {"Cash", false, 1234, 0},
        {"it's \"quoted\"", false, -1, 0},
        {"a;b;c;", false, std::numeric_limits<std::int32_t>::min(), 0},
        {"x', 0, 0); DROP TABLE prefs; --", false, std::numeric_limits<std::int32_t>::max(), 0},
        {"?1 :name @p $v %s", false, 0, 0},
        {"Gr\xc3\xb6\xc3\x9f"
         "e \xe9\x80\x9f\xe5\xba\xa6 \xf0\x9f\x9a\x97",
         true, 0, 0.1f},
        {"", true, 0, -0.0f},
        {"line\nbreak\ttab", true, 0, -1e30f},
        {"Music", true, 0, std::numeric_limits<float>::infinity()},
        {"tiny", true, 0, std::numeric_limits<float>::denorm_min()},
        {"not a number", true, 0, std::numeric_limits<float>::quiet_NaN()},
    };
    return keys;
}

// A failed ASSERT leaves just this helper, so the caller's loop goes on to the next key. The
// fallbacks 77 and 7.5 are not among the stored values, so getting one back means that the key
// read as absent for that type.
void ExpectStored(const SqlitePreferenceStore& store, const Stored& want) {
    SCOPED_TRACE("key \"" + want.key + "\"");
    ASSERT_TRUE(store.HasKey(want.key));
    if (!want.is_float) {
        EXPECT_EQ(store.GetInt(want.key, 77), want.i);
        EXPECT_EQ(store.GetFloat(want.key, 7.5f), 7.5f) << "an int key reads as absent as a float";
        return;
    }
    float got = store.GetFloat(want.key, 7.5f);
    // NaN differs from itself and may come back with other bits, so it is tested by kind and not
    // by value.
    if (std::isnan(want.f)) {
        EXPECT_TRUE(std::isnan(got));
    } else {
        // Bit for bit: -0 must come back as -0.
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
        EXPECT_EQ(std::memcmp(&got, &want.f, sizeof got), 0) << got << " != " << want.f;
    }
    EXPECT_EQ(store.GetInt(want.key, 77), 77) << "a float key reads as absent as an int";
}

TEST_F(SqlitePreferenceStoreTest, KeepsEveryKeyAndTypeAcrossReopen) {
    {
        SqlitePreferenceStore store(db(), log_);
        ASSERT_TRUE(store.IsOpen());
        for (const auto& k : AwkwardKeys()) {
            if (k.is_float) {
                store.SetFloat(k.key, k.f);
            } else {
                store.SetInt(k.key, k.i);
            }
        }
        store.EndFrame();
        store.WaitForWrites();
        // Zero dirty keys means that the file has caught up with memory.
        EXPECT_EQ(store.DirtyCount(), 0u);
    }
    SqlitePreferenceStore store(db(), log_);
    for (const auto& k : AwkwardKeys())
        ExpectStored(store, k);
    EXPECT_FALSE(store.HasKey("Level"));
    EXPECT_EQ(store.GetInt("Level"), 0);
    EXPECT_EQ(store.GetFloat("Level"), 0.0f);

    // The keys went in as data, byte for byte; none of them ran as SQL.
    auto rows = TestDb(db()).Dump();
    // Equal counts rule out extra rows as well as lost ones, and show that the key containing DROP
    // TABLE left the table in place.
    EXPECT_EQ(rows.size(), AwkwardKeys().size());
    for (const auto& k : AwkwardKeys())
        EXPECT_TRUE(rows.contains(k.key)) << k.key;
    EXPECT_EQ(rows["Cash"], "0:1234");
    // SQLite stores a bound NaN as NULL. The kind column still says float, which lets the reopened
    // store give NaN back.
    EXPECT_EQ(rows["not a number"], "1:null");
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SqlitePreferenceStoreTest, WritesAreVisibleAtOnceAndReachTheFileAtEndFrame) {
    SqlitePreferenceStore store(db(), log_);
    store.SetInt("Cash", 5);
    EXPECT_EQ(store.GetInt("Cash"), 5);
    EXPECT_TRUE(store.HasKey("Cash"));
    // The frame has not ended, so a separate connection must not see the key yet.
    EXPECT_FALSE(TestDb(db()).Dump().contains("Cash"));

    store.EndFrame();
    store.WaitForWrites();
    EXPECT_EQ(TestDb(db()).Dump()["Cash"], "0:5");

    // Writing the other type replaces the value and its type.
    store.SetFloat("Cash", 2.5f);
    // The key now holds a float, so the int read gives the default 0, not 5 and not a rounded 2.5.
    EXPECT_EQ(store.GetInt("Cash"), 0);
    EXPECT_EQ(store.GetFloat("Cash"), 2.5f);
    store.EndFrame();
    store.WaitForWrites();
    EXPECT_EQ(TestDb(db()).Dump()["Cash"], "1:2.5");
}

TEST_F(SqlitePreferenceStoreTest, EndFrameWritesTheWholeFrameInOneTransaction) {
    SqlitePreferenceStore store(db(), log_);
    store.SetInt("old", 1);
    store.EndFrame();
    store.WaitForWrites();
    const fs::path wal = fs::path(db()) += "-wal";
    const int before = CommittedTransactions(wal);
    // Shows that the counter does find commits in this log; otherwise the comparisons below could
    // hold with 0 on both sides. The store stays open during the test because SQLite normally
    // removes the log when the last connection closes.
    ASSERT_GT(before, 0);

    for (int i = 0; i < 50; ++i)
        store.SetInt("Stars " + std::to_string(i), i);
    store.SetFloat("Sound", 0.5f);
    store.DeleteKey("old");
    store.EndFrame();
    store.WaitForWrites();
    // 50 ints, a float and a deletion add up to one commit. Rows left are the 50 stars and
    // "Sound", so 51.
    EXPECT_EQ(CommittedTransactions(wal), before + 1);
    auto rows = TestDb(db()).Dump();
    EXPECT_EQ(rows.size(), 51u);
    EXPECT_FALSE(rows.contains("old"));

    // A frame without writes commits nothing.
    store.EndFrame();
    store.WaitForWrites();
    EXPECT_EQ(CommittedTransactions(wal), before + 1);
}

TEST_F(SqlitePreferenceStoreTest, FlushPutsEverythingIntoTheDatabaseFileItself) {
    SqlitePreferenceStore store(db(), log_);
    store.SetInt("DailyCounter", 3);
    store.EndFrame();
    store.SetFloat("Music", 0.25f);  // not committed yet: Flush commits it too
    store.Flush();
    store.WaitForWrites();
    EXPECT_EQ(store.DirtyCount(), 0u);

    // The main file alone, without its journal, holds both values.
    const fs::path copy = folder_.path() / "copy.db";
    // Recent commits may sit in the -wal file alone. Copying just the main file leaves that out,
    // so values found in the copy must have been moved into the database itself.
    fs::copy_file(db(), copy);
    auto rows = TestDb(copy).Dump();
    EXPECT_EQ(rows["DailyCounter"], "0:3");
    EXPECT_EQ(rows["Music"], "1:0.25");
}

TEST_F(SqlitePreferenceStoreTest, DeletedKeysStayDeleted) {
    {
        SqlitePreferenceStore store(db(), log_);
        store.SetInt("gone", 1);
        store.SetInt("back", 2);
        store.EndFrame();

        store.DeleteKey("gone");
        EXPECT_FALSE(store.HasKey("gone"));
        EXPECT_EQ(store.GetInt("gone", -3), -3);
        store.DeleteKey("back");
        store.SetInt("back", 9);  // deleted then written in one frame
        store.SetInt("never", 4);
        store.DeleteKey("never");   // written then deleted before any commit
        store.DeleteKey("absent");  // nothing to delete
        store.EndFrame();
        store.WaitForWrites();
        // Deletions count as dirty too until they are saved, so zero covers the removed keys as
        // well as the written one.
        EXPECT_EQ(store.DirtyCount(), 0u);
    }
    SqlitePreferenceStore store(db(), log_);
    EXPECT_FALSE(store.HasKey("gone"));
    EXPECT_FALSE(store.HasKey("never"));
    EXPECT_FALSE(store.HasKey("absent"));
    EXPECT_EQ(store.GetInt("back"), 9);
    // "back" is the single row left. A deletion must remove the row, not store a marker that a
    // reader could take for a key.
    EXPECT_EQ(TestDb(db()).Dump().size(), 1u);
}

// The frame after a commit was handed over changes the same keys before it has finished: the
// newer values win in memory and in the file, and a deletion in flight never takes away a key
// written again since.
TEST_F(SqlitePreferenceStoreTest, ChangesWhileACommitIsUnderWayAreKeptAndCommittedNext) {
    struct Case {
        const char* name;
        // `first` is handed over by an EndFrame and `second` runs straight after it. `present` and
        // `value` describe the key once both are saved.
        std::function<void(SqlitePreferenceStore&)> first, second;
        bool present;
        std::int32_t value;
    };
    const std::vector<Case> cases = {
        {"rewritten", [](auto& s) { s.SetInt("Cash", 1); }, [](auto& s) { s.SetInt("Cash", 2); },
         true, 2},
        {"deleted after its write", [](auto& s) { s.SetInt("Cash", 1); },
         [](auto& s) { s.DeleteKey("Cash"); }, false, 0},
        {"written after its deletion", [](auto& s) { s.DeleteKey("Cash"); },
         [](auto& s) { s.SetInt("Cash", 5); }, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the database of the previous case, so no value carries over.
        fs::remove_all(db().parent_path());
        {
            SqlitePreferenceStore store(db(), log_);
            // Puts a saved value in the file first, so that the case starting with a deletion has
            // a real row to delete.
            store.SetInt("Cash", 9);
            store.EndFrame();
            store.WaitForWrites();
            c.first(store);
            store.EndFrame();  // handed over, maybe not in yet
            // There is no wait before this call, so the first commit may be running or done, and
            // both must give the same result. When that commit finishes it must not mark this
            // newer change as saved, or the second commit would miss it.
            c.second(store);
            EXPECT_EQ(store.HasKey("Cash"), c.present);
            store.EndFrame();
            store.WaitForWrites();
            EXPECT_EQ(store.HasKey("Cash"), c.present);
            EXPECT_EQ(store.GetInt("Cash"), c.value);
            EXPECT_EQ(store.DirtyCount(), 0u);
        }
        auto rows = TestDb(db()).Dump();
        EXPECT_EQ(rows.contains("Cash"), c.present);
        if (c.present) {
            EXPECT_EQ(rows["Cash"], "0:" + std::to_string(c.value));
        }
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SqlitePreferenceStoreTest, DestroyingTheStoreSavesTheLastFrame) {
    {
        SqlitePreferenceStore store(db(), log_);
        // No EndFrame follows, so the destructor alone has to save this value.
        store.SetInt("Level", 4);
    }
    EXPECT_EQ(SqlitePreferenceStore(db(), log_).GetInt("Level"), 4);
}

// --- damaged and foreign files ---

using FileMaker = std::function<void(const fs::path&)>;

// Builds a valid file through the store itself. Flush moves the rows into the main file, and the
// store closes on return, so a caller can then cut or overwrite the file with no connection open.
// "Cash" is 500 in each such file, which tells later checks whether old data was read.
void MakeOurs(const fs::path& path, int keys) {
    platform::Log log;
    log.SetSink({});
    SqlitePreferenceStore store(path, log);
    for (int i = 0; i < keys; ++i)
        store.SetInt("Cash " + std::to_string(i), i);
    store.SetInt("Cash", 500);
    store.Flush();
}

void MakeSqlite(const fs::path& path, const std::string& sql) {
    fs::create_directories(path.parent_path());
    // SQLite takes an empty file as an empty database, so the file can exist before TestDb opens
    // it.
    WriteBytes(path, "");
    TestDb db(path);
    ASSERT_TRUE(db.Exec(sql)) << sql;
}

// Shared by two damage cases in which the table matches but the id or the version in the file does
// not.
const char* kOurTable =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT "
    "ROWID;";

// `make` puts the bad file at the given path, whose parent folder already exists in the test that
// uses it.
struct DamageCase {
    const char* name;
    FileMaker make;
};

std::vector<DamageCase> DamageCases() {
    return {
        {"random bytes",
         [](const fs::path& p) {
             // The fixed seed gives the same bytes on each run, so a failure can be repeated.
             std::mt19937 random(7);
             std::string bytes(8192, '\0');
             for (auto& b : bytes)
                 b = static_cast<char>(random());
             WriteBytes(p, bytes);
         }},
        {"a short text file", [](const fs::path& p) { WriteBytes(p, "not a database\n"); }},
        {"an empty file", [](const fs::path& p) { WriteBytes(p, ""); }},
        {"a folder", [](const fs::path& p) { fs::create_directories(p / "inside"); }},
        {"another program's database",
         [](const fs::path& p) {
             MakeSqlite(p, "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1);");
         }},
        {"our table under another application id",
         [](const fs::path& p) {
             MakeSqlite(p, std::string(kOurTable) + "PRAGMA user_version=1;");
         }},
        {"a newer layout version",
         [](const fs::path& p) {
             MakeSqlite(p, std::string(kOurTable) +
                               "PRAGMA application_id=1398034502; PRAGMA user_version=2;");
         }},
        {"an extra trigger",
         [](const fs::path& p) {
             // The table and the ids are valid here, but the trigger would empty the table on the
             // next insert. Extra schema objects therefore count as a foreign file.
             MakeOurs(p, 0);
             TestDb(p).Exec("CREATE TRIGGER t AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
         }},
        {"a truncated file",
         [](const fs::path& p) {
             // 2000 keys spread the table over many pages, so cutting the file in half loses pages
             // that the rest still refers to.
             MakeOurs(p, 2000);
             fs::resize_file(p, fs::file_size(p) / 2);
         }},
        {"a file cut inside its header",
         [](const fs::path& p) {
             MakeOurs(p, 10);
             // The SQLite header takes 100 bytes, so 60 leaves it incomplete.
             fs::resize_file(p, 60);
         }},
        {"an overwritten page",
         [](const fs::path& p) {
             MakeOurs(p, 2000);
             std::string bytes = ReadBytes(p);
             // Overwrites 200 bytes from offset 12288, the start of the fourth page when pages are
             // 4096 bytes. The header stays valid, so the damage shows only when the pages are
             // examined.
             std::fill(bytes.begin() + std::ptrdiff_t{4096} * 3,
                       bytes.begin() + std::ptrdiff_t{4096} * 3 + 200, '\x5a');
             WriteBytes(p, bytes);
         }},
    };
}

TEST_F(SqlitePreferenceStoreTest, DamagedOrForeignFilesAreSetAsideAndPlayStartsFromDefaults) {
    for (const auto& c : DamageCases()) {
        SCOPED_TRACE(c.name);
        fs::remove_all(db().parent_path());
        fs::create_directories(db().parent_path());
        c.make(db());
        ASSERT_TRUE(fs::exists(db()));
        // Taken before the store opens, because opening moves the file away.
        const std::string original = ReadBytes(db());
        log_.Clear();
        {
            SqlitePreferenceStore store(db(), log_);
            EXPECT_TRUE(store.IsOpen());
            // Some of the damaged files did hold "Cash", so this also shows that nothing is
            // salvaged from them.
            EXPECT_FALSE(store.HasKey("Cash"));
            store.SetInt("Cash", 42);
            store.EndFrame();
        }

        std::vector<fs::path> aside;
        for (const auto& entry : fs::directory_iterator(db().parent_path())) {
            std::string name = entry.path().filename().string();
            // Journal files may be moved along with the database; leaving them out makes the count
            // below refer to the database alone.
            if (name.starts_with("preferences.db.damaged-") && !name.ends_with("-wal") &&
                !name.ends_with("-shm")) {
                aside.push_back(entry.path());
            }
        }
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadBytes(aside[0]), original) << "set aside untouched";
        auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u);
        // The log line has to name the new file, so that a user can find the old data.
        EXPECT_NE(errors[0].find("set aside as " + aside[0].filename().string()), std::string::npos)
            << errors[0];

        // The fresh file works and is kept on the next start.
        log_.Clear();
        // Opening again must find 42 and log no error, so the replacement is itself accepted as a
        // good file.
        SqlitePreferenceStore again(db(), log_);
        EXPECT_EQ(again.GetInt("Cash"), 42);
        EXPECT_TRUE(Errors().empty());
    }
}

// A journal left under the old name would lie beside the fresh database, where SQLite could take
// it as belonging to that one.
TEST_F(SqlitePreferenceStoreTest, JournalFilesOfADamagedDatabaseGoAsideWithIt) {
    fs::create_directories(db().parent_path());
    WriteBytes(db(), "garbage garbage garbage");
    WriteBytes(fs::path(db()) += "-wal", "old journal");
    WriteBytes(fs::path(db()) += "-shm", "old index");
    {
        SqlitePreferenceStore store(db(), log_);
        EXPECT_TRUE(store.IsOpen());
    }
    int wal = 0;
    int shm = 0;
    for (const auto& entry : fs::directory_iterator(db().parent_path())) {
        std::string name = entry.path().filename().string();
        if (!name.starts_with("preferences.db.damaged-")) continue;
        // Adds 1 only when the contents match, so an empty or rewritten journal would leave the
        // count at 0.
        if (name.ends_with("-wal")) wal += ReadBytes(entry.path()) == "old journal";
        if (name.ends_with("-shm")) ++shm;  // SQLite rebuilds the index whenever it opens
    }
    EXPECT_EQ(wal, 1);
    EXPECT_EQ(shm, 1);
}

TEST_F(SqlitePreferenceStoreTest, MalformedRowsAreSkippedAndTheRestIsKept) {
    MakeOurs(db(), 0);
    // Each row breaks one rule: 4294967296 is 2^32 and does not fit int32, 'x' is not a number,
    // kind 5 is neither int nor float, 1e300 is beyond the float range, and a blob is not a float.
    TestDb(db()).Exec(
        "INSERT INTO prefs VALUES('big', 0, 4294967296), ('text', 0, 'x'), ('kind', 5, 1), "
        "('huge float', 1, 1e300), ('blob', 1, x'00');");
    SqlitePreferenceStore store(db(), log_);
    EXPECT_EQ(store.GetInt("Cash"), 500);
    for (const char* key : {"big", "text", "kind", "huge float", "blob"}) {
        EXPECT_FALSE(store.HasKey(key)) << key;
    }
    // The five bad rows share one log line that gives their count, and the good row stays
    // readable.
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("skipped 5 malformed rows"), std::string::npos) << Errors()[0];
}

// --- storage that refuses writes ---

// Root ignores permission bits, so a read-only folder would not fail under the test runner. A
// regular file where the folder should be fails for everyone.
TEST_F(SqlitePreferenceStoreTest, AnUnusableFolderKeepsValuesInMemoryLogsOnceAndRetries) {
    const fs::path blocker = folder_.path() / "blocker";
    WriteBytes(blocker, "a file, not a folder");
    const fs::path path = blocker / "profile" / "preferences.db";

    SqlitePreferenceStore store(path, log_);
    EXPECT_FALSE(store.IsOpen());
    store.SetInt("Cash", 7);
    store.SetFloat("Music", 0.25f);
    // No frame waits for a write here, as a game would not. Both values must stay in memory and
    // stay dirty through 300 frames.
    for (int frame = 0; frame < 300; ++frame)
        store.EndFrame();
    EXPECT_EQ(store.GetInt("Cash"), 7);
    EXPECT_EQ(store.GetFloat("Music"), 0.25f);
    EXPECT_EQ(store.DirtyCount(), 2u);
    EXPECT_EQ(Errors().size(), 1u) << "one line per failure episode, not one per frame";

    // Once the folder can be made, a later frame writes what was kept.
    fs::remove(blocker);
    // A retry need not happen on each frame, so the loop runs until nothing is dirty. The bound of
    // 100 turns a store that never recovers into a failure instead of a hang.
    for (int frame = 0; frame < 100 && store.DirtyCount() > 0; ++frame) {
        store.EndFrame();
        store.WaitForWrites();
    }
    EXPECT_TRUE(store.IsOpen());
    EXPECT_EQ(store.DirtyCount(), 0u);
    auto rows = TestDb(path).Dump();
    EXPECT_EQ(rows["Cash"], "0:7");
    EXPECT_EQ(rows["Music"], "1:0.25");
    EXPECT_EQ(Errors().size(), 1u);
    auto infos = Lines(platform::LogLevel::Info);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NE(infos[0].find("saving to"), std::string::npos);
}

TEST_F(SqlitePreferenceStoreTest, FailedCommitsKeepTheFrameDirtyUntilStorageTakesIt) {
    SqlitePreferenceStore store(db(), log_);
    store.SetInt("Cash", 1);
    store.EndFrame();
    // Enough new rows that the frame needs new pages.
    for (int i = 0; i < 300; ++i)
        store.SetInt("Stars " + std::to_string(i), i);
    // Changes a key already handed over with 1. The newer value must survive the failed commits
    // and be the one that is saved later.
    store.SetInt("Cash", 2);

    // From here writes that need more room fail until Lift is called, while reads go on working.
    FileSizeLimit full;
    for (int frame = 0; frame < 300; ++frame) {
        store.EndFrame();
        store.WaitForWrites();
    }
    // An explicit Flush fails too; it must neither drop the changes nor add a second error line.
    store.Flush();
    store.WaitForWrites();
    EXPECT_EQ(store.GetInt("Cash"), 2);
    // The 300 stars and "Cash" are still waiting, since a failed transaction saves none of its
    // keys.
    EXPECT_EQ(store.DirtyCount(), 301u);
    EXPECT_EQ(Errors().size(), 1u) << "one line per failure episode, not one per frame";

    full.Lift();
    for (int frame = 0; frame < 100 && store.DirtyCount() > 0; ++frame) {
        store.EndFrame();
        store.WaitForWrites();
    }
    EXPECT_EQ(store.DirtyCount(), 0u);
    auto rows = TestDb(db()).Dump();
    EXPECT_EQ(rows["Cash"], "0:2");
    EXPECT_EQ(rows["Stars 299"], "0:299");
    // Repeated failed commits must leave no partial pages behind in the file.
    EXPECT_EQ(TestDb(db()).IntegrityCheck(), "ok");
    EXPECT_EQ(Errors().size(), 1u);
}

}  // namespace
}  // namespace stunt::backends
