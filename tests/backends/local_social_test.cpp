/*
 * Checks achievements, scores and screens that are kept on the local disk, driving the service the
 * way a game would. A test builds a service with Make, reports to it and calls Frame, which ends
 * the service's frame, waits for social.json and lets the queue deliver the answers that Collect
 * gathers. Entries and boards can be read right after a report, whereas the answers and the file
 * need a Frame. Persistence is checked by making a second service over the same folder. The
 * fixture holds the clock, log, queue and settings that these services share.
 */
#include "backends/local_social.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace stunt::backends {
namespace {

using std::chrono::milliseconds;
using TimePoint = std::chrono::system_clock::time_point;
using Screen = LocalSocial::Screen;

// Binary mode keeps the bytes as they are on disk, so the result can be compared with what a test
// wrote.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct LocalSocialTest : ::testing::Test {
    LocalSocialTest() {
        log.SetSink({});
        settings.data_directory = dir.path();
    }
    // The clock lambda reads `now` when it is called, so a test can move time under a service that
    // already exists. Tests change `settings` before they call this.
    std::unique_ptr<LocalSocial> Make() {
        return std::make_unique<LocalSocial>(settings, queue, log, [this] { return now; });
    }
    // The engine's end of frame: services first, then the queue hands over what they posted.
    // The test then waits for the file, to read it.
    void Frame(LocalSocial& social) {
        social.EndFrame();
        social.WaitForWrites();
        queue.EndFrame();
        queue.RunReady();
    }
    // The callback appends to the fixture, so a test can check how many answers came and in which
    // order, as well as their values.
    LocalSocial::Done Collect() {
        return [this](bool success) { answers.push_back(success); };
    }
    // Returns a copy of the entry, or nullopt for an unknown id. The copy matters in Find(*Make(),
    // id), where the service is destroyed at the end of the statement.
    std::optional<LocalSocial::AchievementEntry> Find(const LocalSocial& social,
                                                      const std::string& id) {
        for (const auto& entry : social.Achievements()) {
            if (entry.id == id) return entry;
        }
        return std::nullopt;
    }

    stunt::testing::ScratchDir dir;
    platform::MainThreadQueue queue;
    platform::Log log;
    // A fixed start in whole milliseconds that moves only when a test moves it, so times read back
    // from the file can be compared for equality.
    TimePoint now = TimePoint(milliseconds(1'700'000'000'000));
    LocalSocial::Settings settings;
    std::vector<bool> answers;
};

TEST_F(LocalSocialTest, AnswersComeOnALaterFrameNeverInsideTheReport) {
    auto social = Make();
    ASSERT_TRUE(social->SignedIn());
    social->ReportProgress("cash", 100.0, Collect());
    social->ReportScore(1000, "board", Collect());
    EXPECT_TRUE(answers.empty());
    // Running the queue before the frame has ended must deliver nothing; the answers need the
    // EndFrame calls made in Frame.
    queue.RunReady();
    EXPECT_TRUE(answers.empty());
    Frame(*social);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
}

TEST_F(LocalSocialTest, FailedReportsAnswerFalseAndChangeNothing) {
    struct Case {
        const char* what;
        bool refuse;
        bool signed_in;
        std::string id;
    };
    // Each row has one thing wrong, so a failure points to its cause. An id of 129 bytes is one
    // over the limit, and the byte 0xFF cannot occur in UTF-8.
    const std::vector<Case> cases = {
        {"refused", true, true, "cash"},
        {"signed out", false, false, "cash"},
        {"empty id", false, true, ""},
        {"id too long", false, true, std::string(129, 'a')},
        {"control character", false, true, "a\nb"},
        {"not UTF-8", false, true, "bad\xFF"},
    };
    for (const auto& c : cases) {
        auto social = Make();
        social->SetRefuse(c.refuse);
        social->SetSignedIn(c.signed_in);
        answers.clear();
        social->ReportProgress(c.id, 100.0, Collect());
        social->ReportScore(10, c.id, Collect());
        Frame(*social);
        // A failed report is still answered, with false, so its caller is not left waiting.
        EXPECT_EQ(answers, (std::vector<bool>{false, false})) << c.what;
        EXPECT_TRUE(social->Achievements().empty()) << c.what;
        EXPECT_TRUE(social->Leaderboards().empty()) << c.what;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "social.json"));

    auto social = Make();
    social->ReportProgress(std::string(128, 'a'), 10.0, Collect());  // the longest id allowed
    // Drops the two answers left from the last round. The new report has not been answered yet, as
    // that waits for the Frame below.
    answers.clear();
    Frame(*social);
    EXPECT_EQ(answers, (std::vector<bool>{true}));
}

