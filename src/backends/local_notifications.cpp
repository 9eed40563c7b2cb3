/*
 * Keeps the scheduled notifications in memory and mirrors them to a JSON file. Load fills the list
 * and the next id once, in the constructor; Schedule and MarkShown then change the list and call
 * Save, which hands the whole document to the FileWriter. Due only reads: an entry stays on the
 * list, and is returned again, until MarkShown is called with its id. If the existing file could
 * not be read, Save does nothing and the list lasts for this run only.
 */
#include "backends/local_notifications.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include <fmt/format.h>

#include "backends/data_file.h"

namespace stunt::backends {
namespace {

constexpr int kFormatVersion = 1;

// Colours are kept as fractions from 0 to 1; NaN has no sensible place to go.
bool ClampColour(platform::NotificationColour& c) {
    for (float* v : {&c.r, &c.g, &c.b, &c.a}) {
        // Tested first because clamp returns NaN unchanged. Infinities need no test: they become 0
        // or 1.
        if (std::isnan(*v)) return false;
        *v = std::clamp(*v, 0.0f, 1.0f);
    }
    return true;
}

// The keys have to match those in FromJson, which refuses an entry that lacks one of them.
nlohmann::json ToJson(const platform::ScheduledNotification& entry) {
    const auto& n = entry.notification;
    return {{"id", entry.id},
            {"title", n.title},
            {"text", n.text},
            {"small_icon", n.small_icon},
            {"large_icon", n.large_icon},
            {"colour", {n.colour.r, n.colour.g, n.colour.b, n.colour.a}},
            {"fire_time_ms", ToUnixMillis(n.fire_time)}};
}

bool ReadString(const nlohmann::json& object, const char* key, std::string& out) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return false;
    out = it->get<std::string>();
    return true;
}

// Returns "" or what is wrong with the entry.
std::string FromJson(const nlohmann::json& item, platform::ScheduledNotification& entry) {
    if (!item.is_object()) return "an entry is not an object";
    auto id = item.find("id");
    // The parser stores whole numbers from 0 up as unsigned, so -3 and 1.0 are both refused here.
    // 0 is no valid id because Schedule returns it for a failure.
    if (id == item.end() || !id->is_number_unsigned() || id->get<std::uint64_t>() == 0) {
        return "an entry has no valid id";
    }
    entry.id = id->get<std::uint64_t>();
    auto& n = entry.notification;
    if (!ReadString(item, "title", n.title) || !ReadString(item, "text", n.text) ||
        !ReadString(item, "small_icon", n.small_icon) ||
        !ReadString(item, "large_icon", n.large_icon)) {
        return fmt::format("entry {} lacks a text field", entry.id);
    }
    // Checked as doubles first: a huge number would not convert to float safely.
    auto colour = item.find("colour");
    // Schedule clamps before anything is saved, so a value such as 1.5 did not come from Save and
    // is refused, not clamped.
    auto unit = [](const nlohmann::json& v) {
        return v.is_number() && v.get<double>() >= 0.0 && v.get<double>() <= 1.0;
    };
    if (colour == item.end() || !colour->is_array() || colour->size() != 4 ||
        !std::all_of(colour->begin(), colour->end(), unit)) {
        return fmt::format("entry {} has no valid colour", entry.id);
    }
    n.colour = {(*colour)[0].get<float>(), (*colour)[1].get<float>(), (*colour)[2].get<float>(),
                (*colour)[3].get<float>()};
    auto fire = item.find("fire_time_ms");
    if (fire == item.end() || !FromUnixMillis(*fire, n.fire_time)) {
        return fmt::format("entry {} has no valid fire time", entry.id);
    }
    return "";
}

}  // namespace

LocalNotifications::LocalNotifications(Settings settings, platform::Log& log)
    : settings_(std::move(settings)), log_(log) {
    // Has to be settled before Load, which builds the path from it.
    settings_.file_name =
        PlainFileName(settings_.file_name, Settings{}.file_name, "Notifications", log_);
    Load();
}

