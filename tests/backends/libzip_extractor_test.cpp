/*
 * Packs archives with libzip, unpacks them with the extractor and compares the whole scratch
 * folder afterwards. A good archive must leave its top-level files in the pack folder; a refused
 * one must leave the folder as it was, including the old keep.png that the fixture puts there.
 * Broken archives are made by editing the bytes of a good one after WriteZip has closed it. The
 * tests reuse one archive path, writing each case over the one before.
 */
#include "backends/libzip_extractor.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstring>
#include <fstream>
#include <optional>
#include <set>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

namespace fs = std::filesystem;

// The constructor's defaults let the tables below give just a name and data for an ordinary
// deflated file.
struct Entry {
    Entry(std::string n, std::string d, std::optional<std::uint32_t> mode = std::nullopt,
          bool dir = false, std::int32_t compression = ZIP_CM_DEFLATE)
        : name(std::move(n)),
          data(std::move(d)),
          unix_mode(mode),
          directory(dir),
          method(compression) {}

    std::string name;
    std::string data;
    // 0100644 is a regular file and 0120777 a symbolic link, whose data is its target. When
    // absent, the attributes stay as libzip sets them.
    std::optional<std::uint32_t> unix_mode;  // file type and permissions
    bool directory = false;
    std::int32_t method = ZIP_CM_DEFLATE;
};

// Builds an archive with libzip itself, which writes whatever names it is given.
void WriteZip(const fs::path& file, const std::vector<Entry>& entries) {
    int error = 0;
    // Truncating matters because the archive path is reused: entries of the previous case would
    // otherwise still be there.
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& entry : entries) {
        zip_int64_t index = -1;
        if (entry.directory) {
            index = zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // freep = 0: no copy; the data lives until zip_close.
            zip_source_t* source =
                zip_source_buffer(archive, entry.data.data(), entry.data.size(), 0);
            index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
            // A failed ASSERT returns from this helper only, and the calling test goes on. The
            // index is checked here because the compression call below needs a valid one.
            ASSERT_GE(index, 0) << entry.name;
            zip_set_file_compression(archive, index, entry.method, 0);
        }
        ASSERT_GE(index, 0) << entry.name;
        if (entry.unix_mode) {
            // Unix keeps the file mode in the upper 16 bits of the external attributes, hence the
            // shift.
            zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX,
                                             *entry.unix_mode << 16);
        }
    }
    // The entry data is read and written here, so the entries must outlive this call.
    ASSERT_EQ(zip_close(archive), 0);
}

std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Overwrite(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Every path below a folder, relative to it.
std::set<std::string> Tree(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        // Folders are listed as well as files, so a stray empty folder also changes the result.
        names.insert(fs::relative(entry.path(), dir).string());
    }
    return names;
}

// Deflate cannot shrink such bytes, so packed and unpacked sizes stay close and a size limit can
// be tested apart from the compression ratio. The fixed seed makes each call return the same data.
std::string Incompressible(std::size_t size) {
    std::string data(size, '\0');
    std::uint32_t state = 12345;
    for (char& c : data) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return data;
}

class ZipTest : public ::testing::Test {
  protected:
    ZipTest() {
        log_.SetSink({});
        fs::create_directories(pack_);
        Overwrite(pack_ / "keep.png", "old picture");
    }

    // The archive sits outside the pack folder, so that escapes are visible in the tree.
    stunt::testing::ScratchDir dir_;
    // Both paths are built from dir_, which therefore has to be declared before them.
    fs::path archive_ = dir_.path() / "in.zip";
    fs::path pack_ = dir_.path() / "pack";
    platform::Log log_;
};

TEST_F(ZipTest, ExtractsTopLevelFilesAndSkipsFolders) {
    WriteZip(archive_, {{"com.a.png", "png bytes"},
                        {"com.b.jpg", "jpg bytes", 0100644u},
                        {"keep.png", "new picture", std::nullopt, false, ZIP_CM_STORE},
                        {"folder/", "", std::nullopt, true},
                        {"folder/nested.png", "nested"},
                        {"__MACOSX/._com.a.png", "resource fork"}});
    LibzipExtractor extractor(log_);
    const auto result = extractor.ExtractTopLevelFiles(archive_, pack_);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.files, (std::vector<std::string>{"com.a.png", "com.b.jpg", "keep.png"}));
    // Three of the six entries are not extracted but two are expected here, so not every entry
    // left out is reported.
    EXPECT_EQ(result.skipped.size(), 2u);
    EXPECT_EQ(Tree(dir_.path()), (std::set<std::string>{"in.zip", "pack", "pack/com.a.png",
                                                        "pack/com.b.jpg", "pack/keep.png"}));
    EXPECT_EQ(Contents(pack_ / "com.a.png"), "png bytes");
    EXPECT_EQ(Contents(pack_ / "keep.png"), "new picture");
}

