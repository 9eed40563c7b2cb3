/*
 * Reads a level's JSON file into a Level, together with a list of what is wrong with it. Load
 * fetches the text and Parse does the rest: it merges in an optional base file, reads the
 * top-level fields and passes pieces and elements to the Read functions, which all report through
 * one Reader. A bad field does not stop the reading, so one run can list many problems and the
 * Level may end up partly filled. Checks that need the whole level run last, and only if no field
 * failed. Callers must therefore look at the errors before they build from the level.
 */
#include "content/level_file.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <system_error>
#include <utility>

#include "content/content_cache.h"
#include "content/json_reader.h"

namespace stunt::content {

// The table is indexed by the kind's value, so a new kind needs its entry at the same place here
// as in the enum. A jump at index 4 becomes "JumpControl 4", while a finish is "FinishTrigger"
// wherever it stands in the file.
std::string ElementObjectName(ElementKind kind, std::size_t index) {
    // In the order of ElementKind.
    static constexpr std::array<std::string_view, kElementKindNames.size()> kObjectNames = {
        "FinishTrigger", "FailControll",    "CheckPoint",   "DamageControl",    "JumpControl",
        "RampMover",     "movingRamp",      "BrakeZone",    "ApplyForce",       "TriggerControll",
        "RbTrigger",     "CrashController", "HelpCollider", "ParkingController"};
    const std::string_view name = kObjectNames[static_cast<std::size_t>(kind)];
    if (kind == ElementKind::Finish || kind == ElementKind::Fall) return std::string(name);
    return std::string(name) + " " + std::to_string(index);
}
namespace {

using json_reader::json;
using json_reader::kMaxAngle;
using json_reader::kMaxCoordinate;
using json_reader::kMaxSize;
using json_reader::Reader;
using platform::Vec3;

// The index of a name is cast to game::RampDirectives, so the order must follow that enum: "R" is
// at index 2 and becomes the value 2.
constexpr std::array<std::string_view, 15> kRuleNames = {
    "None", "L", "R", "F", "B", "U", "D", "LR", "UD", "FB", "LUR", "LDR", "LFR", "LBR", "RR"};
// In the order of platform::MotionWrap, for the same kind of cast.
constexpr std::array<std::string_view, 3> kWrapNames = {"once", "loop", "pingPong"};
// In the order of platform::MotionEase.
constexpr std::array<std::string_view, 2> kEaseNames = {"linear", "smooth"};
constexpr double kMaxPathTime = 600;  // seconds
// In the order of game::Stage. Case counts in the comparison: "slow" is read and "Slow" is
// refused.
constexpr std::array<std::string_view, 6> kStageNames = {"None", "SpeedUp", "slow",
                                                         "Left", "Right",   "Traffic"};

// Only the rotation may be left out. Each size must be above 0 on all three axes, as it becomes
// the scale of the piece's object.
void ReadPiece(Reader& r, const json& value, const std::string& path, TrackPiece& piece) {
    if (!r.IsObject(value, path)) return;
    r.OnlyKnown(value, path, {"material", "position", "rotation", "size"});
    if (auto m = r.Name(value, path, "material", kTrackMaterialNames, true))
        piece.material = static_cast<TrackMaterial>(*m);
    r.Vector(value, path, "position", piece.pose.position, kMaxCoordinate, true);
    r.Vector(value, path, "rotation", piece.pose.rotation, kMaxAngle);
    r.Vector(value, path, "size", piece.size, kMaxSize, true, true);
}

void ReadPieces(Reader& r, const json& object, const std::string& path, const char* key,
                std::vector<TrackPiece>& out, bool required, std::size_t min = 0) {
    const json* list = r.List(object, path, key, required, min);
    if (!list) return;
    // A piece with errors is still added, holding defaults where reading failed; the recorded
    // errors are what tells the caller not to use it.
    for (std::size_t i = 0; i < list->size(); ++i) {
        TrackPiece piece;
        ReadPiece(r, (*list)[i], Reader::Join(path, key) + "[" + std::to_string(i) + "]", piece);
        out.push_back(piece);
    }
}

// One key of a carrier's path, kept when it is sound; its time is returned when it reads.
std::optional<double> ReadPathKey(Reader& r, const json& value, const std::string& path,
                                  platform::MotionClip& clip) {
    // Returns the time even when the offset or turn is bad, so that the caller can go on checking
    // the order of the keys. The key itself is stored only when all three parts are sound.
    if (!r.IsObject(value, path)) return std::nullopt;
    r.OnlyKnown(value, path, {"time", "offset", "turn"});
    std::optional<double> time;
    if (const json* t = r.Member(value, path, "time", true))
        time = r.Number(*t, Reader::Join(path, "time"), 0, kMaxPathTime);
    std::optional<Vec3> offset;
    if (const json* o = r.Member(value, path, "offset", true))
        offset = r.Vector(*o, Reader::Join(path, "offset"), kMaxSize);
    // Starts as a zero turn, not as an empty value, because the field is optional: an absent turn
    // means none, while one that fails to read empties it and drops the key.
    std::optional<Vec3> turn = Vec3{};
    if (const json* t = r.Member(value, path, "turn", false))
        turn = r.Vector(*t, Reader::Join(path, "turn"), kMaxAngle);
    if (time && offset && turn)
        clip.keys.push_back({static_cast<float>(*time), *offset, platform::Quat::Euler(*turn)});
    return time;
}

// The deck's movement: keys of its offset from where it rests, the first at time 0, each later
// than the one before.
void ReadCarrierPath(Reader& r, const json& value, const std::string& path,
                     platform::MotionClip& clip) {
    // The wrap, the ease and the path itself are all optional, but a path that is given needs at
    // least two keys.
    if (auto wrap = r.Name(value, path, "wrap", kWrapNames, false))
        clip.wrap = static_cast<platform::MotionWrap>(*wrap);
    if (auto ease = r.Name(value, path, "ease", kEaseNames, false))
        clip.ease = static_cast<platform::MotionEase>(*ease);
    const json* keys = r.List(value, path, "path", false, 2);
    if (!keys) return;
    // The last time that could be read. A key without a readable time is skipped, and the next one
    // is compared with the key before it.
    std::optional<double> before;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const std::string at = Reader::Join(path, "path") + "[" + std::to_string(i) + "]";
        const std::optional<double> time = ReadPathKey(r, (*keys)[i], at, clip);
        if (!time) continue;
        if (i == 0 && *time != 0) r.Fail(at + ".time", "the first key is at time 0");
        if (before && *time <= *before) r.Fail(at + ".time", "must be later than the key before");
        // Moves on even after an error, so one slip is not reported again for later keys: with
        // times 0, 5, 3, 4 only the 3 fails, since 4 is compared with 3.
        before = time;
    }
}

// A jump: the speed it needs, the flight's arc and the cameras that watch it.
void ReadJump(Reader& r, const json& value, const std::string& path, LevelElement& e) {
    r.OnlyKnown(value, path,
                {"kind", "name", "scenery", "position", "rotation", "size", "minSpeed", "arc",
                 "arcHeight", "flightSpeed", "fixedCamera", "landing"});
    // An absent optional number here keeps the default of LevelElement, because Float writes only
    // on success.
    r.Float(value, path, "minSpeed", e.minSpeed, 0, 400);
    r.Float(value, path, "arcHeight", e.arcHeight, 0, kMaxSize);
    r.Float(value, path, "flightSpeed", e.flightSpeed, 0.5, 500);
    r.Vector(value, path, "fixedCamera", e.fixedCamera, kMaxCoordinate, true);
    // Tested first so that e.landing stays empty when the field is absent; the level builder makes
    // a landing object only when it is set.
    if (value.contains("landing")) {
        LevelPose landing;
        r.Pose(value, path, "landing", landing, true);
        e.landing = landing;
    }
    // At least two points, since the level builder takes the first as the take-off point and the
    // others as the path.
    if (const json* arc = r.List(value, path, "arc", true, 2)) {
        for (std::size_t i = 0; i < arc->size(); ++i) {
            auto p = r.Vector((*arc)[i], path + ".arc[" + std::to_string(i) + "]", kMaxCoordinate);
            if (p) e.arc.push_back(*p);
        }
    }
}

// The names of the elements a trigger sets off: at least one for a trigger, any for a block.
void ReadTargets(Reader& r, const json& value, const std::string& path, LevelElement& e) {
    // Checks only that the entries are texts. Whether the names exist has to wait for CheckLevel,
    // because a target may come later in the file.
    const bool trigger = e.kind == ElementKind::Trigger;
    const json* list = r.List(value, path, "targets", trigger, trigger ? 1 : 0);
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& t = (*list)[i];
        if (t.is_string())
            e.targets.push_back(t.get<std::string>());
        else
            r.Fail(path + ".targets[" + std::to_string(i) + "]", "expected an element name");
    }
}

