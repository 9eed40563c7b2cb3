// `stunt play` in a real window: the built program under a virtual X server (or the display the
// tests run on), its screenshots read back and looked at.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/png_decoder.h"
#include "desktop/window.h"
#include "support/program_run.h"
#include "virtual_display.h"

namespace stunt::desktop {
namespace {

namespace fs = std::filesystem;
using testing::ProgramRun;
using testing::RunProgram;
using testing::ScratchDir;
using testing::VirtualDisplay;

// How to reach a display: the one there is, else a virtual X server of each test's own (Xvfb
// from the PATH), else SDL's offscreen driver when a GL context can be made there.
struct DisplayWay {
    bool usable = false;
    std::optional<fs::path> xvfb;  // set: each test starts its own server with this program
};

DisplayWay FindDisplay() {
    if (const char* display = std::getenv("DISPLAY"); display && *display) return {true, {}};
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin";
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const fs::path candidate = fs::path(dirs.substr(start, end - start)) / "Xvfb";
        if (fs::exists(candidate)) return {true, candidate};
        start = end + 1;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 1);  // NOLINT(concurrency-mt-unsafe): no threads yet
    std::string error;
    WindowOptions probe;
    probe.hidden = true;
    return {Window::Open(probe, error) != nullptr, {}};
}

class Screenshot : public ::testing::Test {
  protected:
    void SetUp() override {
        static const DisplayWay way = FindDisplay();
        if (!way.usable) GTEST_SKIP() << "no display, no Xvfb and no offscreen GL";
        xvfb_ = way.xvfb;
        if (way.xvfb) {
            std::string error;
            display_ = VirtualDisplay::Start(*way.xvfb, "1280x720x24", error);
            ASSERT_TRUE(display_) << error;
        }
        // The environment is set before the test starts any thread.
        // NOLINTNEXTLINE(concurrency-mt-unsafe): no sound card needed
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // Under LeakSanitizer the program may keep what the system's GL and bus libraries
        // keep; its own leaks still count.
        const char* lsan = std::getenv("LSAN_OPTIONS");
        std::string options = lsan ? std::string(lsan) + ":" : std::string();
        if (options.find("suppressions=") == std::string::npos)
            setenv("LSAN_OPTIONS",  // NOLINT(concurrency-mt-unsafe)
                   (options + "suppressions=" STUNT_LSAN_SUPPRESSIONS).c_str(), 1);
    }

    // `stunt play` on the profile in `dir` with the window's default size; in a window unless
    // told that the arguments are refused before one opens. `environment` adds to the test's.
    ProgramRun Play(const ScratchDir& dir, std::vector<std::string> args, bool window = true,
                    std::vector<std::string> environment = {}) {
        std::vector<std::string> words = {"play", "--data-dir", (dir.path() / "profile").string()};
        words.insert(words.end(), args.begin(), args.end());
        if (window && display_) environment.push_back("DISPLAY=" + display_->name());
        return RunProgram(STUNT_PROGRAM, words, "", dir, environment);
    }
    // Prepares the profile with automation commands.
    static void Automate(const ScratchDir& dir, const std::string& script) {
        const ProgramRun run =
            RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", (dir.path() / "profile").string()},
                       script + "quit\n", dir);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(run.output.find("\"ok\":false"), std::string::npos) << run.output;
    }
    static platform::Picture Load(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::string error;
        auto picture = backends::DecodePng(bytes, {}, error);
        EXPECT_TRUE(picture) << file << ": " << error;
        return picture ? *picture : platform::Picture{};
    }

    // The autopilot's first level in a window at the frame rate given, to its result screen.
    void ExpectLevelCompleted(const std::vector<std::string>& rate);

    std::optional<fs::path> xvfb_;             // set: tests start their own X servers
    std::unique_ptr<VirtualDisplay> display_;  // the test's own X server, if any
};

// Not one colour (or a few): the spread of brightness and the count of distinct colours.
void ExpectDrawn(const platform::Picture& p) {
    ASSERT_EQ(p.width, 1280u);
    ASSERT_EQ(p.height, 720u);
    double sum = 0, squares = 0;
    std::vector<bool> seen(1 << 15);
    int distinct = 0;
    const std::size_t n = std::size_t{p.width} * p.height;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t* px = &p.pixels[i * 4];
        const double y = 0.3 * px[0] + 0.59 * px[1] + 0.11 * px[2];
        sum += y;
        squares += y * y;
        const int key = (px[0] >> 3) << 10 | (px[1] >> 3) << 5 | (px[2] >> 3);
        if (!seen[static_cast<std::size_t>(key)]) {
            seen[static_cast<std::size_t>(key)] = true;
            ++distinct;
        }
    }
    const double mean = sum / static_cast<double>(n);
    EXPECT_GT(squares / static_cast<double>(n) - mean * mean, 100.0);  // spread of 10 levels
    EXPECT_GT(distinct, 50);
}

