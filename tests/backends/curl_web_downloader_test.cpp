/*
 * Tests the curl downloader against a real HTTP server on loopback whose routes answer well, fail,
 * send too much or hang. The fixture's Download hands over a request and then steps the
 * main-thread queue until the callback brings the result. Download tests check that result
 * together with the destination folder: either the complete file is in place, or the earlier one
 * is unchanged and no temporary remains. The hanging routes wait on a flag that LocalServer's
 * destructor sets, so the downloader has to be the one that gives up. Reading the limits from
 * settings is tested apart, without a server.
 */
#include "backends/curl_web_downloader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <optional>
#include <set>
#include <thread>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

using namespace std::chrono_literals;
using platform::WebRequest;
using platform::WebResult;
namespace fs = std::filesystem;

// Has no zero byte, as building a string from a literal would stop there and cut the body short.
const std::string kPack = "PK\x03\x04 pretend pack body";

// A server on loopback with an ephemeral port, serving the cases below from its own thread.
class LocalServer {
  public:
    // The routes are registered before the port is bound and the thread starts, so no request can
    // arrive ahead of its handler.
    LocalServer() {
        server_.Get("/pack.zip", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(kPack, "application/zip");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/redirect", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/pack.zip");
        });
        // Starts as plain HTTP and leads to another scheme. The failure test expects this to be
        // refused at the redirect, just like a file address asked for directly.
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/big-length", [](const httplib::Request&, httplib::Response& res) {
            // 204800 bytes against the limit of 65536. set_content announces the length, so the
            // excess is known before the body arrives.
            res.set_content(std::string(std::size_t{200} * 1024, 'x'), "application/zip");
        });
        // No Content-Length: only counting the bytes that arrive can stop it.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/zip", [](std::size_t offset, httplib::DataSink& sink) {
                    static const std::string chunk(std::size_t{16} * 1024, 'x');
                    // The offset counts the bytes already sent, so the body would end after 512
                    // chunks of 16 KiB. Four chunks fill the 64 KiB limit exactly and the fifth
                    // passes it.
                    if (offset >= std::size_t{8} * 1024 * 1024) {
                        sink.done();
                        return true;
                    }
                    // Gives false once the client has hung up, which ends the response early.
                    return sink.write(chunk.data(), chunk.size());
                });
        });
        // A few bytes, then nothing until the test lets go (bounded, so a failing test ends).
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/zip", [this](std::size_t offset, httplib::DataSink& sink) {
                    // The provider is called again after it returns. The first call sends two
                    // bytes and waits; the second, at offset 2, ends the body.
                    if (offset > 0) {
                        sink.done();
                        return true;
                    }
                    if (!sink.write("PK", 2)) return false;
                    // Set only after the write, so a test that sees it knows the response is under
                    // way.
                    stalled_ = true;
                    std::unique_lock lock(mutex_);
                    released_.wait_for(lock, 10s, [this] { return release_; });
                    return true;
                });
        });
        // One byte every 50 ms, without end until the test lets go: about 20 bytes a second.
        server_.Get("/trickle", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/zip", [this](std::size_t, httplib::DataSink& sink) {
                    std::unique_lock lock(mutex_);
                    // One wait serves as both the pause and the check for release: a timeout gives
                    // false and sends the next byte, a release gives true and ends the body.
                    if (released_.wait_for(lock, 50ms, [this] { return release_; })) {
                        sink.done();
                        return true;
                    }
                    return sink.write("x", 1);
                });
        });
        // Binding here rather than on the thread means port_ is known before Url can be called.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    LocalServer(const LocalServer&) = delete;  // its thread serves this object
    LocalServer& operator=(const LocalServer&) = delete;
    // Lets waiting handlers go first, as stopping would otherwise sit out their waits.
    ~LocalServer() {
        {
            // Changed under the mutex, so a handler that has just checked the flag but is not yet
            // asleep cannot miss the notification.
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        // A stop that comes before the accept loop has begun may have no effect, and join would
        // then never return. The wait is bounded at about 5 s.
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::sleep_for(10ms);
        server_.stop();
        thread_.join();
    }

    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    bool stalled() const { return stalled_; }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    // Atomic because the server's thread sets it and the test reads it without taking the mutex.
    std::atomic<bool> stalled_{false};
};

// A loopback port that refuses connections: bound, never listening, held for the test.
class RefusingPort {
  public:
    RefusingPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        // The port stays 0, which asks the system for a free one; getsockname then tells which it
        // chose.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    RefusingPort(const RefusingPort&) = delete;  // holds the descriptor
    RefusingPort& operator=(const RefusingPort&) = delete;
    ~RefusingPort() { ::close(fd_); }
    int port() const { return port_; }