TEST_F(LocalSocialTest, ProgressNeverGoesBackAndAHundredPercentUnlocksOnce) {
    auto social = Make();
    social->ReportProgress("ach", 40.0, Collect());
    social->ReportProgress("ach", 20.0, Collect());
    EXPECT_EQ(Find(*social, "ach").value().percent, 40.0);
    EXPECT_FALSE(Find(*social, "ach").value().unlocked);

    // The report of 150 is capped at 100 and unlocks the achievement at this moment. The reports
    // of 10 and 100 an hour later must change neither the percentage nor the unlock time.
    const TimePoint unlocked_at = now;
    social->ReportProgress("ach", 150.0, Collect());
    now += std::chrono::hours(1);
    social->ReportProgress("ach", 10.0, Collect());
    social->ReportProgress("ach", 100.0, Collect());
    auto entry = Find(*social, "ach").value();
    EXPECT_EQ(entry.percent, 100.0);
    EXPECT_TRUE(entry.unlocked);
    EXPECT_EQ(entry.unlocked_at, unlocked_at);
    Frame(*social);
    EXPECT_EQ(answers, std::vector<bool>(5, true)) << "a lower report is accepted, not refused";
}

TEST_F(LocalSocialTest, KeepsTheBestScoreAndABoundedListOfSubmissions) {
    settings.max_scores_kept = 3;
    auto social = Make();
    // Five scores with room for three leave 7, 3 and 2, oldest first. The best score, 100, has
    // dropped out of that list, so it has to be kept apart from it.
    for (std::int64_t score : {-5, 100, 7, 3, 2})
        social->ReportScore(score, "board", Collect());
    auto boards = social->Leaderboards();
    ASSERT_EQ(boards.size(), 1u);
    EXPECT_EQ(boards[0].best, 100);
    ASSERT_EQ(boards[0].scores.size(), 3u);
    EXPECT_EQ(boards[0].scores[0].score, 7);
    EXPECT_EQ(boards[0].scores[2].score, 2);

    // A best that started at 0 would hide a first score below zero.
    social->ReportScore(-9, "negative", Collect());
    ASSERT_EQ(social->Leaderboards().size(), 2u);
    EXPECT_EQ(social->Leaderboards()[1].best, -9) << "the first score is the best so far";
}

TEST_F(LocalSocialTest, StateSurvivesIntoTheNextRun) {
    // The quote and the backslash need escaping in JSON, and the last character takes two bytes in
    // UTF-8.
    const std::string odd_id = "quote\" back\\slash caf\xC3\xA9";
    {
        auto social = Make();
        social->ReportProgress(odd_id, 100.0, Collect());
        social->ReportProgress("half", 50.0, Collect());
        social->ReportScore(1000, "board", Collect());
        // The int64 extremes must come back exactly. A detour through a double would round
        // INT64_MAX up to 2^63.
        social->ReportScore(INT64_MAX, "board", Collect());
        Frame(*social);
        social->ReportScore(INT64_MIN, "low", Collect());  // saved when the service closes
    }
    // Once the service has closed, no temporary file may remain beside the saved one.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "social.json.tmp"));

    auto social = Make();
    auto odd = Find(*social, odd_id);
    ASSERT_TRUE(odd);
    EXPECT_TRUE(odd->unlocked);
    EXPECT_EQ(odd->unlocked_at, now);
    EXPECT_EQ(Find(*social, "half").value().percent, 50.0);
    auto boards = social->Leaderboards();
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].best, INT64_MAX);
    ASSERT_EQ(boards[0].scores.size(), 2u);
    EXPECT_EQ(boards[0].scores[0].score, 1000);
    EXPECT_EQ(boards[0].scores[0].time, now);
    EXPECT_EQ(boards[1].best, INT64_MIN);

    social->ReportProgress("half", 30.0, Collect());
    EXPECT_EQ(Find(*social, "half").value().percent, 50.0)
        << "progress never goes back across runs";
}

