/*
 * Runs the game's own content loaders one after another and gathers their errors into one list:
 * levels first, then environments, then vehicles. A failure in one does not stop the rest, so a
 * single run reports them all.
 */
#include "content/content_check.h"

#include "content/environment_assets.h"
#include "content/level_file.h"
#include "content/vehicle_catalog.h"

namespace stunt::content {

std::vector<std::string> CheckContent(const std::filesystem::path& directory) {
    std::vector<std::string> problems;
    for (int i = 0; i < LevelFileLoader::kLevelCount; ++i) {
        LevelFile file = LevelFileLoader::Load(directory, i);
        problems.insert(problems.end(), file.errors.begin(), file.errors.end());
    }
    EnvironmentSet looks = EnvironmentLoader::Load(directory);
    problems.insert(problems.end(), looks.errors.begin(), looks.errors.end());
    VehicleCatalog vehicles = VehicleCatalogLoader::Load(directory / "vehicles.json");
    if (!vehicles.ok()) problems.push_back(vehicles.error);
    // Kept apart from the catalog's own error, so model problems are listed even when ok() holds.
    problems.insert(problems.end(), vehicles.modelErrors.begin(), vehicles.modelErrors.end());
    return problems;
}

}  // namespace stunt::content
