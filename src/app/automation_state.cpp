// The automation commands that read and change saved and process-wide state: preferences,
// static values, and what the game sent to the log, analytics and the address opener.
#include <cstdint>
#include <limits>

#include "app/analytics_tap.h"
#include "app/automation.h"
#include "app/automation_reply.h"
#include "app/static_values.h"
#include "platform/scene/engine.h"
#include "platform/services/file_system.h"

namespace stunt::app {
namespace {

using nlohmann::json;
using reply::Fail;
using reply::Ok;

}  // namespace

// Keys may contain spaces, so each verb takes the key as a run of words, not as a single one. A
// verb with too few words falls through to the usage text.
Automation::Reply Automation::Pref(const CommandArgs& args) {
    const std::size_t n = args.size();
    auto& store = engine_.preferences();
    std::string_view verb = args.word(1);
    if (verb == "get" && n >= 3) {
        std::string_view key = args.Rest(2);
        Reply reply = Ok();
        // The stored type is not reported: the value is read both as int and as float, and
        // "exists" tells a missing key from a stored value.
        reply["key"] = key;
        reply["exists"] = store.HasKey(key);
        reply["int"] = store.GetInt(key);
        reply["float"] = reply::Num(store.GetFloat(key));
        return reply;
    }
    if (verb == "set" && n >= 5) {
        // Type and value are the last two words and the key is all between. "pref set Best Time
        // int 5" has 6 words: the key is words 2 and 3, the type word 4, the value word 5.
        std::string_view key = args.Span(2, n - 2);
        std::string_view type = args.word(n - 2);
        std::string_view text = args.word(n - 1);
        Reply reply = Ok();
        reply["key"] = key;
        if (type == "int") {
            // With these bounds the cast below can't lose anything.
            auto value = ParseInteger(text, std::numeric_limits<std::int32_t>::min(),
                                      std::numeric_limits<std::int32_t>::max());
            if (!value) return Fail("pref set: VALUE must be a 32-bit integer");
            store.SetInt(key, static_cast<std::int32_t>(*value));
            reply["int"] = *value;
            return reply;
        }
        if (type == "float") {
            // Limits the double to what a float can hold, so the narrowing can't overflow.
            const double max = std::numeric_limits<float>::max();
            auto value = ParseNumber(text, -max, max);
            if (!value) return Fail("pref set: VALUE must be a finite float");
            store.SetFloat(key, static_cast<float>(*value));
            // Shows the value after narrowing, as it was handed to the store: 16777217 answers
            // 16777216, the nearest float.
            reply["float"] = reply::Num(static_cast<float>(*value));
            return reply;
        }
        return Fail("pref set: expected int or float, got " + Shown(type));
    }
    if (verb == "delete" && n >= 3) {
        // Whether the key existed is not checked, so deleting a missing one also answers ok.
        std::string_view key = args.Rest(2);
        store.DeleteKey(key);
        Reply reply = Ok();
        reply["key"] = key;
        return reply;
    }
    if (verb == "sync" && n == 2) {
        // For a tool that reads the profile's files while the game runs on: the store's and the
        // data folder's (the ghost runs).
        store.Flush();
        store.WaitForWrites();
        // The file system is optional; without it only the store's writes are waited for.
        if (auto* files = engine_.Get<platform::FileSystem>()) files->WaitForWrites();
        Reply reply = Ok();
        reply["synced"] = true;
        return reply;
    }
    return Fail("usage: pref get KEY | pref set KEY int|float VALUE | pref delete KEY | pref sync");
}

// "list" is tested before the form with a name, so a value of that name could not be read by
// itself. "set" needs at least four words.
Automation::Reply Automation::Static(const CommandArgs& args) {
    const std::size_t n = args.size();
    if (n == 2 && args.word(1) == "list") {
        Reply values = json::object();
        for (const StaticValues::Entry& entry : StaticValues::All())
            values[std::string(entry.name)] = entry.get();
        Reply reply = Ok();
        reply["values"] = std::move(values);
        return reply;
    }
    if (n == 2) {
        const StaticValues::Entry* entry = StaticValues::Find(args.word(1));
        if (!entry) return Fail("static: unknown value " + Shown(args.word(1)));
        Reply reply = Ok();
        reply["name"] = entry->name;
        reply["value"] = entry->get();
        return reply;
    }
    if (n >= 4 && args.word(1) == "set") {
        const StaticValues::Entry* entry = StaticValues::Find(args.word(2));
        if (!entry) return Fail("static set: unknown value " + Shown(args.word(2)));
        // Takes the rest of the line, so a value may hold spaces. The setter returns its complaint
        // as text, and an empty text means success.
        std::string error = entry->set(args.Rest(3));
        if (!error.empty()) return Fail("static set " + std::string(entry->name) + ": " + error);
        Reply reply = Ok();
        reply["name"] = entry->name;
        // Read back through the getter, so the answer shows the value as it now stands, not the
        // words typed.
        reply["value"] = entry->get();
        return reply;
    }
    return Fail("usage: static NAME | static set NAME VALUE | static list");
}

// A service of another class is an error and not an empty list, so a script can tell "nothing
// sent" from "not recorded".
Automation::Reply Automation::Events(const CommandArgs& args) {
    if (args.size() != 1) return Fail("usage: events");
    std::vector<std::string> events;
    if (auto* tap = dynamic_cast<AnalyticsTap*>(engine_.analytics())) {
        events = tap->TakeEvents();
    } else {
        return Fail("events: the analytics service keeps no events");
    }
    Reply reply = Ok();
    reply["events"] = std::move(events);
    return reply;
}

Automation::Reply Automation::Log(const CommandArgs& args) {
    if (args.size() != 1) return Fail("usage: log");
    // An array from the start, so that no lines answer [] and not null.
    Reply lines = json::array();
    for (const platform::LogLine& line : engine_.log().TakeLines()) {
        // Any level other than Error is reported as "info".
        lines.push_back({{"level", line.level == platform::LogLevel::Error ? "error" : "info"},
                         {"text", line.text}});
    }
    Reply reply = Ok();
    reply["lines"] = std::move(lines);
    return reply;
}

Automation::Reply Automation::Opened(const CommandArgs& args) {
    if (args.size() != 1) return Fail("usage: opened");
    // The cast is made on the address, because a failed cast of a pointer gives null while one of
    // a reference throws.
    auto* opener = dynamic_cast<platform::RecordingUrlOpener*>(&engine_.urlOpener());
    if (!opener) return Fail("opened: the address opener keeps no addresses");
    Reply reply = Ok();
    reply["urls"] = opener->Take();
    return reply;
}

}  // namespace stunt::app