// Mean colour difference over the upper third of the window, where the sky and the scenery are.
double UpperDifference(const platform::Picture& a, const platform::Picture& b) {
    double total = 0;
    const std::size_t bytes = std::size_t{a.width} * (a.height / 3) * 4;
    for (std::size_t i = 0; i < bytes && i < b.pixels.size(); ++i)
        if (i % 4 != 3) total += std::abs(int{a.pixels[i]} - int{b.pixels[i]});
    return total / (static_cast<double>(bytes) * 0.75);
}

// A script to the main menu from a fresh profile, saving it as menu.png in `dir`.
fs::path WriteMenuScript(const ScratchDir& dir) {
    fs::path script = dir.path() / "menu.txt";
    std::ofstream(script) << "# to the main menu\ndevice date 2026-06-01\ntap ConsentScreen/Agree\n"
                             "until Canvas/MainMenuPanal active 20\nframes 30\nscreenshot "
                          << (dir.path() / "menu.png").string() << "\n";
    return script;
}

// Mean colour difference between a picture and one of twice its size, shrunk by averaging.
double HalvedDifference(const platform::Picture& small, const platform::Picture& large) {
    EXPECT_EQ(large.width, small.width * 2);
    EXPECT_EQ(large.height, small.height * 2);
    if (large.width != small.width * 2 || large.height != small.height * 2) return 255;
    double total = 0;
    for (std::size_t y = 0; y < small.height; ++y) {
        for (std::size_t x = 0; x < small.width; ++x) {
            for (std::size_t c = 0; c < 3; ++c) {
                int sum = 0;
                for (std::size_t dy = 0; dy < 2; ++dy)
                    for (std::size_t dx = 0; dx < 2; ++dx)
                        sum += large.pixels[((y * 2 + dy) * large.width + x * 2 + dx) * 4 + c];
                total += std::abs(small.pixels[(y * small.width + x) * 4 + c] - sum / 4.0);
            }
        }
    }
    return total / (static_cast<double>(small.width) * small.height * 3);
}

TEST_F(Screenshot, MainMenuIsDrawnOnceTheConsentIsGiven) {
    ScratchDir dir("screenshot_menu");
    Automate(dir, "tap Agree\nseconds 6\n");
    const ProgramRun run = Play(dir, {"--screenshot-at", "8", (dir.path() / "menu.png").string()});
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectDrawn(Load(dir.path() / "menu.png"));
}

// The autopilot takes each environment's first stunt level; the same track is re-dressed with
// the environment's sky and textures, so every pair of pictures differs.
TEST_F(Screenshot, GameplayInEachEnvironmentIsDrawnAndLooksItsOwn) {
    std::vector<platform::Picture> shots;
    for (int env = 0; env < 3; ++env) {
        SCOPED_TRACE(env);
        ScratchDir dir("screenshot_env" + std::to_string(env));
        Automate(dir, "pref set Level int 6\n");  // every environment open
        const fs::path file = dir.path() / "hud.png";
        const ProgramRun run =
            Play(dir, {"--autopilot", "--level", "1", "--env", std::to_string(env),
                       "--screenshot-at", "16", file.string()});
        ASSERT_EQ(run.status, 0) << run.output;
        shots.push_back(Load(file));
        ExpectDrawn(shots.back());
    }
    for (std::size_t a = 0; a < shots.size(); ++a)
        for (std::size_t b = a + 1; b < shots.size(); ++b)
            EXPECT_GT(UpperDifference(shots[a], shots[b]), 12.0) << a << " vs " << b;
}

// The autopilot drives the first level to its end, at the screenshot's 10 frames a second and
// at 144; the picture is taken on the result screen and the profile shows the level complete.
TEST_F(Screenshot, LevelCompleteScreenFollowsTheAutopilotsDrive) {
    for (const char* fps : {"", "144"}) {
        SCOPED_TRACE(fps);
        ExpectLevelCompleted(*fps ? std::vector<std::string>{"--fps", fps}
                                  : std::vector<std::string>{});
    }
}

void Screenshot::ExpectLevelCompleted(const std::vector<std::string>& rate) {
    ScratchDir dir("screenshot_complete");
    const fs::path file = dir.path() / "complete.png";
    std::vector<std::string> args = {"--autopilot",     "--level", "1",
                                     "--screenshot-at", "55",      file.string()};
    args.insert(args.end(), rate.begin(), rate.end());
    const ProgramRun run = Play(dir, args);
    ASSERT_EQ(run.status, 0) << run.output;
    ExpectDrawn(Load(file));
    const ProgramRun prefs =
        RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", (dir.path() / "profile").string()},
                   "pref get Level\npref get Stars 10\nquit\n", dir);
    EXPECT_NE(prefs.output.find("\"int\":1,\"key\":\"Level\""), std::string::npos) << prefs.output;
    EXPECT_NE(prefs.output.find("\"int\":3,\"key\":\"Stars 10\""), std::string::npos)
        << prefs.output;
}

