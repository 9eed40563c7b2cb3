/*
 * Dresses track elements in simple coloured shapes so that a driver can tell them apart. The
 * constructor prepares the materials, and the other methods add props to an object they are given,
 * sharing those materials. The methods that take a LevelElement measure in its size from the
 * volume's centre, with Floor giving the height of the ground. HazardEdges and WarningBand work in
 * the unit space of a piece instead, so the piece's own scale stretches their parts.
 */
#include "content/track_looks.h"

#include <cmath>
#include <string>

#include "content/picture_painter.h"
#include "content/prop.h"
#include "platform/media/renderer.h"

namespace stunt::content {
namespace {

using platform::Color;
using platform::GameObject;
using platform::MeshShape;
using platform::Vec3;

// The patterns below repeat every 16 texels, and 32 is a multiple of that, so pictures laid side
// by side join without a break.
constexpr int kPicture = 32;
const Color kWhite{0.95f, 0.95f, 0.95f, 1};
const Color kBlack{0.08f, 0.08f, 0.09f, 1};

// Two colours in a pattern picked by `first` for each texel.
template <class F>
platform::TexturePtr TwoTone(const std::string& name, const Color& a, const Color& b, F first) {
    // The key holds the name and both colours but not the pattern function. Two patterns in the
    // same colours therefore need different names, or the second would be given the first one's
    // picture.
    return CachedPicture("track look|" + name + "|" + ColorKey(a) + ColorKey(b),
                         {name, kPicture, kPicture}, [a, b, first](PicturePainter& p) {
                             for (int y = 0; y < kPicture; ++y)
                                 for (int x = 0; x < kPicture; ++x)
                                     p.at(x, y) = first(x, y) ? a : b;
                         });
}

// A blue sign with a white P on it.
platform::TexturePtr ParkingSign() {
    return CachedPicture("track look|parking sign", {"parking sign", kPicture, kPicture},
                         [](PicturePainter& flipped) {
                             // The letter is drawn into a picture of its own and then copied with
                             // its rows reversed, since reversing in place would overwrite rows
                             // still to be read. Row 6, the foot of the stem, lands in row 25.
                             PicturePainter p(kPicture, kPicture, {0.1f, 0.3f, 0.75f, 1});
                             p.FillRect(10, 6, 14, 27, kWhite);   // the stem
                             p.FillRect(14, 6, 20, 9, kWhite);    // the bowl: top,
                             p.FillRect(14, 15, 20, 18, kWhite);  // middle
                             p.FillRect(20, 8, 23, 16, kWhite);   // and right side
                             // The picture's rows run downwards; the sign stands upright on a box
                             // face.
                             for (int y = 0; y < kPicture; ++y)
                                 for (int x = 0; x < kPicture; ++x)
                                     flipped.at(x, y) = p.at(x, kPicture - 1 - y);
                         });
}

// The element's object sits at the centre of its volume, so with a height of 4 the floor is at y =
// -2.
float Floor(const LevelElement& e) {
    return -e.size.y * 0.5f;
}

// Two posts at the sides of a volume, standing on its floor.
void Posts(GameObject& parent, const LevelElement& e, const platform::MaterialPtr& material,
           float height, float thickness) {
    // The centres lie one thickness outside the volume, leaving its full width open: a width of 10
    // and a thickness of 0.7 put them at x = -5.7 and 5.7.
    for (int side : {-1, 1})
        AddProp(parent, side < 0 ? "PostL" : "PostR", MeshShape::Cylinder, material,
                {{side * (e.size.x * 0.5f + thickness), Floor(e) + height * 0.5f, 0},
                 {thickness, height, thickness}});
}

}  // namespace

TrackLooks::TrackLooks() {
    // Dividing by 8 gives the square a texel is in, and an even sum picks white: (0, 0) is white,
    // (8, 0) black and (8, 8) white again.
    chequer_ = PaintMaterial(
        "Chequer", {.color = {1, 1, 1, 1},
                    .picture = TwoTone("chequer", kWhite, kBlack,
                                       [](int x, int y) { return (x / 8 + y / 8) % 2 == 0; }),
                    .uvMetres = 2});
    post_ = PaintMaterial("Post", {.color = {0.85f, 0.86f, 0.9f, 1}, .gloss = 0.6f});
    finish_light_ = PaintMaterial(
        "FinishLight", {.color = {0.3f, 1, 0.4f, 1}, .light = Color{0.2f, 0.8f, 0.3f, 1}});
    gate_ = PaintMaterial("CheckpointGate",
                          {.color = {1, 0.65f, 0.1f, 1}, .light = Color{0.7f, 0.4f, 0.05f, 1}});
    // An alpha of 0.18 keeps the curtain thin enough to see the track through it, as it fills the
    // whole gate opening.
    gate_glow_ = PaintMaterial("CheckpointCurtain", {.color = {1, 0.7f, 0.2f, 0.18f},
                                                     .light = Color{0.35f, 0.2f, 0.02f, 1}});
    // The pattern ignores x, so it makes straight bands: rows 0 to 7 are red, rows 8 to 15 white.
    brake_floor_ = PaintMaterial(
        "BrakeFloor", {.color = {1, 1, 1, 0.8f},
                       .picture = TwoTone("brake stripes", {0.85f, 0.1f, 0.1f, 1}, kWhite,
                                          [](int, int y) { return (y / 8) % 2 == 0; }),
                       .uvMetres = 2});
    brake_lamp_ = PaintMaterial("BrakeLamp",
                                {.color = {1, 0.15f, 0.1f, 1}, .light = Color{0.8f, 0.05f, 0, 1}});
    jump_flag_ =
        PaintMaterial("JumpFlag", {.color = {1, 0.9f, 0.1f, 1}, .light = Color{0.6f, 0.5f, 0, 1}});
    // Texels with the same x + y share a colour, which makes the stripes diagonal: (0, 7) is
    // yellow, (4, 4) black.
    hazard_ = PaintMaterial(
        "Hazard", {.color = {1, 1, 1, 1},
                   .picture = TwoTone("hazard", {1, 0.78f, 0.05f, 1}, kBlack,
                                      [](int x, int y) { return ((x + y) / 8) % 2 == 0; }),
                   .uvMetres = 1});
    danger_ = PaintMaterial(
        "Danger", {.color = {1, 1, 1, 1},
                   .picture = TwoTone("danger", {0.9f, 0.1f, 0.08f, 1}, kWhite,
                                      [](int x, int y) { return ((x + y) / 8) % 2 == 0; }),
                   .uvMetres = 1});
    bay_line_ = PaintMaterial("BayLine", {.color = kWhite, .light = Color{0.3f, 0.3f, 0.3f, 1}});
    bay_fill_ = PaintMaterial(
        "BayFill", {.color = {0.2f, 0.5f, 1, 0.3f}, .light = Color{0.05f, 0.15f, 0.4f, 1}});
    sign_ = PaintMaterial("ParkingSign", {.color = {1, 1, 1, 1},
                                          .picture = ParkingSign(),
                                          .light = Color{0.15f, 0.15f, 0.2f, 1},
                                          .uvMetres = 1.5f});
    flame_ = PaintMaterial("Flame",
                           {.color = {1, 0.55f, 0.1f, 0.85f}, .light = Color{1, 0.45f, 0.05f, 1}});
}

// The heights hang together. For a volume 4 high the floor is at -2 and the post tops at 4.5; the
// banner spans 3.3 to 4.5, flush with the tops, and the light strip ends just below it at 3.275.
void TrackLooks::Finish(GameObject& volume, const LevelElement& e) {
    const float height = e.size.y + 2.5f;
    Posts(volume, e, chequer_, height, 0.7f);
    AddProp(volume, "Banner", MeshShape::Box, chequer_,
            {{0, Floor(e) + height - 0.6f, 0}, {e.size.x + 2.1f, 1.2f, 0.4f}});
    AddProp(volume, "Lights", MeshShape::Box, finish_light_,
            {{0, Floor(e) + height - 1.3f, 0}, {e.size.x + 1.4f, 0.15f, 0.45f}});
    // Raised by half its thickness, so the line rests on the floor instead of sinking into it.
    AddProp(volume, "Line", MeshShape::Box, chequer_,
            {{0, Floor(e) + 0.02f, 0}, {e.size.x, 0.04f, 2}});
}

void TrackLooks::Checkpoint(GameObject& marker, const LevelElement& e) {
    // For a volume 4 high, the posts and the curtain reach from -2 to 3, and the bar is centred on
    // their top edge.
    const float height = e.size.y + 1;
    Posts(marker, e, gate_, height, 0.45f);
    AddProp(marker, "Bar", MeshShape::Box, gate_,
            {{0, Floor(e) + height, 0}, {e.size.x + 1.4f, 0.35f, 0.35f}});
    AddProp(marker, "Curtain", MeshShape::Box, gate_glow_,
            {{0, Floor(e) + height * 0.5f, 0}, {e.size.x, height, 0.05f}});
}

void TrackLooks::BrakeZone(GameObject& volume, const LevelElement& e) {
    AddProp(volume, "Stripes", MeshShape::Box, brake_floor_,
            {{0, Floor(e) + 0.03f, 0}, {e.size.x, 0.04f, e.size.z}});
    // One lamp per corner. The end factor already includes the half, so it multiplies the length
    // directly, while side still needs its 0.5.
    for (float end : {-0.5f, 0.5f})
        for (int side : {-1, 1})
            AddProp(
                volume, "Lamp", MeshShape::Sphere, brake_lamp_,
                {{side * e.size.x * 0.5f, Floor(e) + 0.4f, end * e.size.z}, {0.6f, 0.6f, 0.6f}});
}

void TrackLooks::Jump(GameObject& volume, const LevelElement& e) {
    // A fixed height, whatever the size of the volume, so the poles look alike at each ramp.
    const float height = 6;
    Posts(volume, e, post_, height, 0.25f);
    // The flag is 1.2 deep and shifted by -0.6, so it starts at the pole and flies to one side of
    // it.
    for (int side : {-1, 1})
        AddProp(volume, "Flag", MeshShape::Box, jump_flag_,
                {{side * (e.size.x * 0.5f + 0.25f), Floor(e) + height - 0.6f, -0.6f},
                 {0.05f, 1, 1.2f}});
}

void TrackLooks::Parking(GameObject& volume, const LevelElement& e) {
    const float y = Floor(e) + 0.03f, w = e.size.x, l = e.size.z;
    AddProp(volume, "Fill", MeshShape::Box, bay_fill_, {{0, y, 0}, {w, 0.03f, l}});
    // Each pass draws one side line and one end line. They are thicker than the fill at the same
    // centre height, so their tops stand 1 cm above it and the surfaces don't flicker against each
    // other.
    for (int side : {-1, 1}) {
        AddProp(volume, "Side", MeshShape::Box, bay_line_,
                {{side * w * 0.5f, y, 0}, {0.25f, 0.05f, l}});
        AddProp(volume, "End", MeshShape::Box, bay_line_,
                {{0, y, side * l * 0.5f}, {w, 0.05f, 0.25f}});
    }
    // The sign below is a child of this post and takes on its scale: 10 * 0.15 and 0.5 * 3 both
    // give 1.5 m. Its centre is 0.75 * 3 = 2.25 m above the post's, so its lower edge meets the
    // top of the post. Changing the post's scale changes the board too.
    GameObject& sign = AddProp(volume, "SignPost", MeshShape::Cylinder, post_,
                               {{w * 0.5f + 1, Floor(e) + 1.5f, l * 0.5f}, {0.15f, 3, 0.15f}});
    // In the post's unit space: a square board on its top, facing the way in.
    AddProp(sign, "Sign", MeshShape::Box, sign_, {{0, 0.75f, 0}, {10, 0.5f, 1}});
}

// In unit space the side faces are at x = -0.5 and 0.5. The strips stand out above and below, and
// a length of 1.001 keeps their ends from coinciding with the piece's own end faces.
void TrackLooks::HazardEdges(GameObject& piece) {
    for (int side : {-1, 1})
        AddProp(piece, side < 0 ? "EdgeL" : "EdgeR", MeshShape::Box, hazard_,
                {{side * 0.5f, 0, 0}, {0.04f, 1.3f, 1.001f}});
}

// Slightly wider and longer than the piece, so the band lies outside its faces instead of within
// them.
void TrackLooks::WarningBand(GameObject& piece, bool blast) {
    AddProp(piece, "Band", MeshShape::Box, blast ? danger_ : hazard_,
            {{0, 0.1f, 0}, {1.01f, 0.35f, 1.01f}});
}

// Shapes the given object itself rather than adding a child. Index 0 has its own place and other
// indices share the second one. The height falls by 0.6 per index, 2.4 and then 1.8, so the index
// must stay below 4 to keep it positive.
void TrackLooks::Flame(GameObject& flame, int index) {
    flame.transform().SetLocalPosition(
        {index == 0 ? -0.5f : 0.6f, 0.8f, index == 0 ? 0.2f : -0.3f});
    flame.transform().SetLocalScale({1.4f, 2.4f - 0.6f * static_cast<float>(index), 1.4f});
    flame.AddComponent<platform::Renderer>([&](platform::Renderer& r) {
        r.shape = MeshShape::Cone;
        r.SetMaterial(flame_);
    });
}

}  // namespace stunt::content
