/*
 * Reads the text file that describes a vehicle's looks, one part or axle to a line, into a model.
 * Load checks the name, fetches the text and hands it to Parse, which splits each line into words
 * and passes them to the reader for its kind. The readers return a message instead of throwing,
 * and Parse puts the source and line number before it, so one pass can report several bad lines.
 * Only a file without such errors is checked as a whole, and a refused file gives no parts.
 */
#include "content/vehicle_model.h"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>
#include <sstream>
#include <utility>

#include "content/level_file.h"
#include "content/name_table.h"

namespace stunt::content {
namespace {

using platform::MeshShape;

constexpr float kMaxOffset = 2;  // a part may stand out of the body box, not far
constexpr float kMaxSize = 2;    // nor be much bigger than it
constexpr float kMaxAngle = 360;

// The shape words are repeated in ReadPart's message, so a new entry has to be added there too;
// the same goes for the materials below.
constexpr std::array<std::pair<std::string_view, MeshShape>, 5> kShapes = {{
    {"box", MeshShape::Box},
    {"cylinder", MeshShape::Cylinder},
    {"sphere", MeshShape::Sphere},
    {"capsule", MeshShape::Capsule},
    {"cone", MeshShape::Cone},
}};

constexpr std::array<std::pair<std::string_view, PartMaterial>, 10> kMaterials = {{
    {"paint", PartMaterial::Paint},
    {"trim", PartMaterial::Trim},
    {"glass", PartMaterial::Glass},
    {"chrome", PartMaterial::Chrome},
    {"dark", PartMaterial::Dark},
    {"rubber", PartMaterial::Rubber},
    {"headlight", PartMaterial::Headlight},
    {"brakelight", PartMaterial::Brakelight},
    {"indicator", PartMaterial::Indicator},
    {"neon", PartMaterial::Neon},
}};

// The whole word must be a number: "1.5x" stops before the end and is refused. from_chars takes no
// leading plus, so "+1" is refused as well, while "inf" and "nan" do parse and are caught by the
// isfinite test.
std::optional<float> Number(const std::string& word) {
    float value = 0;
    const char* end = word.data() + word.size();
    auto [at, ec] = std::from_chars(word.data(), end, value);
    if (ec != std::errc() || at != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Reads the numbers after the first four words into the part; says what is wrong, or nothing.
std::string ReadPlacement(const std::vector<std::string>& words, VehiclePart& part) {
    // Room for 13 words less the first four, which ReadPart has made sure of. A line of 10 words
    // fills only the first six, so its angles stay 0.
    float n[9] = {0, 0, 0, 1, 1, 1, 0, 0, 0};
    for (std::size_t i = 4; i < words.size(); ++i) {
        auto v = Number(words[i]);
        if (!v) return "\"" + words[i] + "\" is not a number";
        n[i - 4] = *v;
    }
    // Each turn checks one axis in all three groups: position, size, angle. The limits themselves
    // are allowed, so a size of 2 passes, but a size of 0 does not.
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(n[i]) > kMaxOffset) return "positions must be within 2 body sizes";
        if (n[3 + i] <= 0 || n[3 + i] > kMaxSize) return "sizes must be above 0 and at most 2";
        if (std::fabs(n[6 + i]) > kMaxAngle) return "angles must be within 360 degrees";
    }
    part.position = {n[0], n[1], n[2]};
    part.size = {n[3], n[4], n[5]};
    part.eulerAngles = {n[6], n[7], n[8]};
    return {};
}

// One "part" line; says what is wrong, or nothing.
std::string ReadPart(const std::vector<std::string>& words, VehiclePart& part) {
    // Four words and six numbers, or nine with the angles. This test comes first because the
    // indexing below and in ReadPlacement relies on it.
    if (words.size() != 10 && words.size() != 13)
        return "a part line is: part <name> <shape> <material> <x> <y> <z> <width> <height> "
               "<length> [<pitch> <yaw> <roll>]";
    part.name = words[1];
    auto shape = Named(kShapes, words[2]);
    if (!shape) return "shape \"" + words[2] + "\" must be box, cylinder, sphere, capsule or cone";
    part.shape = *shape;
    auto material = Named(kMaterials, words[3]);
    if (!material)
        return "material \"" + words[3] +
               "\" must be paint, trim, glass, chrome, dark, rubber, headlight, brakelight, "
               "indicator or neon";
    part.material = *material;
    return ReadPlacement(words, part);
}

// One "axle" line; says what is wrong, or nothing.
std::string ReadAxle(const std::vector<std::string>& words, VehicleModel& model) {
    if (words.size() != 2) return "an axle line is: axle <z>";
    const auto z = Number(words[1]);
    if (!z) return "\"" + words[1] + "\" is not a number";
    // A fraction of the body's length measured from its centre, so 0.5 is the very end: on a body
    // 4 long that is 2 from the centre.
    if (std::fabs(*z) > 0.5f) return "an axle must be within the body (z within 0.5)";
    if (model.extraAxles.size() == VehicleModelLoader::kMaxExtraAxles)
        return "more than " + std::to_string(VehicleModelLoader::kMaxExtraAxles) + " axles";
    model.extraAxles.push_back(*z);
    return {};
}

// The body must have the name and the paint in the same part; a "Body" in trim does not count. The
// name is case-sensitive, whereas a brake light may have any name.
void CheckWhole(const VehicleModel& model, const std::string& file,
                std::vector<std::string>& errors) {
    bool body = false, brake = false;
    for (const VehiclePart& p : model.parts) {
        body |= p.name == "Body" && p.material == PartMaterial::Paint;
        brake |= p.material == PartMaterial::Brakelight;
    }
    if (!body) errors.push_back(file + ": needs a part named Body in paint");
    if (!brake) errors.push_back(file + ": needs at least one brakelight part");
}

}  // namespace

// Neither a dot nor a slash passes, so the name can only stand for a file directly in the models'
// folder. Load relies on this before it builds the path.
bool VehicleModelLoader::ValidName(std::string_view model) {
    if (model.empty() || model.size() > 64) return false;
    for (char c : model)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

VehicleModelFile VehicleModelLoader::Load(const std::filesystem::path& content_dir,
                                          const std::string& model) {
    VehicleModelFile out;
    const std::string shown = std::string(kFolder) + "/" + model + kExtension;
    if (!ValidName(model)) {
        out.errors.push_back(shown + ": a model name is lower-case letters, digits and _");
        return out;
    }
    std::string error;
    auto text = ReadContentFile(content_dir / kFolder / (model + kExtension), kMaxFileBytes, error);
    if (!text) {
        out.errors.push_back(shown + ": " + error);
        return out;
    }
    out = Parse(*text, shown);
    // Set after Parse, whose result replaces the whole of `out`. A model that Parse refused
    // therefore still carries its name, though no parts.
    out.model.name = model;
    return out;
}

VehicleModelFile VehicleModelLoader::Parse(std::string_view text, std::string_view file) {
    VehicleModelFile out;
    const std::string source(file);
    std::set<std::string> names;
    std::istringstream lines{std::string(text)};
    std::string line;
    // The count goes up on every turn, also for blank and comment lines, so messages match the
    // line numbers an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Cut before splitting, so a comment may follow the words of a part; a line with nothing
        // else has no words left and is skipped.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream split(line);
        std::vector<std::string> words;
        for (std::string w; split >> w;)
            words.push_back(w);
        if (words.empty()) continue;
        const std::string at = source + ":" + std::to_string(number) + ": ";
        if (words[0] == "axle") {
            if (std::string why = ReadAxle(words, out.model); !why.empty())
                out.errors.push_back(at + why);
            continue;
        }
        if (words[0] != "part") {
            out.errors.push_back(at + "unknown word \"" + words[0] + "\" (expected part or axle)");
            continue;
        }
        VehiclePart part;
        if (std::string why = ReadPart(words, part); !why.empty()) {
            out.errors.push_back(at + why);
            continue;
        }
        // Names are recorded only once the line has been read without error, so a refused part
        // does not make a later one of the same name a duplicate.
        if (!names.insert(part.name).second) {
            out.errors.push_back(at + "a second part named " + part.name);
            continue;
        }
        // Stops reading here, unlike the other errors, so an overlong file gives this message once
        // and not for each further part.
        if (out.model.parts.size() == kMaxParts) {
            out.errors.push_back(at + "more than " + std::to_string(kMaxParts) + " parts");
            break;
        }
        out.model.parts.push_back(std::move(part));
    }
    // Skipped after line errors, since a refused Body line would otherwise also be reported as a
    // missing body.
    if (out.errors.empty()) CheckWhole(out.model, source, out.errors);
    if (!out.ok()) out.model = {};
    return out;
}

}  // namespace stunt::content