// A ramp chain: the rule its ramps follow, how far they wait and how fast they glide.
void ReadRampChain(Reader& r, const json& value, const std::string& path, LevelElement& e) {
    r.OnlyKnown(value, path,
                {"kind", "name", "scenery", "position", "rotation", "size", "rule", "distance",
                 "glideSpeed", "pieces"});
    // The rule must be given, as must at least one ramp below; distance and speed fall back to
    // their defaults.
    if (auto rule = r.Name(value, path, "rule", kRuleNames, true))
        e.rule = static_cast<game::RampDirectives>(*rule);
    r.Float(value, path, "distance", e.distance, 0, kMaxSize);
    // Above 0, or the glide of the first ramp never ends.
    r.Float(value, path, "glideSpeed", e.glideSpeed, 0.001, 1);
    ReadPieces(r, value, path, "pieces", e.pieces, true, 1);
}

// The fields only an element of this kind has; any other field is refused.
void ReadKindFields(Reader& r, const json& value, const std::string& path, LevelElement& e) {
    // Each list repeats the six fields shared by all kinds, because OnlyKnown refuses whatever its
    // list lacks. A new shared field must be added to every list here and to those in ReadJump and
    // ReadRampChain, or elements that use it are refused.
    switch (e.kind) {
        case ElementKind::Finish:
            r.OnlyKnown(value, path,
                        {"kind", "name", "scenery", "position", "rotation", "size", "delay"});
            r.Float(value, path, "delay", e.delay, 0, 60);
            break;
        case ElementKind::Fall:
            r.OnlyKnown(value, path,
                        {"kind", "name", "scenery", "position", "rotation", "size", "yOffset"});
            // May be negative, unlike the other numbers read in this switch.
            r.Float(value, path, "yOffset", e.yOffset, -kMaxCoordinate, kMaxCoordinate);
            break;
        case ElementKind::Checkpoint:
        case ElementKind::BrakeZone:
            r.OnlyKnown(value, path, {"kind", "name", "scenery", "position", "rotation", "size"});
            break;
        case ElementKind::Carrier:
            r.OnlyKnown(value, path,
                        {"kind", "name", "scenery", "position", "rotation", "size", "pieces",
                         "path", "wrap", "ease"});
            ReadPieces(r, value, path, "pieces", e.pieces, true, 1);
            ReadCarrierPath(r, value, path, e.path);
            break;
        case ElementKind::Damage:
        case ElementKind::Crash:
            r.OnlyKnown(value, path,
                        {"kind", "name", "scenery", "position", "rotation", "size", "pieces"});
            ReadPieces(r, value, path, "pieces", e.pieces, true, 1);
            break;
        case ElementKind::Jump:
            ReadJump(r, value, path, e);
            break;
        case ElementKind::RampChain:
            ReadRampChain(r, value, path, e);
            break;
        case ElementKind::Blast:
            r.OnlyKnown(value, path,
                        {"kind", "name", "scenery", "position", "rotation", "size", "radius",
                         "power", "pieces"});
            r.Float(value, path, "radius", e.radius, 0.1, kMaxSize);
            r.Float(value, path, "power", e.power, 0, 1e6);
            ReadPieces(r, value, path, "pieces", e.pieces, true, 1);
            break;
        case ElementKind::Trigger:
        case ElementKind::Loose:
            r.OnlyKnown(value, path,
                        {"kind", "name", "scenery", "position", "rotation", "size", "targets",
                         "targetTag", "keep"});
            r.String(value, path, "targetTag", e.targetTag);
            r.Bool(value, path, "keep", e.keep);
            ReadTargets(r, value, path, e);
            break;
        case ElementKind::Hint:
            r.OnlyKnown(
                value, path,
                {"kind", "name", "scenery", "position", "rotation", "size", "hint", "stage"});
            // Required, and numbered from 0, so the highest allowed value is one less than the
            // count.
            r.Int(value, path, "hint", e.hint, 0, kHintCount - 1, true);
            if (auto stage = r.Name(value, path, "stage", kStageNames, false))
                e.stage = static_cast<game::Stage>(*stage);
            break;
        case ElementKind::Parking:
            r.OnlyKnown(value, path,
                        {"kind", "name", "scenery", "position", "rotation", "size", "angleRange",
                         "maxDistance", "finishCamera"});
            r.Float(value, path, "angleRange", e.angleRange, 0, 180);
            r.Float(value, path, "maxDistance", e.maxDistance, 0, kMaxSize);
            r.Pose(value, path, "finishCamera", e.finishCamera, true);
            break;
    }
}

