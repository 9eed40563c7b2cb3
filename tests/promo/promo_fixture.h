/*
 * Gives promotion tests an engine whose file, zip and picture services are real while web answers
 * come from a table. A test builds pictures and an archive with libpng and libzip, files the bytes
 * under the pack's address, adds the scene objects and steps frames; the queued answer then writes
 * the archive and reports to the requester. The application identifier, server setting and clock
 * are set in the constructor, before a test can add a component that reads them. Archive path and
 * pack address both derive from the one game identifier, so they have to change together.
 */
#pragma once

#include <gtest/gtest.h>
#include <png.h>
#include <zip.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "backends/libzip_extractor.h"
#include "backends/local_file_system.h"
#include "platform/media/widgets.h"
#include "platform/services/web_downloader.h"
#include "promo/cp_plugin.h"
#include "promo/cp_plugin_initializer.h"
#include "promo/promo_addresses.h"
#include "promo/update_manager.h"
#include "support/engine_fixture.h"
#include "support/scratch_dir.h"

namespace stunt::game::promo_testing {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

inline constexpr const char* kGameId = "com.studio.stuntdriver";
// The pack server every fixture is configured with (the game itself has none built in).
inline constexpr const char* kServer = "https://promo.example.com/cp/";

// What the fake server answers for one address; an empty error is a success with `body`.
struct FakeResponse {
    // Written to the request's destination unchanged; not used when `error` is set.
    std::string body;
    std::string error;
    // Passed on as it stands and does not decide the outcome: an empty `error` means success
    // whatever the status.
    long status = 200;
};

// Answers from a table on the next frame, as a real downloader would (unknown addresses: 404).
class FakeWebDownloader : public platform::WebDownloader {
  public:
    explicit FakeWebDownloader(platform::MainThreadQueue& queue) : queue_(queue) {}

    // Keyed by the complete address, which must match exactly.
    std::map<std::string, FakeResponse> responses;
    // Kept in the order asked, including requests that the table has no answer for.
    std::vector<platform::WebRequest> requests;

    // The answer is looked up now, not when it is delivered, so a table entry changed after the
    // request affects only later ones.
    void Get(platform::WebRequest request, Done done) override {
        requests.push_back(request);
        auto it = responses.find(request.url);
        FakeResponse answer =
            it != responses.end() ? it->second : FakeResponse{"", "HTTP 404", 404};
        // The closure owns copies of the answer and request, since the table entry and the
        // caller's object may have changed by the time the queue runs it.
        queue_.Post([answer, request, done = std::move(done)] {
            platform::WebResult result;
            result.http_status = answer.status;
            if (answer.error.empty()) {
                // The temporary stream is flushed and closed at the end of this statement, so the
                // whole file is on disk before `done` looks at it. A stream creates no
                // directories; the requester has to make the destination's folder first.
                std::ofstream(request.destination, std::ios::binary | std::ios::trunc)
                    << answer.body;
                result.ok = true;
                result.bytes_received = answer.body.size();
            } else {
                // A failed request leaves the destination untouched, so tests can check that no
                // archive appeared.
                result.error = answer.error;
            }
            done(result);
        });
    }