  private:
    int fd_;
    int port_ = 0;
};

// Comparing the whole set catches a missing file and a leftover temporary in one check.
std::set<std::string> Names(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// A file that cannot be opened reads as empty, which differs from the contents the tests expect.
std::string Contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class WebDownloadTest : public ::testing::Test {
  protected:
    WebRequest Request(const std::string& url) {
        WebRequest request;
        request.url = url;
        request.destination = dir_.path() / "pack.zip";
        request.connect_timeout = 5s;
        // 65536 bytes, the figure that appears in the expected error texts.
        request.max_bytes = std::uint64_t{64} * 1024;
        return request;
    }

    // Steps frames as the engine does until the answer arrives (bounded).
    WebResult Download(WebRequest request) { return Download(std::move(request), downloader_); }
    // The callback must run on the thread that steps the queue, and not before Get has returned;
    // both are checked here for all tests that use this method.
    WebResult Download(WebRequest request, CurlWebDownloader& downloader) {
        std::optional<WebResult> result;
        const auto main_thread = std::this_thread::get_id();
        downloader.Get(std::move(request), [&](WebResult r) {
            EXPECT_EQ(std::this_thread::get_id(), main_thread);
            result = std::move(r);
        });
        EXPECT_FALSE(result) << "done ran inside Get";
        // At most 3000 frames with 5 ms between them, so a lost answer fails the test after some
        // 15 s instead of hanging it.
        for (int frame = 0; frame < 3000 && !result; ++frame) {
            queue_.EndFrame();
            queue_.RunReady();
            if (!result) std::this_thread::sleep_for(5ms);
        }
        EXPECT_TRUE(result) << "no answer";
        // Without an answer this gives a default result, so the caller's checks can go on instead
        // of meeting an exception.
        return result.value_or(WebResult{});
    }

    stunt::testing::ScratchDir dir_;
    LocalServer server_;
    platform::Log log_;
    platform::MainThreadQueue queue_;
    // Built from the queue and the log, so it is declared after them and destroyed before them.
    // The server also outlives it.
    CurlWebDownloader downloader_{queue_, log_};
};

TEST_F(WebDownloadTest, GoodDownloadIsRenamedIntoPlace) {
    for (const char* path : {"/pack.zip", "/redirect"}) {
        // Without this the second path could pass on the file left by the first.
        fs::remove(dir_.path() / "pack.zip");
        const WebResult result = Download(Request(server_.Url(path)));
        EXPECT_TRUE(result.ok) << path << ": " << result.error;
        // After the redirect this must be the status of the final response, not of the redirect
        // itself.
        EXPECT_EQ(result.http_status, 200);
        EXPECT_EQ(result.bytes_received, kPack.size());
        EXPECT_EQ(Contents(dir_.path() / "pack.zip"), kPack);
        EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"pack.zip"}) << "a temporary was left";
    }
}

// Every failure leaves the previous file untouched and no temporary file behind.
TEST_F(WebDownloadTest, FailuresLeaveThePreviousFileAndNoPartialFile) {
    RefusingPort refusing;
    struct Case {
        std::string url;
        std::string error;  // expected exactly, when not empty
    };
    const std::vector<Case> cases = {
        {server_.Url("/missing"), "HTTP 404"},
        {server_.Url("/big-length"), "the response is larger than 65536 bytes"},
        {server_.Url("/big-chunked"), "the response is larger than 65536 bytes"},
        {"http://127.0.0.1:" + std::to_string(refusing.port()) + "/pack.zip", ""},
        {"file:///etc/hostname", ""},
        {"ftp://127.0.0.1:" + std::to_string(refusing.port()) + "/pack.zip", ""},
        {server_.Url("/to-file"), ""},
    };
    for (const auto& c : cases) {
        // Written afresh for each case, so damage done by one failure cannot carry over into the
        // next.
        std::ofstream(dir_.path() / "pack.zip") << "old pack";
        const WebResult result = Download(Request(c.url));
        EXPECT_FALSE(result.ok) << c.url;
        EXPECT_FALSE(result.error.empty()) << c.url;
        if (!c.error.empty()) {
            EXPECT_EQ(result.error, c.error) << c.url;
        }
        // Holds for the chunked body too, although the server offers 8 MiB: bytes past the limit
        // are not counted as received.
        EXPECT_LE(result.bytes_received, 64u * 1024) << c.url;
        EXPECT_EQ(Contents(dir_.path() / "pack.zip"), "old pack") << c.url;
        EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"pack.zip"}) << c.url;
    }
}