// The pack folder holds its own archive: an entry of the same name must not replace it.
TEST_F(ZipTest, AnEntryNamedLikeTheArchiveDoesNotReplaceIt) {
    const fs::path in_pack = pack_ / "com.game.zip";
    // The archive is being read from the same folder that the files are written to, so replacing
    // it would destroy the source in the middle of the work.
    WriteZip(in_pack, {{"com.game.zip", "not the archive"}, {"com.a.png", "png bytes"}});
    const std::string before = Contents(in_pack);
    LibzipExtractor extractor(log_);
    const auto result = extractor.ExtractTopLevelFiles(in_pack, pack_);
    ASSERT_TRUE(result.ok) << result.error;
    // The clashing entry is left out and the rest still extracts; it does not make the archive
    // fail.
    EXPECT_EQ(result.files, std::vector<std::string>{"com.a.png"});
    EXPECT_EQ(Contents(in_pack), before);
}

// Each archive holds a good file first, so that a refusal must also take back what it wrote.
TEST_F(ZipTest, HostileArchivesAreRefusedAndLeaveNothingBehind) {
    // Four megabytes of zeros deflate to a few kilobytes, which gives the bomb case its extreme
    // ratio.
    const std::string zeros(std::size_t{4} * 1024 * 1024, '\0');
    const std::string block = Incompressible(3000);
    platform::ZipLimits small;
    // The limits are set so that each small case crosses its own: 4 entries against 3, one entry
    // of 3000 + 3000 = 6000 bytes against 4000, and two entries of 3000, each allowed alone, whose
    // sum of 6000 passes 5000.
    small.max_entries = 3;
    small.max_entry_bytes = 4000;
    small.max_total_bytes = 5000;
    const platform::ZipLimits defaults;
    struct Case {
        const char* what;
        std::vector<Entry> entries;
        platform::ZipLimits limits;
    };
    // Ordinary nested files are merely skipped, but a nested name that climbs out or a nested link
    // must refuse the whole archive. The name and type checks therefore apply to entries that
    // would not be extracted anyway.
    const std::vector<Case> cases = {
        {"parent", {{"a.png", "a"}, {"../evil.png", "x"}}, defaults},
        {"nested parent", {{"a.png", "a"}, {"dir/../../evil.png", "x"}}, defaults},
        {"absolute", {{"a.png", "a"}, {"/tmp/evil.png", "x"}}, defaults},
        {"backslash", {{"a.png", "a"}, {"..\\evil.png", "x"}}, defaults},
        {"drive", {{"a.png", "a"}, {"C:evil.png", "x"}}, defaults},
        {"control character", {{"a.png", "a"}, {"evil\n.png", "x"}}, defaults},
        {"symlink", {{"a.png", "a"}, {"link.png", "/etc/passwd", 0120777u}}, defaults},
        {"nested symlink", {{"a.png", "a"}, {"d/link", "/etc", 0120777u}}, defaults},
        {"too many entries", {{"a.png", "a"}, {"b", "b"}, {"c", "c"}, {"d", "d"}}, small},
        {"bomb", {{"a.png", "a"}, {"bomb.png", zeros}}, defaults},
        {"entry too large", {{"a.png", "a"}, {"big.png", block + block}}, small},
        {"total too large", {{"a.png", block}, {"b.png", block}}, small},
    };
    for (const auto& c : cases) {
        WriteZip(archive_, c.entries);
        LibzipExtractor extractor(log_, c.limits);
        const auto result = extractor.ExtractTopLevelFiles(archive_, pack_);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_FALSE(result.error.empty()) << c.what;
        EXPECT_TRUE(result.files.empty()) << c.what;
        EXPECT_EQ(Tree(dir_.path()), (std::set<std::string>{"in.zip", "pack", "pack/keep.png"}))
            << c.what;
        EXPECT_EQ(Contents(pack_ / "keep.png"), "old picture") << c.what;
    }
    // The log is not cleared between cases, so this asks for at least one line per refusal on
    // average.
    EXPECT_TRUE(log_.Lines().size() >= cases.size());
}

