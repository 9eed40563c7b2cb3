#pragma once

namespace stunt::desktop::shader_sources {

// Lit, textured surfaces with emission and distance fog. Boxes and planes take their texture
// coordinates from their own size, so a long track piece repeats its stripes instead of
// stretching one picture over it.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform int uSizedUv;
uniform float uUvMetres;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    mat3 linear = mat3(uModel);
    vNormal = transpose(inverse(linear)) * aNormal;
    vUv = aUv;
    if (uSizedUv != 0) {
        vec3 size = vec3(length(linear[0]), length(linear[1]), length(linear[2]));
        vec3 p = aPosition * size / uUvMetres;
        vec3 n = abs(aNormal);
        vUv = n.x > 0.5 ? p.zy : (n.y > 0.5 ? p.xz : p.xy);
    }
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform vec4 uColor;
uniform float uEmissionMapStrength;
uniform float uGlow;
uniform vec3 uToLight;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 base = texture(uMainTex, vUv) * uColor;
    vec3 n = normalize(vNormal);
    float sun = max(dot(n, uToLight), 0.0);
    float sky = 0.5 + 0.5 * n.y;
    vec3 lit = base.rgb * (0.30 + 0.15 * sky + 0.65 * sun);
    lit += texture(uEmissionMap, vUv).rgb * uEmissionMapStrength + base.rgb * uGlow;
    float d = length(vWorld - uCamera) * uFogDensity;
    float keep = exp(-d * d);
    fragColor = vec4(mix(uFogColor, lit, keep), 1.0);
}
)";

// The sky on a full-screen triangle behind everything: a gradient from the horizon colour to
// the top colour, or the sky picture by height over the horizon.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform int uHasPicture;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float height = clamp(dir.y, -1.0, 1.0);
    vec3 c;
    if (uHasPicture != 0) {
        float around = atan(dir.x, dir.z) / 6.2831853 + 0.5;
        c = texture(uPicture, vec2(around, 1.0 - max(height, 0.0))).rgb;
        if (height < 0.0) c *= 1.0 - 0.55 * min(-height * 3.0, 1.0);
    } else {
        c = mix(uHorizon, uTop, pow(max(height, 0.0), 0.6));
        if (height < 0.0) c = mix(uHorizon, uHorizon * 0.45, min(-height * 3.0, 1.0));
    }
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace stunt::desktop::shader_sources