void LocalNotifications::Load() {
    auto state =
        LoadJsonDataFile(FilePath(), "Notifications", log_, [&](const nlohmann::json& doc) {
            if (!doc.is_object()) return std::string("not an object");
            auto list = doc.find("scheduled");
            if (list == doc.end() || !list->is_array())
                return std::string("no list of notifications");
            // Everything is read into locals and moved to the members at the very end, so a bad
            // entry halfway through leaves the members as they were. One bad entry refuses the
            // whole file.
            std::vector<platform::ScheduledNotification> loaded;
            std::uint64_t highest = 0;
            for (const auto& item : *list) {
                platform::ScheduledNotification entry;
                if (auto problem = FromJson(item, entry); !problem.empty()) return problem;
                bool taken = std::any_of(loaded.begin(), loaded.end(),
                                         [&](const auto& other) { return other.id == entry.id; });
                // MarkShown removes the first entry with a matching id, so two entries sharing one
                // could not be told apart.
                if (taken) return fmt::format("id {} is used twice", entry.id);
                highest = std::max(highest, entry.id);
                loaded.push_back(std::move(entry));
            }
            // Adding 1 to this id would wrap round to 0, the failure value.
            if (highest == std::numeric_limits<std::uint64_t>::max())
                return std::string("ids used up");
            std::uint64_t next = highest + 1;
            if (auto stored = doc.find("next_id");
                stored != doc.end() && stored->is_number_unsigned()) {
                // Keeps ids from being given twice. If 1 to 5 were handed out and 4 and 5 have
                // been shown, the highest left is 3 and would give 4 again; the stored 6 wins. A
                // stored value that is too low loses to highest + 1, and a missing one is
                // tolerated.
                next = std::max(next, stored->get<std::uint64_t>());
            }
            scheduled_ = std::move(loaded);
            next_id_ = next;
            return std::string();
        });
    may_write_ = state != DataFileState::Unreadable;
    if (!may_write_) log_.Error("Notifications: new notifications will not be kept after this run");
}

// Returns the new id, or 0 if the notification is refused; a refusal uses up no id and saves
// nothing.
std::uint64_t LocalNotifications::Schedule(platform::LocalNotification notification) {
    if (!ClampColour(notification.colour)) {
        log_.Error(fmt::format("Notifications: \"{}\" not scheduled: its colour is not a number",
                               notification.title));
        return 0;
    }
    if (!platform::InDateRange(notification.fire_time)) {
        log_.Error(fmt::format(
            "Notifications: \"{}\" not scheduled: its time is outside the years {} to {}",
            notification.title, platform::kFirstYear, platform::kLastYear));
        return 0;
    }
    // The largest id is never handed out: the increment below would wrap to 0 after it, and Load
    // refuses a file that contains it.
    if (next_id_ == std::numeric_limits<std::uint64_t>::max()) {
        log_.Error("Notifications: no ids left; not scheduled");
        return 0;
    }
    std::uint64_t id = next_id_++;
    scheduled_.push_back({id, std::move(notification)});
    Save();
    return id;
}

// Returns copies, so the caller can call MarkShown while going through the result. An entry due
// exactly now is included.
std::vector<platform::ScheduledNotification> LocalNotifications::Due(platform::WallTime now) const {
    std::vector<platform::ScheduledNotification> due;
    for (const auto& entry : scheduled_) {
        if (entry.notification.fire_time <= now) due.push_back(entry);
    }
    // The stable sort leaves entries with the same time in the order they were scheduled.
    std::stable_sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
        return a.notification.fire_time < b.notification.fire_time;
    });
    return due;
}

bool LocalNotifications::MarkShown(std::uint64_t id) {
    auto it = std::find_if(scheduled_.begin(), scheduled_.end(),
                           [&](const auto& entry) { return entry.id == id; });
    // An unknown id, or one already marked, changes nothing and causes no write.
    if (it == scheduled_.end()) return false;
    scheduled_.erase(it);
    Save();
    return true;
}

void LocalNotifications::EndFrame() {
    writer_.EndFrame();
}

void LocalNotifications::Save() {
    if (!may_write_) return;
    // Made an array explicitly: a default json value is null, and with nothing scheduled the file
    // would then be refused by Load.
    nlohmann::json list = nlohmann::json::array();
    for (const auto& entry : scheduled_)
        list.push_back(ToJson(entry));
    // The next id is stored as well, since the list alone does not show the ids of entries already
    // removed.
    nlohmann::json doc = {{"version", kFormatVersion}, {"next_id", next_id_}, {"scheduled", list}};
    writer_.Write(FilePath(), JsonDataFileText(doc));
}

}  // namespace stunt::backends