  private:
    // Borrowed from the engine, so it has to outlive this downloader.
    platform::MainThreadQueue& queue_;
};

// libpng's write callback: the io pointer is the string that MakePng registered, and the encoded
// data arrives in several pieces that are joined here.
inline void AppendPng(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// A one-colour RGBA picture.
inline std::string MakePng(std::uint32_t width, std::uint32_t height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &AppendPng, nullptr);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Four bytes per pixel, so a width of 5 gives 20 bytes. The same row is written `height`
    // times, which leaves every channel, alpha included, at 0x80.
    std::vector<png_byte> row(std::size_t{width} * 4, 0x80);
    for (std::uint32_t y = 0; y < height; ++y)
        png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// An archive with exactly these entry names (libzip writes hostile names as given).
inline std::string MakeZip(const fs::path& scratch,
                           const std::vector<std::pair<std::string, std::string>>& entries) {
    int error = 0;
    // Truncating drops whatever an earlier call left at this path, so the archive holds only the
    // entries given.
    zip_t* archive = zip_open(scratch.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(archive, nullptr);
    // EXPECT_NE records the failure but carries on, so the null archive has to be caught here.
    if (!archive) return {};
    for (const auto& [name, data] : entries) {
        // The final 0 leaves ownership of the buffer with the caller. libzip reads it only in
        // zip_close, so `entries` must stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, data.data(), data.size(), 0);
        // Without the overwrite flag a repeated name is refused, and the expectation then fails
        // naming that entry.
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
    }
    // The archive is written to disk by this call, so reading it back has to come after.
    EXPECT_EQ(zip_close(archive), 0);
    std::ifstream in(scratch, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    fs::remove(scratch);
    return bytes;
}

// The real picture decoders (in their own file: the decoded picture's name clashes with the
// picture widget's).
void AddImageDecoder(platform::Engine& engine);

// Noon local time on a date, for the device clock.
inline platform::WallTime LocalNoon(int year, int month, int day) {
    // Years count from 1900 and months from 0, so 12 March 2027 becomes 127, 2, 12.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    // Lets mktime work out whether summer time applies on that date; a fixed value could shift the
    // hour away from noon.
    tm.tm_isdst = -1;
    return platform::WallTime{std::chrono::seconds(std::mktime(&tm))};
}

// An engine with a data directory of its own, the real zip, picture and file services and a
// fake web downloader.
class PromoFixture {
  public:
    PromoFixture() {
        platform::Engine& e = engine();
        files = &e.Set<platform::FileSystem>(
            std::make_unique<backends::LocalFileSystem>(root(), e.log()));
        // Set returns the concrete type, which lets tests reach the fake's table and requests
        // through `web` without a cast.
        web = &e.Set<platform::WebDownloader>(std::make_unique<FakeWebDownloader>(e.mainThread()));
        e.Set<platform::ZipExtractor>(std::make_unique<backends::LibzipExtractor>(e.log()));
        AddImageDecoder(e);
        e.device().SetApplicationIdentifier(kGameId);
        e.settings().Set(std::string(PromoAddresses::kServerKey), kServer);
        // A fixed date keeps day-based checks independent of the day the tests run.
        e.device().PinClock(LocalNoon(2027, 3, 12));
    }

    platform::Engine& engine() { return f.engine(); }
    platform::PreferenceStore& prefs() { return engine().preferences(); }
    // A folder below the scratch directory, so the temporary archive made by Zip lies outside what
    // the game's file system sees.
    fs::path root() const { return dir.path() / "data"; }
    fs::path pack() const { return root() / "CP Plugin"; }
    fs::path archive() const { return pack() / (std::string(kGameId) + ".zip"); }
    std::string PackUrl() const { return std::string(kServer) + kGameId + ".zip"; }
    // The year stays 2027, which is not a leap year, so February has 28 days here.
    void SetToday(int month, int day) { engine().device().PinClock(LocalNoon(2027, month, day)); }

    std::string Zip(const std::vector<std::pair<std::string, std::string>>& entries) {
        return MakeZip(dir.path() / "scratch.zip", entries);
    }
    // Replaces any earlier answer for the pack. Call it before the frame in which the pack is
    // requested.
    void Serve(std::string body) { web->responses[PackUrl()] = {std::move(body), "", 200}; }

    // The pack as a previous run left it: pictures and the archive.
    void InstallPack(const std::vector<std::string>& names) {
        fs::create_directories(pack());
        for (const auto& name : names)
            std::ofstream(pack() / name, std::ios::binary) << MakePng(2, 2);
        // Two bytes only: enough for the archive to exist, but not a zip that could be unpacked.
        std::ofstream(archive(), std::ios::binary) << "PK";
    }

    // The downloader's scene object as authored: the refresh event wired to the re-download.
    platform::GameObject& AddDownloader(
        const std::function<void(CPPluginInitializer&)>& configure = {}) {
        platform::GameObject& object = f.Create("CP Plugin Initializer");
        // Kept inactive until both components are configured and the listener is attached, so
        // activation finds the object complete.
        object.SetActive(false);
        UpdateManager& updates = object.AddComponent<UpdateManager>();
        CPPluginInitializer& downloader =
            object.AddComponent<CPPluginInitializer>([&](CPPluginInitializer& d) {
                // The default argument is an empty function, and calling that would throw.
                if (configure) configure(d);
            });
        // The Ref is tested at call time, so an event raised after the downloader is destroyed
        // does nothing.
        updates.redownload.AddListener([ref = platform::Ref<CPPluginInitializer>(downloader)] {
            if (ref) ref->DeleteAndRedownload();
        });
        object.SetActive(true);
        return object;
    }

    // A button with the promotion picture inside it, and the component that fills it.
    struct Button {
        platform::Ref<platform::GameObject> button;
        platform::Ref<platform::RawImage> image;
        platform::Ref<CPPlugin> plugin;
    };
    Button AddButton(const std::function<void(CPPlugin&)>& configure = {}) {
        platform::GameObject& button = f.Create("AdButton");
        platform::GameObject& picture = button.CreateChild("AdImage");
        platform::RawImage& image = picture.AddComponent<platform::RawImage>();
        // The plugin lives outside the button's hierarchy, so its own activity does not depend on
        // whether the button is shown.
        platform::GameObject& holder = f.Create("CP Plugin");
        CPPlugin& plugin = holder.AddComponent<CPPlugin>([&](CPPlugin& p) {
            // The picture is assigned before `configure` runs, so a test can still replace or
            // clear it.
            p.adImage = image;
            if (configure) configure(p);
        });
        platform::Button& widget = button.AddComponent<platform::Button>();
        widget.onClick.AddListener([ref = platform::Ref<CPPlugin>(plugin)] {
            if (ref) ref->OpenURL();
        });
        return {button, image, plugin};
    }

    // The pack's pictures in the order the file system lists them.
    std::vector<std::string> ListedPictures() {
        // A listing without a value counts as no pictures, so callers get an empty list rather
        // than a failure.
        std::vector<std::string> names =
            files->ListFiles("CP Plugin").value_or(std::vector<std::string>{});
        // Removes the archive and other files while keeping the order; the match is
        // case-sensitive.
        std::erase_if(names, [](const std::string& n) { return !n.ends_with(".png"); });
        return names;
    }

    // Needs the level and the entire text to match; use LoggedErrorStartingWith when the end of an
    // error message may vary.
    bool Logged(platform::LogLevel level, const std::string& text) {
        auto lines = engine().log().Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const platform::LogLine& line) {
            return line.level == level && line.text == text;
        });
    }
    bool LoggedErrorStartingWith(const std::string& prefix) {
        auto lines = engine().log().Lines();
        return std::any_of(lines.begin(), lines.end(), [&](const platform::LogLine& line) {
            return line.level == platform::LogLevel::Error && line.text.starts_with(prefix);
        });
    }

    // Declared before the engine so that it is destroyed after it: the data directory still exists
    // while the engine shuts down.
    stunt::testing::ScratchDir dir;
    testing::EngineFixture f;
    // Both pointers are borrowed from services the engine owns; do not use `web` once a test has
    // installed another downloader.
    platform::FileSystem* files = nullptr;
    FakeWebDownloader* web = nullptr;
};

}  // namespace stunt::game::promo_testing
