/*
 * Prepares the ghost race: a second copy of the current vehicle, neither drivable nor solid,
 * repainted as tinted glass, and two texts for the gap and the best time. All three are handed to
 * one GhostRace component. Each part is optional, and a field whose part could not be made is left
 * unset.
 */
#include "content/ghost_builder.h"

#include <memory>

#include "content/gameplay_build.h"
#include "core/data_storage.h"
#include "levelrun/ghost_race.h"
#include "platform/media/renderer.h"

namespace stunt::content {
namespace {

using gameplay_build::Label;

// Half the vehicle's own colours, half a pale blue, as glass: it reads as a ghost over a dark
// road and a bright sky alike.
constexpr platform::Color kGhostTint{0.6f, 0.85f, 1.0f, 0.45f};

platform::MaterialPtr SeeThrough(const platform::MaterialPtr& look) {
    // A new material is made because the original may be shared with the player's vehicle. Opaque
    // red (1, 0, 0) becomes (0.8, 0.425, 0.5); alpha is not averaged but set to 0.45.
    auto glass = std::make_shared<platform::Material>(
        (look ? look->name() : std::string("Unpainted")) + " (ghost)",
        look ? look->shader() : std::string("Standard"));
    if (look) glass->CopyPropertiesFrom(*look);
    const platform::Color own = look ? look->color() : platform::Color{0.3f, 0.3f, 0.32f, 1};
    glass->SetColor({0.5f * (own.r + kGhostTint.r), 0.5f * (own.g + kGhostTint.g),
                     0.5f * (own.b + kGhostTint.b), kGhostTint.a});
    return glass;
}

platform::GameObject* BuildGhostVehicle(platform::Scene& scene, const VehicleCatalog& catalog) {
    const VehicleEntry* entry = catalog.Find(game::DataStorage::current_vehicle);
    if (!entry) return nullptr;
    platform::GameObject& ghost = BuildVehicle(scene, *entry, {.drivable = false, .solid = false});
    ghost.SetName("Ghost");
    for (platform::Renderer* r : ghost.GetComponentsInChildren<platform::Renderer>(true)) {
        // An empty list gets one null slot, so that the loop below gives this renderer the
        // grey-based glass too.
        if (r->materials.empty()) r->materials.push_back(nullptr);
        for (platform::MaterialPtr& m : r->materials)
            m = SeeThrough(m);
        r->castShadows = false;
    }
    // The ghost is handed over inactive, so whoever runs the race has to activate it.
    ghost.SetActive(false);
    return &ghost;
}

}  // namespace

void BuildGhostRace(platform::Scene& scene, const VehicleCatalog& catalog, const game::UIObj& ui) {
    platform::GameObject* ghost = BuildGhostVehicle(scene, catalog);
    platform::Text* gap = nullptr;
    if (ui.GamePlayScreen) {
        // Under the level number: clear of the clock, the hints in the middle and the buttons.
        gap = &Label(*ui.GamePlayScreen, "GhostGap", "", {1590, 130, 360, 50});
        gap->fontSize = 34;
    }
    platform::Text* best = nullptr;
    if (ui.LCTimeText) {
        if (platform::GameObject* result = ui.LCTimeText->gameObject().parent())
            best = &Label(*result, "BestTimeText", "", {960, 640, 500, 60});
    }
    scene.CreateObject("GhostRace").AddComponent<game::GhostRace>([&](game::GhostRace& g) {
        if (ghost) g.Ghost = *ghost;
        if (gap) g.GapText = *gap;
        if (best) g.BestText = *best;
    });
}

}  // namespace stunt::content