TEST_F(LocalSocialTest, ADamagedFileIsSetAsideAndPlayGoesOnEmpty) {
    // Beyond broken JSON, these parse but break a rule of the layout: a missing section, a
    // percentage over 100, an unlock without its time, a best of 2^64 - 1 that does not fit int64,
    // a score without its time, a fractional best.
    const std::vector<std::string> damaged = {
        "",
        "{\"achievements\": {",
        "[]",
        R"({"achievements": {}})",
        R"({"achievements": {"a": {"percent": 500, "unlocked": false}}, "leaderboards": {}})",
        R"({"achievements": {"a": {"percent": 100, "unlocked": true}}, "leaderboards": {}})",
        R"({"achievements": {"": {"percent": 1, "unlocked": false}}, "leaderboards": {}})",
        R"({"achievements": {}, "leaderboards": {"b": {"best": 18446744073709551615, "scores": []}}})",
        R"({"achievements": {}, "leaderboards": {"b": {"best": 1, "scores": [{"score": 1}]}}})",
        R"({"achievements": {}, "leaderboards": {"b": {"best": 1.5, "scores": []}}})",
    };
    const auto file = dir.path() / "social.json";
    for (const auto& contents : damaged) {
        // Clears the file set aside in the previous round, so the comparison below sees this
        // round's bytes.
        std::filesystem::remove(dir.path() / "social.json.damaged");
        std::ofstream(file, std::ios::binary) << contents;
        log.Clear();
        auto social = Make();
        EXPECT_TRUE(social->Achievements().empty()) << contents;
        EXPECT_EQ(ReadFile(dir.path() / "social.json.damaged"), contents);
        EXPECT_EQ(log.Lines().front().level, platform::LogLevel::Error) << contents;

        // Saving has to work again after the damaged file was moved. The second service, opened
        // while the first still lives, reads the value from the new file.
        social->ReportProgress("fresh", 10.0, Collect());
        Frame(*social);
        EXPECT_EQ(Find(*Make(), "fresh").value().percent, 10.0) << contents;
    }
}

TEST_F(LocalSocialTest, AFailedSaveIsRetriedOnALaterFrame) {
    // A regular file stands where the data folder should be, so saving fails until it is removed.
    auto blocked = dir.path() / "blocked";
    std::ofstream(blocked) << "x";
    settings.data_directory = blocked;
    auto social = Make();
    social->ReportProgress("ach", 60.0, Collect());
    Frame(*social);
    Frame(*social);
    EXPECT_EQ(log.Lines().back().level, platform::LogLevel::Error);

    std::filesystem::remove(blocked);
    // Nothing new is reported before this frame, so the 60 percent must have stayed pending
    // through the failed saves.
    Frame(*social);
    EXPECT_TRUE(log.Contains("Social: saved again"));
    EXPECT_EQ(Find(*Make(), "ach").value().percent, 60.0);
}

TEST_F(LocalSocialTest, ScreensAreStateForAFrontEnd) {
    auto social = Make();
    EXPECT_EQ(social->ScreenShown(), Screen::None);
    social->ShowLeaderboardUI();
    EXPECT_EQ(social->ScreenShown(), Screen::Leaderboard);
    social->ShowAchievementsUI();
    EXPECT_EQ(social->ScreenShown(), Screen::Achievements);
    social->CloseScreen();
    EXPECT_EQ(social->ScreenShown(), Screen::None);

    // Without a signed-in player a request to show a screen leaves the state at None.
    settings.sign_in_at_start = false;
    auto signed_out = Make();
    signed_out->ShowLeaderboardUI();
    EXPECT_EQ(signed_out->ScreenShown(), Screen::None);
}

}  // namespace
}  // namespace stunt::backends
