/*
 * Turns the state of an object's media components into JSON for scripts. AddFields looks for one
 * kind of component after another and writes its keys into the caller's reply, with MaterialJson
 * building the entries for a renderer's materials. TypeName works apart from them, on the runtime
 * type information of a component. No state is kept between calls.
 */
#include "app/automation_media.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "app/automation_reply.h"
#include "platform/media/animator.h"
#include "platform/media/audio_source.h"
#include "platform/media/camera.h"
#include "platform/media/renderer.h"
#include "platform/media/widgets.h"
#include "platform/scene/engine.h"

namespace stunt::app::media {

using nlohmann::json;
using reply::Num;

json MaterialJson(const platform::Material& material) {
    // Made an object from the start, because a default json is null and a material without
    // textures should answer {}.
    json textures = json::object();
    for (const auto& [property, texture] : material.textures())
        textures[property] = texture ? json(texture->name) : json(nullptr);
    json floats = json::object();
    for (const auto& [property, value] : material.floats())
        floats[property] = Num(value);
    return {{"name", material.name()},
            {"shader", material.shader()},
            {"textures", std::move(textures)},
            {"floats", std::move(floats)}};
}

// The keys of a component the object lacks are left out, whereas a component with nothing set
// answers null: no "clip" key means no audio source, a null clip means a source without one.
void AddFields(const platform::GameObject& object, json& reply) {
    if (auto* camera = object.GetComponent<platform::Camera>()) {
        reply["farClipPlane"] = Num(camera->farClipPlane);
        reply["mainCamera"] = platform::Camera::Main(camera->engine()) == camera;
    }
    if (auto* renderer = object.GetComponent<platform::Renderer>()) {
        json materials = json::array();
        // An empty slot is pushed as null, so that positions in the answer match the renderer's
        // slots.
        for (const platform::MaterialPtr& material : renderer->materials)
            materials.push_back(material ? MaterialJson(*material) : json(nullptr));
        reply["materials"] = std::move(materials);
    }
    if (auto* source = object.GetComponent<platform::AudioSource>()) {
        reply["clip"] = source->clip ? json(source->clip->name) : json(nullptr);
        reply["volume"] = Num(source->volume);
        reply["loop"] = source->loop;
        reply["playing"] = source->isPlaying();
    }
    if (auto* animator = object.GetComponent<platform::Animator>())
        reply["animator"] = animator->enabled();
    if (auto* raw = object.GetComponent<platform::RawImage>()) {
        const platform::TexturePtr& texture = raw->texture;
        reply["picture"] = texture ? json{{"name", texture->name},
                                          {"width", texture->width},
                                          {"height", texture->height}}
                                   : json(nullptr);
    }
}

std::string TypeName(const platform::Component& component) {
    const char* mangled = typeid(component).name();
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter. On failure the
    // status is not 0 and the mangled name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    const std::string name = status == 0 ? demangled.get() : mangled;
    // "stunt::platform::Camera" has its last "::" at 15, so the text from 17 on, "Camera", is
    // returned.
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace stunt::app::media
