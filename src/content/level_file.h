#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/media/motion_clip.h"
#include "platform/scene/math.h"
#include "platform/vehicle/autopilot.h"
#include "track/ramp_directives.h"
#include "track/stage.h"

namespace stunt::content {

// A position and Euler angles in degrees, in the level's space.
struct LevelPose {
    platform::Vec3 position;
    platform::Vec3 rotation;
};

// The seven shared track materials; every piece of every level uses one of them, so that the
// environment's textures re-dress the whole campaign at once.
enum class TrackMaterial : int { Track, Platform, Circular, Pipe, Pipe2, Ramp, Ramp2 };
inline constexpr int kTrackMaterialCount = 7;
inline constexpr std::array<std::string_view, kTrackMaterialCount> kTrackMaterialNames = {
    "track", "platform", "circular", "pipe", "pipe2", "ramp", "ramp2"};

// A solid box of the track.
struct TrackPiece {
    TrackMaterial material = TrackMaterial::Track;
    LevelPose pose;
    platform::Vec3 size{1, 1, 1};
};

enum class ElementKind : int {
    Finish,
    Fall,
    Checkpoint,
    Damage,
    Jump,
    RampChain,
    Carrier,
    BrakeZone,
    Blast,
    Trigger,
    Loose,
    Crash,
    Hint,
    Parking,
};
inline constexpr std::array<std::string_view, 14> kElementKindNames = {
    "finish", "fall",  "checkpoint", "damage", "jump",  "rampChain", "carrier",
    "brake",  "blast", "trigger",    "loose",  "crash", "hint",      "parking"};

// The name the gameplay scene gives the object of element `index` ("JumpControl 3"); the finish
// and the fall volume have no number.
std::string ElementObjectName(ElementKind kind, std::size_t index);

// Number of hints on the scene's hint board; a hint element shows one of them by index.
inline constexpr int kHintCount = 5;

// One track element. Every kind has a volume (pose and size); the other fields belong to the
// kinds named beside them and keep their defaults elsewhere.
struct LevelElement {
    ElementKind kind = ElementKind::Finish;
    std::string name;  // optional; triggers name the elements they set off
    // Set dressing that the route need not meet: the driving check does not ask for it.
    bool scenery = false;
    LevelPose pose;
    platform::Vec3 size{4, 4, 4};
    std::vector<TrackPiece> pieces;  // damage, carrier, blast boards, crash body, ramp chain

    float delay = 6;    // finish: seconds to the result screen
    float yOffset = 0;  // fall: depth below the scene's ground point
    // jump
    float minSpeed = 40;               // km/h
    std::vector<platform::Vec3> arc;   // flight points; the first moves to the take-off spot
    float arcHeight = 5;               // above each chord's middle
    float flightSpeed = 20;            // path units per second
    platform::Vec3 fixedCamera;        // the fixed camera's spot while on the ramp
    std::optional<LevelPose> landing;  // where the fixed camera glides after the flight
    // carrier: the deck's movement once the vehicle is on it; no keys: it stays put
    platform::MotionClip path;
    // ramp chain
    game::RampDirectives rule = game::RampDirectives::None;
    float distance = 10;
    float glideSpeed = 0.05f;
    // blast
    float radius = 5;
    float power = 10;
    // trigger, loose
    std::vector<std::string> targets;  // names of crash, blast or hint elements
    std::string targetTag = "Player";
    bool keep = false;
    // hint
    int hint = 0;
    game::Stage stage = game::Stage::None;
    // parking
    float angleRange = 20;
    float maxDistance = 3;
    LevelPose finishCamera;
};

struct Level {
    int index = 0;
    std::string name;
    int time = 90;  // seconds
    int reward = 0;
    LevelPose start;
    std::vector<TrackPiece> pieces;
    std::vector<LevelElement> elements;
    std::vector<platform::Waypoint> route;  // the bot's drive to the goal

    // Ends in a parking bay rather than a finish volume.
    bool parking() const;
    const LevelElement* Find(std::string_view element_name) const;
};

// A level file read and checked; every problem is one line naming the file and the field.
struct LevelFile {
    Level level;
    std::vector<std::string> errors;
    std::filesystem::path baseFile;  // the shared base file it names, if any
    bool ok() const { return errors.empty(); }
};

class LevelFileLoader {
  public:
    static constexpr int kLevelCount = 30;  // mode 1: 0 to 9; mode 0: 10 to 29
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;

    // "level_12.json"
    static std::string FileName(int index);
    // levels/level_<index>.json under the content directory.
    static LevelFile Load(const std::filesystem::path& content_dir, int index);
    // The same, parsed once and kept until the file (or its base) changes.
    static std::shared_ptr<const LevelFile> LoadCached(const std::filesystem::path& content_dir,
                                                       int index);
    // `file` names the source in messages; a "base" file is looked up in `levels_dir` (none
    // allowed when it is empty).
    static LevelFile Parse(std::string_view text, std::string_view file, int index,
                           const std::filesystem::path& levels_dir = {});
};

// Reads a content file of at most `max_bytes`; on failure says why in `error`.
std::optional<std::string> ReadContentFile(const std::filesystem::path& file,
                                           std::uintmax_t max_bytes, std::string& error);

}  // namespace stunt::content
