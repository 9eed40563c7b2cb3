/*
 * Keeps the local player's achievements and leaderboards in memory and mirrors them to a JSON
 * file. A report passes Accepts, changes one of the two maps and sets dirty_; EndFrame turns all
 * changes of a frame into one Save, and the destructor saves what came after the last one. The
 * outcome goes to the caller's Done through the main-thread queue, not by a direct call. The
 * constructor loads the file once, holding its ids to the same CheckId rules as reported ones. If
 * the file could not be read, reports still work, but nothing is written.
 */
#include "backends/local_social.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include <fmt/format.h>

#include "backends/data_file.h"

namespace stunt::backends {
namespace {

constexpr int kFormatVersion = 1;

// Ids come from settings and files: quote them for the log with odd bytes made visible.
std::string Quoted(std::string_view text) {
    // Cutting at 64 bytes can split a multi-byte character. The replace handler below puts a
    // substitute character there, where the default one would throw.
    std::string shown(text.substr(0, 64));
    return nlohmann::json(shown).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Uses the serializer as the test: by default dump throws on text that is not UTF-8. Ids become
// keys of the saved document, so such an id would otherwise cause that failure later, while
// saving.
bool ValidUtf8(std::string_view text) {
    try {
        (void)nlohmann::json(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

bool ReadInt64(const nlohmann::json& value, std::int64_t& out) {
    if (!value.is_number_integer()) return false;
    // A value above the signed maximum, such as 9223372036854775808, is held as unsigned and would
    // turn negative in the conversion. Negative numbers are not held as unsigned and skip this
    // test.
    if (value.is_number_unsigned() &&
        value.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max())) {
        return false;
    }
    out = value.get<std::int64_t>();
    return true;
}

}  // namespace

// An empty clock means the system clock; passing another one lets the caller decide the recorded
// times.
LocalSocial::LocalSocial(Settings settings, platform::MainThreadQueue& queue, platform::Log& log,
                         Clock clock)
    : settings_(std::move(settings)),
      queue_(queue),
      log_(log),
      clock_(clock ? std::move(clock) : Clock(std::chrono::system_clock::now)) {
    settings_.file_name = PlainFileName(settings_.file_name, Settings{}.file_name, "Social", log_);
    // At least the newest score is kept. Like the file name, the limit has to be settled before
    // Load, which trims by it.
    if (settings_.max_scores_kept == 0) settings_.max_scores_kept = 1;
    Load();
    signed_in_ = settings_.sign_in_at_start;
    log_.Info(signed_in_ ? "Social: signed in as the local player" : "Social: not signed in");
}

LocalSocial::~LocalSocial() {
    // An exception leaving a destructor ends the program: the changes are lost, with a log line.
    try {
        if (dirty_) Save();
    } catch (const std::exception&) {
        log_.Error("Social: the last changes could not be saved at shutdown");
    }
}

// Returns an empty string for a usable id, or else the reason as the end of a log sentence. The
// length limit counts bytes, not characters.
std::string LocalSocial::CheckId(std::string_view id) const {
    if (id.empty()) return "it is empty";
    if (id.size() > settings_.max_id_length) {
        return fmt::format("it is longer than {} bytes", settings_.max_id_length);
    }
    // The cast matters where char is signed: the bytes of non-ASCII letters would be negative
    // there and count as control characters.
    if (std::any_of(id.begin(), id.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        return "it holds control characters";
    }
    if (!ValidUtf8(id)) return "it is not UTF-8";
    return "";
}

// The id is checked first, so a malformed one is logged as an error even when signed out. Being
// signed out or refused is an ordinary outcome and logged as information only.
bool LocalSocial::Accepts(std::string_view what, std::string_view id) {
    if (auto problem = CheckId(id); !problem.empty()) {
        log_.Error(fmt::format("Social: {} for {} rejected: {}", what, Quoted(id), problem));
        return false;
    }
    if (!signed_in_) {
        log_.Info(fmt::format("Social: {} for {} failed: not signed in", what, Quoted(id)));
        return false;
    }
    if (refuse_) {
        log_.Info(fmt::format("Social: {} for {} refused", what, Quoted(id)));
        return false;
    }
    return true;
}

void LocalSocial::Answer(Done done, bool success) {
    // Callers may pass an empty Done if they don't want the outcome.
    if (!done) return;
    // The task carries only the answer: the service may be gone by the time it runs.
    queue_.Post([done = std::move(done), success] { done(success); });
}

void LocalSocial::ReportProgress(std::string_view achievement_id, double percent, Done done) {
    // Has to come before the clamp, which would let NaN through; NaN would then compare false
    // below and the report would count as a success.
    if (std::isnan(percent)) {
        log_.Error(
            fmt::format("Social: progress for {} rejected: not a number", Quoted(achievement_id)));
        Answer(std::move(done), false);
        return;
    }
    if (!Accepts("progress", achievement_id)) {
        Answer(std::move(done), false);
        return;
    }
    percent = std::clamp(percent, 0.0, 100.0);
    auto it = achievements_.find(achievement_id);
    if (it == achievements_.end()) {
        it = achievements_.emplace(std::string(achievement_id), Achievement{}).first;
        // Set here because a first report of 0 percent may raise nothing below, yet the new entry
        // still has to be saved.
        dirty_ = true;
    }
    Achievement& achievement = it->second;
    // Progress never goes back; a lower report is accepted and changes nothing.
    if (percent > achievement.percent) {
        achievement.percent = percent;
        dirty_ = true;
    }
    // The test for unlocked keeps the first unlock time when 100 is reported again. Load marks
    // every achievement at 100 as unlocked, so this runs only after a rise just above, which has
    // already set dirty_.
    if (achievement.percent >= 100.0 && !achievement.unlocked) {
        achievement.unlocked = true;
        achievement.unlocked_at = clock_();
        log_.Info(fmt::format("Social: achievement {} unlocked", Quoted(achievement_id)));
    }
    Answer(std::move(done), true);
}

void LocalSocial::ReportScore(std::int64_t score, std::string_view leaderboard_id, Done done) {
    if (!Accepts("score", leaderboard_id)) {
        Answer(std::move(done), false);
        return;
    }
    auto [it, added] = leaderboards_.try_emplace(std::string(leaderboard_id));
    Leaderboard& board = it->second;
    // The first score is the best one whatever its value, so a board that opens with -20 has -20
    // as its best.
    if (added || score > board.best) board.best = score;
    board.scores.push_back(ScoreEntry{score, clock_()});
    // Drops the oldest scores from the front. With a limit of 3 and four scores, end - 3 is the
    // second one, so just the first goes. The best score is kept in its own field and survives
    // this.
    if (board.scores.size() > settings_.max_scores_kept) {
        board.scores.erase(
            board.scores.begin(),
            board.scores.end() - static_cast<std::ptrdiff_t>(settings_.max_scores_kept));
    }
    dirty_ = true;
    Answer(std::move(done), true);
}

// Only records which screen is wanted. When signed out, the value from before stays.
void LocalSocial::ShowLeaderboardUI() {
    if (!signed_in_) {
        log_.Info("Social: not signed in; the leaderboard screen is not shown");
        return;
    }
    screen_ = Screen::Leaderboard;
}

void LocalSocial::ShowAchievementsUI() {
    if (!signed_in_) {
        log_.Info("Social: not signed in; the achievements screen is not shown");
        return;
    }
    screen_ = Screen::Achievements;
}

void LocalSocial::EndFrame() {
    // Comes before the writer's EndFrame, so the writer already has this frame's document when it
    // runs.
    if (dirty_) Save();
    writer_.EndFrame();
}

// Returns a copy, which does not follow later reports. The unlock time has a meaning only where
// unlocked is true.
std::vector<LocalSocial::AchievementEntry> LocalSocial::Achievements() const {
    std::vector<AchievementEntry> entries;
    for (const auto& [id, a] : achievements_) {
        entries.push_back({id, a.percent, a.unlocked, a.unlocked_at});
    }
    return entries;
}

std::vector<LocalSocial::LeaderboardEntry> LocalSocial::Leaderboards() const {
    std::vector<LeaderboardEntry> entries;
    for (const auto& [id, board] : leaderboards_)
        entries.push_back({id, board.best, board.scores});
    return entries;
}

void LocalSocial::Load() {
    auto take = [&](const nlohmann::json& doc) -> std::string {
        if (!doc.is_object()) return "not an object";
        auto achievements = doc.find("achievements");
        auto leaderboards = doc.find("leaderboards");
        if (achievements == doc.end() || !achievements->is_object()) return "no achievements";
        if (leaderboards == doc.end() || !leaderboards->is_object()) return "no leaderboards";

        // Both maps are built aside and moved into place after the last check, so a damaged
        // leaderboard does not leave the achievements loaded alone.
        decltype(achievements_) loaded_achievements;
        for (const auto& [id, item] : achievements->items()) {
            if (auto problem = CheckId(id); !problem.empty()) {
                return fmt::format("achievement id {}: {}", Quoted(id), problem);
            }
            Achievement a;
            // Looking up a key in a json value that is not an object just gives end(), so these
            // lines may stand before the is_object test.
            auto percent = item.find("percent");
            auto unlocked = item.find("unlocked");
            if (!item.is_object() || percent == item.end() || !percent->is_number() ||
                unlocked == item.end() || !unlocked->is_boolean()) {
                return fmt::format("achievement {} is incomplete", Quoted(id));
            }
            a.percent = percent->get<double>();
            // Written as a negated range so that NaN, for which each comparison is false, is
            // refused too.
            if (!(a.percent >= 0.0 && a.percent <= 100.0)) {
                return fmt::format("achievement {} has progress out of range", Quoted(id));
            }
            // Makes the two fields agree: 100 percent means unlocked, and unlocked means 100
            // percent. An entry at 40 that says unlocked becomes 100, and one at 100 that says
            // locked becomes unlocked. Either way an unlock time is required.
            a.unlocked = unlocked->get<bool>() || a.percent >= 100.0;
            if (a.unlocked) {
                a.percent = 100.0;
                auto at = item.find("unlocked_at_ms");
                if (at == item.end() || !FromUnixMillis(*at, a.unlocked_at)) {
                    return fmt::format("achievement {} has no unlock time", Quoted(id));
                }
            }
            loaded_achievements.emplace(id, a);
        }

        decltype(leaderboards_) loaded_leaderboards;
        for (const auto& [id, item] : leaderboards->items()) {
            if (auto problem = CheckId(id); !problem.empty()) {
                return fmt::format("leaderboard id {}: {}", Quoted(id), problem);
            }
            Leaderboard board;
            // For an item that is not an object, both iterators become end(), and the test below
            // then reports it as incomplete.
            auto best = item.is_object() ? item.find("best") : item.end();
            auto scores = item.is_object() ? item.find("scores") : item.end();
            if (best == item.end() || !ReadInt64(*best, board.best) || scores == item.end() ||
                !scores->is_array()) {
                return fmt::format("leaderboard {} is incomplete", Quoted(id));
            }
            for (const auto& entry : *scores) {
                ScoreEntry score;
                // The keys are tested first because operator[] on a const json object has
                // undefined behaviour for a missing key.
                if (!entry.is_object() || !entry.contains("score") || !entry.contains("time_ms") ||
                    !ReadInt64(entry["score"], score.score) ||
                    !FromUnixMillis(entry["time_ms"], score.time)) {
                    return fmt::format("leaderboard {} has a damaged score", Quoted(id));
                }
                board.scores.push_back(score);
            }
            // The limit may be lower now than when the file was written. The newest scores stand
            // at the end and stay.
            if (board.scores.size() > settings_.max_scores_kept) {
                board.scores.erase(
                    board.scores.begin(),
                    board.scores.end() - static_cast<std::ptrdiff_t>(settings_.max_scores_kept));
            }
            loaded_leaderboards.emplace(id, std::move(board));
        }
        achievements_ = std::move(loaded_achievements);
        leaderboards_ = std::move(loaded_leaderboards);
        return "";
    };
    may_write_ = LoadJsonDataFile(FilePath(), "Social", log_, take) != DataFileState::Unreadable;
    if (!may_write_) log_.Error("Social: progress of this run will not be kept");
}

void LocalSocial::Save() {
    if (!may_write_) {
        // Cleared although nothing was written, or EndFrame would call Save again every frame.
        dirty_ = false;
        return;
    }
    // Made an object explicitly, as the leaderboards are below: a default json value is null,
    // which Load refuses when there are no entries.
    nlohmann::json achievements = nlohmann::json::object();
    for (const auto& [id, a] : achievements_) {
        nlohmann::json item = {{"percent", a.percent}, {"unlocked", a.unlocked}};
        // Written only for an unlocked achievement, the one case in which Load asks for it.
        if (a.unlocked) item["unlocked_at_ms"] = ToUnixMillis(a.unlocked_at);
        achievements[id] = std::move(item);
    }
    nlohmann::json leaderboards = nlohmann::json::object();
    for (const auto& [id, board] : leaderboards_) {
        nlohmann::json scores = nlohmann::json::array();
        for (const auto& s : board.scores) {
            scores.push_back({{"score", s.score}, {"time_ms", ToUnixMillis(s.time)}});
        }
        leaderboards[id] = {{"best", board.best}, {"scores", std::move(scores)}};
    }
    nlohmann::json doc = {{"version", kFormatVersion},
                          {"achievements", std::move(achievements)},
                          {"leaderboards", std::move(leaderboards)}};
    writer_.Write(FilePath(), JsonDataFileText(doc));
    // Cleared last, so if building the text throws, the changes still count as unsaved.
    dirty_ = false;
}

}  // namespace stunt::backends
