/*
 * Makes materials from a Paint description and places render-only shapes under a parent object. A
 * material from PaintMaterial can be handed to AddProp for any number of props.
 */
#include "content/prop.h"

#include <memory>

namespace stunt::content {

// Optional parts are written only when given, so zero gloss or uvMetres, or a missing picture or
// light, leaves the material's own default in place.
platform::MaterialPtr PaintMaterial(const std::string& name, const Paint& paint) {
    auto material = std::make_shared<platform::Material>(name);
    material->SetColor(paint.color);
    if (paint.picture) material->SetMainTexture(paint.picture);
    if (paint.gloss > 0) material->SetFloat("_Glossiness", paint.gloss);
    if (paint.light) material->SetColor("_EmissionColor", *paint.light);
    if (paint.uvMetres > 0) material->SetFloat("_UvMetres", paint.uvMetres);
    return material;
}

platform::GameObject& AddProp(platform::GameObject& parent, const std::string& name,
                              platform::MeshShape shape, const platform::MaterialPtr& material,
                              const PropPose& pose) {
    platform::GameObject& o = parent.CreateChild(name);
    // The pose is relative to the parent, so the prop follows the parent's movement, rotation and
    // scale.
    o.transform().SetLocalPosition(pose.position);
    o.transform().SetLocalEulerAngles(pose.eulerAngles);
    o.transform().SetLocalScale(pose.size);
    o.AddComponent<platform::Renderer>([&](platform::Renderer& r) {
        r.shape = shape;
        r.castShadows = false;
        r.SetMaterial(material);
    });
    return o;
}

}  // namespace stunt::content