// A server that stalls or trickles misses the lowest speed or the deadline: the download is
// abandoned with a log line, the previous file stays and nothing half-written is left.
TEST_F(WebDownloadTest, SlowServersAreAbandonedAtTheLowestSpeedOrTheDeadline) {
    using Limits = CurlWebDownloader::Limits;
    struct Case {
        const char* path;
        Limits limits;
        std::string error;
    };
    // Limits are given as deadline, lowest speed and the time allowed below it. Two bytes and then
    // silence, or 20 bytes a second, both fall under 1000 for 1 s long before the 30 s deadline.
    // In the last row 20 is above the lowest speed of 1, so only the deadline of 1.5 s can end it.
    const Case cases[] = {
        {"/stall", Limits{30s, 1000, 1s}, "slower than 1000 bytes per second for 1 s"},
        {"/trickle", Limits{30s, 1000, 1s}, "slower than 1000 bytes per second for 1 s"},
        // Fast enough for the lowest speed, but never done.
        {"/trickle", Limits{1500ms, 1, 10s}, "not complete within 1.5 s"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::ofstream(dir_.path() / "pack.zip") << "old pack";
        // Makes sure the line found below was logged by this case.
        log_.Clear();
        CurlWebDownloader downloader(queue_, log_, c.limits);
        const WebResult result = Download(Request(server_.Url(c.path)), downloader);
        EXPECT_FALSE(result.ok);
        // The headers arrived before the transfer was given up, so the status is kept even though
        // the download failed.
        EXPECT_EQ(result.http_status, 200);
        EXPECT_EQ(result.error, c.error);
        EXPECT_TRUE(log_.Contains("Download of " + server_.Url(c.path) + " abandoned: " + c.error));
        EXPECT_EQ(Contents(dir_.path() / "pack.zip"), "old pack");
        EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"pack.zip"});
    }
}

TEST(WebDownloadLimits, ComeFromTheSettingsWithDefaultsAndRangeChecks) {
    using namespace std::chrono;
    struct Case {
        const char* deadline;  // the three settings; nullptr leaves one out
        const char* low_speed;
        const char* low_speed_seconds;
        milliseconds want_deadline;
        std::uint32_t want_low_speed;
        seconds want_low_speed_time;
        std::size_t log_lines;
    };
    // A lowest speed of 0 is accepted, while 0 for the deadline or the time is not. A rejected
    // value falls back to its default and logs one line, so three bad settings give three lines.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, 60s, 1024, 15s, 0},  // the defaults
        {"2.5", "0", "3", 2500ms, 0, 3s, 0},
        {"0", "-1", "soon", 60s, 1024, 15s, 3},
        {"3601", "1e9", "0", 60s, 1024, 15s, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deadline ? c.deadline : "defaults");
        platform::Log log;
        log.SetSink({});
        platform::Settings settings;
        // A setting left out is not the same as a bad one: it takes the default without a log
        // line.
        if (c.deadline) settings.Set("web.download.deadline_seconds", c.deadline);
        if (c.low_speed) settings.Set("web.download.low_speed_bytes_per_second", c.low_speed);
        if (c.low_speed_seconds)
            settings.Set("web.download.low_speed_seconds", c.low_speed_seconds);
        const CurlWebDownloader::Limits limits = CurlWebDownloader::ReadLimits(settings, log);
        EXPECT_EQ(limits.deadline, c.want_deadline);
        EXPECT_EQ(limits.low_speed_bytes_per_second, c.want_low_speed);
        EXPECT_EQ(limits.low_speed_time, c.want_low_speed_time);
        EXPECT_EQ(log.Lines().size(), c.log_lines);
    }
}

TEST_F(WebDownloadTest, DestroyingTheDownloaderCancelsWhatIsRunning) {
    std::optional<WebResult> result;
    {
        CurlWebDownloader downloader(queue_, log_);
        downloader.Get(Request(server_.Url("/stall")), [&](const WebResult& r) { result = r; });
        // Waits up to about 5 s for the first bytes to be sent, so the downloader is destroyed in
        // mid-transfer and not before the request has begun.
        for (int i = 0; i < 1000 && !server_.stalled(); ++i)
            std::this_thread::sleep_for(5ms);
        ASSERT_TRUE(server_.stalled());
    }
    EXPECT_FALSE(result) << "done must wait for the main thread";
    // The downloader is already gone here, so the queued answer must not depend on it.
    queue_.EndFrame();
    queue_.RunReady();
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok);
    EXPECT_EQ(result->error, "cancelled");
    // No earlier file was written in this test, so an empty folder means that neither a temporary
    // nor a partial pack.zip remains.
    EXPECT_TRUE(fs::is_empty(dir_.path()));
}

}  // namespace
}  // namespace stunt::backends