void ReadElement(Reader& r, const json& value, const std::string& path, LevelElement& e) {
    if (!r.IsObject(value, path)) return;
    // Read first, because it decides which other fields are allowed. With no valid kind the rest
    // is skipped, which leaves one error instead of a row of follow-on ones.
    auto kind = r.Name(value, path, "kind", kElementKindNames, true);
    if (!kind) return;  // the other fields depend on the kind
    e.kind = static_cast<ElementKind>(*kind);
    r.String(value, path, "name", e.name);
    r.Bool(value, path, "scenery", e.scenery);
    r.Vector(value, path, "position", e.pose.position, kMaxCoordinate, true);
    r.Vector(value, path, "rotation", e.pose.rotation, kMaxAngle);
    // May be left out, in which case the element keeps its default size; a size that is given must
    // be above 0 on each axis.
    r.Vector(value, path, "size", e.size, kMaxSize, false, true);
    ReadKindFields(r, value, path, e);
}

// What only the whole level can tell: one goal, named targets that exist and can be set off.
void CheckLevel(Reader& r, const Level& level) {
    // The first loop counts goals and falls and gathers the names; the second resolves the
    // targets, which may point forwards or backwards in the file. Parse calls this only without
    // earlier errors, so the indexes used in the messages match those of the file.
    int goals = 0;
    int falls = 0;
    std::set<std::string> names;
    for (std::size_t i = 0; i < level.elements.size(); ++i) {
        const LevelElement& e = level.elements[i];
        const std::string path = "elements[" + std::to_string(i) + "]";
        if (e.kind == ElementKind::Finish || e.kind == ElementKind::Parking) ++goals;
        if (e.kind == ElementKind::Fall) ++falls;
        // The insert fails for a name already in the set, so the error lands on the second user of
        // the name. Unnamed elements are left out, as any number of them may exist.
        if (!e.name.empty() && !names.insert(e.name).second)
            r.Fail(path + ".name", "\"" + e.name + "\" is used twice");
    }
    if (goals == 0) r.Fail("elements", "no finish or parking element");
    // The object built for a fall carries no index in its name, so a second one would share it.
    if (falls > 1) r.Fail("elements", "more than one fall element");
    for (std::size_t i = 0; i < level.elements.size(); ++i) {
        const LevelElement& e = level.elements[i];
        for (std::size_t t = 0; t < e.targets.size(); ++t) {
            const std::string path =
                "elements[" + std::to_string(i) + "].targets[" + std::to_string(t) + "]";
            // The kinds accepted below are the ones LevelBuilder::WireTargets can set off. A new
            // kind of target has to be added in both places.
            const LevelElement* target = level.Find(e.targets[t]);
            if (!target)
                r.Fail(path, "no element named \"" + e.targets[t] + "\"");
            else if (target->kind != ElementKind::Crash && target->kind != ElementKind::Blast &&
                     target->kind != ElementKind::Hint)
                r.Fail(path, "\"" + e.targets[t] + "\" is not a crash, blast or hint element");
        }
    }
}