// Copying with memcpy allows any alignment. It uses the machine's byte order, which matches the
// zip format on little-endian machines, and four bytes must be present at the offset.
std::uint32_t ReadLe32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

void WriteLe32(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

// Damage done to a good archive's bytes, after libzip wrote it.
TEST_F(ZipTest, BrokenOrLyingArchivesAreRefusedAndLeaveNothingBehind) {
    const std::string block = Incompressible(3000);
    // Storing a.png and b.png uncompressed puts their bytes in the archive as they are, so b.png
    // can be damaged at a known offset. The zeros of c.png are deflated.
    WriteZip(archive_, {{"a.png", "a", std::nullopt, false, ZIP_CM_STORE},
                        {"b.png", block, std::nullopt, false, ZIP_CM_STORE},
                        {"c.png", std::string(std::size_t{1024} * 1024, '\0')}});
    const std::string good = Contents(archive_);
    // The search starts at 1 to pass over the local header of a.png at offset 0. The central
    // directory comes after the data in entry order, so the last central signature belongs to
    // c.png.
    const std::size_t b_local = good.find("PK\x03\x04", 1);
    const std::size_t c_local = good.find("PK\x03\x04", b_local + 1);
    const std::size_t c_central = good.rfind("PK\x01\x02");
    ASSERT_NE(c_central, std::string::npos);
    // Offset 22 of a local header is the unpacked size. Finding one megabyte there confirms that
    // c_local is the header of c.png and not a chance match in the data of b.png.
    ASSERT_EQ(ReadLe32(good, c_local + 22), 1024u * 1024);

    std::string truncated = good.substr(0, good.size() / 2);
    std::string corrupt = good;
    // A local header has 30 fixed bytes, then the name, 5 for b.png; 100 more lands well within
    // its 3000 bytes.
    corrupt[b_local + 30 + 5 + 100] ^= 0x55;  // inside b.png's stored bytes: a CRC mismatch
    // c.png's headers claim 100 bytes; the compressed stream still holds a megabyte.
    std::string lying = good;
    // The unpacked size is at 22 in the local header and at 24 in the central one. Both are
    // changed, so the headers agree with each other and only the unpacked stream contradicts them.
    WriteLe32(lying, c_local + 22, 100);
    WriteLe32(lying, c_central + 24, 100);
    const std::vector<std::pair<const char*, std::string>> cases = {{"truncated", truncated},
                                                                    {"corrupt data", corrupt},
                                                                    {"lying size", lying},
                                                                    {"not a zip", "just some text"},
                                                                    {"empty", ""}};
    // c.png is all zeros: without the ratio check, each case is refused by its own fault.
    platform::ZipLimits any_ratio;
    // Zero turns the ratio check off, which the undamaged archive also needs to extract at the
    // end.
    any_ratio.max_ratio = 0;
    for (const auto& [what, bytes] : cases) {
        Overwrite(archive_, bytes);
        LibzipExtractor extractor(log_, any_ratio);
        const auto result = extractor.ExtractTopLevelFiles(archive_, pack_);
        EXPECT_FALSE(result.ok) << what;
        EXPECT_EQ(Tree(dir_.path()), (std::set<std::string>{"in.zip", "pack", "pack/keep.png"}))
            << what;
    }
    // And the undamaged one extracts.
    Overwrite(archive_, good);
    LibzipExtractor extractor(log_, any_ratio);
    EXPECT_TRUE(extractor.ExtractTopLevelFiles(archive_, pack_).ok);
    EXPECT_TRUE(Contents(pack_ / "b.png") == block);
}

TEST_F(ZipTest, MissingArchiveOrDestinationIsAFailure) {
    LibzipExtractor extractor(log_);
    EXPECT_FALSE(extractor.ExtractTopLevelFiles(dir_.path() / "none.zip", pack_).ok);
    WriteZip(archive_, {{"a.png", "a"}});
    // The destination must exist beforehand; the extractor is not to create it.
    EXPECT_FALSE(extractor.ExtractTopLevelFiles(archive_, dir_.path() / "no-such-folder").ok);
    EXPECT_FALSE(fs::exists(dir_.path() / "no-such-folder"));
}

}  // namespace
}  // namespace stunt::backends