// A bad time is refused before any window opens; a locked environment stops the autopilot with
// a failure and no picture.
// A script plays the automation's commands in the window: the same script makes the same
// picture twice, and a failing line ends the run with status 1 and its line number.
TEST_F(Screenshot, AScriptTapsAndSavesTheSamePictureEveryRun) {
    ScratchDir dir("screenshot_script");
    const fs::path script = WriteMenuScript(dir);
    std::vector<std::uint8_t> first;
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(dir.path() / "profile");
        const ProgramRun played = Play(dir, {"--seed", "1", "--script", script.string()});
        ASSERT_EQ(played.status, 0) << played.output;
        const platform::Picture picture = Load(dir.path() / "menu.png");
        ExpectDrawn(picture);
        if (run == 0) {
            first = picture.pixels;
        } else {
            EXPECT_TRUE(picture.pixels == first) << "the second run drew another picture";
        }
    }
    std::ofstream(script) << "frames 2\ntap NoSuchButton\nscreenshot "
                          << (dir.path() / "never.png").string() << "\n";
    const ProgramRun failed = Play(dir, {"--script", script.string()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.errors.find("line 2"), std::string::npos) << failed.errors;
    EXPECT_FALSE(fs::exists(dir.path() / "never.png"));
}

// On a dense screen the menu is the ordinary screen's at twice the pixels: the same layout,
// text and buttons, only sharper. Both ways to a dense screen: a drawable of two pixels a point
// (the stand-in for a system that magnifies points), and a display of 192 dots per inch that
// the window opens twice as large on (a virtual display of the test's own, which gives SDL its
// density only without RandR).
TEST_F(Screenshot, ADenseScreenShowsTheMenuAtTheOrdinarySizeInTwiceThePixels) {
    ScratchDir dir("screenshot_dense");
    const fs::path script = WriteMenuScript(dir);
    const auto menu = [&](std::vector<std::string> environment,
                          std::vector<std::string> args = {}) {
        fs::remove_all(dir.path() / "profile");
        args.insert(args.end(), {"--seed", "1", "--script", script.string()});
        const ProgramRun played = Play(dir, args, true, std::move(environment));
        EXPECT_EQ(played.status, 0) << played.output;
        return Load(dir.path() / "menu.png");
    };
    const platform::Picture ordinary = menu({});
    ExpectDrawn(ordinary);
    EXPECT_LT(HalvedDifference(ordinary, menu({"STUNT_PIXELS_PER_POINT=2"})), 5.0);

    if (!xvfb_) GTEST_SKIP() << "a display of the test's own is needed for its density";
    std::string error;
    display_ = VirtualDisplay::Start(*xvfb_, "2560x1440x24", error, 192);
    ASSERT_TRUE(display_) << error;
    EXPECT_LT(HalvedDifference(ordinary, menu({"SDL_VIDEO_X11_XRANDR=0"})), 5.0);
    // --size asks for exact pixels, also there.
    EXPECT_EQ(menu({"SDL_VIDEO_X11_XRANDR=0"}, {"--size", "1280x720"}).width, 1280u);
}

TEST_F(Screenshot, AWatchedRecordPlaysOnItsProfileAndAFailingLineEndsIt) {
    ScratchDir dir("screenshot_watch");
    const fs::path record = dir.path() / "run.script";
    std::ofstream(record)
        << "# stunt bot\nfps 60\nframes 1\ntap ConsentScreen/Agree\nframes 20\nquit\n";
    const ProgramRun watched = Play(dir, {"--watch", record.string()});
    ASSERT_EQ(watched.status, 0) << watched.errors;
    const ProgramRun profile =
        RunProgram(STUNT_PROGRAM, {"automate", "--data-dir", (dir.path() / "profile").string()},
                   "pref get UserConsent\n", dir);
    EXPECT_NE(profile.output.find("\"int\":1"), std::string::npos) << profile.output;

    std::ofstream(record) << "frames 2\ntap NoSuchButton\n";
    const ProgramRun failed = Play(dir, {"--watch", record.string()});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.errors.find("line 2"), std::string::npos) << failed.errors;
}

TEST_F(Screenshot, BadTimesAndLockedChoicesFailWithoutAPicture) {
    struct Case {
        std::vector<std::string> args;
        int status;
    };
    ScratchDir dir("screenshot_errors");
    const std::string file = (dir.path() / "never.png").string();
    for (const Case& c :
         {Case{{"--screenshot-at", "-1", file}, 2}, Case{{"--screenshot-at", "nan", file}, 2},
          Case{{"--env", "3"}, 2}, Case{{"--fps", "2"}, 2}, Case{{"--fps", "1001"}, 2},
          Case{{"--watch", "run.script", "--autopilot"}, 2},
          Case{{"--autopilot", "--env", "2", "--screenshot-at", "60", file}, 1}}) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(Play(dir, c.args, c.status == 1).status, c.status);
        EXPECT_FALSE(fs::exists(file));
    }
}

}  // namespace
}  // namespace stunt::desktop