bool PlainFileName(const std::string& name) {
    // Only a sibling file: no directories, no way out of the levels folder.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    // Slashes, backslashes, colons and capitals are not in the set: "base_1.json" passes and
    // "sub/base.json" does not.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
    });
}

}  // namespace

bool Level::parking() const {
    return std::any_of(elements.begin(), elements.end(),
                       [](const LevelElement& e) { return e.kind == ElementKind::Parking; });
}

// Returns the first match as a pointer into elements, valid until that list changes. An empty name
// finds nothing, even when unnamed elements exist.
const LevelElement* Level::Find(std::string_view element_name) const {
    for (const LevelElement& e : elements)
        if (!e.name.empty() && e.name == element_name) return &e;
    return nullptr;
}

// The error text is written only on failure. An empty file is no failure: it gives an empty text,
// which Parse then refuses as invalid JSON.
std::optional<std::string> ReadContentFile(const std::filesystem::path& file,
                                           std::uintmax_t max_bytes, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        error = "cannot read the file (" + ec.message() + ")";
        return std::nullopt;
    }
    // Tested before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly max_bytes is accepted.
    if (size > max_bytes) {
        error = "file is larger than " + std::to_string(max_bytes) + " bytes";
        return std::nullopt;
    }
    // Binary mode stops newline translation, which on Windows would make the text shorter than the
    // size measured above.
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // Reading fewer bytes than asked sets the stream's fail state, so a file that shrank after it
    // was measured counts as an error.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(text.size()))) {
        error = "cannot read the file";
        return std::nullopt;
    }
    return text;
}

