#include <cstddef>
#include <string>

#include "levelrun/main_script.h"
#include "platform/scene/engine.h"

namespace stunt::game {
namespace {

// A set without an emission map glows with its main texture, so no piece goes dark.
void Dress(const platform::MaterialPtr& material, const platform::TexturePtr& main,
           const platform::TexturePtr& emission) {
    if (!material) return;
    material->SetMainTexture(main);
    material->SetTexture("_EmissionMap", emission ? emission : main);
}

}  // namespace

void MainScript::UpdateEnvironmentTextures(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= textureData.size()) {
        engine().log().Error("No track textures for environment " + std::to_string(index));
        return;
    }
    const TextureData& T = textureData[static_cast<std::size_t>(index)];
    // The materials are shared by every piece of the track: this re-dresses the whole level.
    Dress(trackMaterial, T.trackTexture, T.trackEmissionTexture);
    Dress(ramp2Material, T.trackTexture, T.trackEmissionTexture);  // the second ramp style
    Dress(platformMaterial, T.platformTexture, T.platformEmissionTexture);
    Dress(circularMaterial, T.circularTexture, T.circularEmissionTexture);
    Dress(pipeMaterial, T.pipeTexture, T.pipeEmissionTexture);
    Dress(pipe2Material, T.pipe2Texture, T.pipe2EmissionTexture);
    Dress(rampMaterial, T.rampTexture, T.rampEmissionTexture);
}

platform::Routine MainScript::stairsFinish() {
    // From the next frame the per-frame work glides the main camera to CampPos.
    StairsFisinishCamera = true;
    if (Camera) Camera->SetEnabled(false);  // it would pull the camera back to the vehicle
    co_await platform::WaitForSeconds{2};
    OC.Invoke();
}

}  // namespace stunt::game