// Index 7 gives "level_7.json".
std::string LevelFileLoader::FileName(int index) {
    return "level_" + std::to_string(index) + ".json";
}

LevelFile LevelFileLoader::Load(const std::filesystem::path& content_dir, int index) {
    const std::filesystem::path dir = content_dir / "levels";
    const std::string name = FileName(index);
    std::string error;
    auto text = ReadContentFile(dir / name, kMaxFileBytes, error);
    if (!text) {
        LevelFile out;
        // The index is set even when the file cannot be read, so the caller can still tell which
        // level failed.
        out.level.index = index;
        out.errors.push_back(name + ": " + error);
        return out;
    }
    return Parse(*text, name, index, dir);
}

std::shared_ptr<const LevelFile> LevelFileLoader::LoadCached(
    const std::filesystem::path& content_dir, int index) {
    // One cache shared by every call, created on the first.
    static ContentCache<LevelFile> cache;
    // The key is the full path, so the same index in two content folders gives two entries. The
    // list tells the cache which files the result came from. Parse sets baseFile before it reads
    // the base, so a base that could not be read is listed too.
    return cache.Get((content_dir / "levels" / FileName(index)).string(),
                     [&](std::vector<std::filesystem::path>& read) {
                         LevelFile file = Load(content_dir, index);
                         read.push_back(content_dir / "levels" / FileName(index));
                         if (!file.baseFile.empty()) read.push_back(file.baseFile);
                         return file;
                     });
}

LevelFile LevelFileLoader::Parse(std::string_view text, std::string_view file, int index,
                                 const std::filesystem::path& levels_dir) {
    LevelFile out;
    Level& level = out.level;
    level.index = index;
    // The reader writes straight into out.errors, so each return below carries whatever was found
    // up to then.
    Reader r(std::string(file), out.errors);

    // The last argument turns exceptions off: bad JSON comes back as a discarded value, tested
    // next.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        r.Fail("(document)", "not valid JSON");
        return out;
    }
    if (!r.IsObject(doc, "(document)")) return out;

    // A level may start from a shared base file and replace its top-level fields.
    if (const json* base = r.Member(doc, "", "base", false)) {
        const std::string base_name = base->is_string() ? base->get<std::string>() : "";
        // A base that is not a text became an empty name above, so this test refuses both. Without
        // a levels folder there is nowhere to look for a base, so that is refused as well.
        if (!PlainFileName(base_name) || levels_dir.empty()) {
            r.Fail("base", "expected the name of a file beside this one");
            return out;
        }
        std::string error;
        out.baseFile = levels_dir / base_name;
        auto base_text = ReadContentFile(out.baseFile, kMaxFileBytes, error);
        json base_doc =
            base_text ? json::parse(*base_text, nullptr, false) : json(json::value_t::discarded);
        // A base may not name another base, so the merge is one step deep and cannot run in a
        // circle.
        if (!base_text || base_doc.is_discarded() || !base_doc.is_object() ||
            base_doc.contains("base")) {
            r.Fail("base",
                   "\"" + base_name + "\": " +
                       (base_text ? "not a level object without a base of its own" : error));
            return out;
        }
        // Whole top-level fields are replaced, not merged. If the base has time 60 and a list of
        // pieces, a level that gives only time 90 gets 90 and the base's pieces, while a level
        // with its own pieces loses all of the base's. Later errors carry the level file's name
        // even for fields that came from the base.
        for (const auto& [key, value] : doc.items())
            if (key != "base") base_doc[key] = value;
        doc = std::move(base_doc);
    }

    r.OnlyKnown(doc, "",
                {"base", "name", "time", "reward", "start", "pieces", "elements", "route"});
    r.String(doc, "", "name", level.name, true);
    r.Int(doc, "", "time", level.time, 10, 3600, true);
    r.Int(doc, "", "reward", level.reward, 0, 1'000'000, true);
    r.Pose(doc, "", "start", level.start, true);
    ReadPieces(r, doc, "", "pieces", level.pieces, true, 1);
    if (const json* list = r.List(doc, "", "elements", true, 1)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            LevelElement e;
            ReadElement(r, (*list)[i], "elements[" + std::to_string(i) + "]", e);
            // Added even when reading failed, so the position in the list stays equal to the index
            // in the file.
            level.elements.push_back(std::move(e));
        }
    }
    if (const json* list = r.List(doc, "", "route", true, 1)) {
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string path = "route[" + std::to_string(i) + "]";
            const json& w = (*list)[i];
            // An entry that is not an object is left out of the route, while one with a bad field
            // is still added.
            if (!r.IsObject(w, path)) continue;
            r.OnlyKnown(w, path, {"position", "speed"});
            platform::Waypoint point;
            r.Vector(w, path, "position", point.position, kMaxCoordinate, true);
            r.Float(w, path, "speed", point.speed, 1, 300, true);
            level.route.push_back(point);
        }
    }
    // Skipped after any error, since a half-read level would give misleading follow-on messages: a
    // finish whose kind is misspelt would also be reported as a missing goal.
    if (out.errors.empty()) CheckLevel(r, level);
    return out;
}

}  // namespace stunt::content
