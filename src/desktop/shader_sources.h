#pragma once

namespace stunt::desktop::shader_sources {

// Lit, textured surfaces with emission and distance fog. Each object's place, normals' matrix and
// size are instance inputs, made once per object, so that a run of objects of one material and
// shape is one draw. Boxes and planes take their texture coordinates from
// their own size, so a long track piece repeats its stripes instead of
// stretching one picture over it.
inline constexpr const char* kSurfaceVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec3 aNormals0;
layout(location = 8) in vec3 aNormals1;
layout(location = 9) in vec3 aNormals2;
layout(location = 10) in vec3 aSize;
uniform mat4 uViewProjection;
uniform int uSizedUv;
uniform float uUvMetres;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aNormals0, aNormals1, aNormals2) * aNormal;
    vUv = aUv;
    if (uSizedUv != 0) {
        // From the corner, so that a picture as large as the face fills it once.
        vec3 p = (aPosition + 0.5) * aSize / uUvMetres;
        vec3 n = abs(aNormal);
        vUv = n.x > 0.5 ? p.zy : (n.y > 0.5 ? p.xz : p.xy);
    }
    gl_Position = uViewProjection * world;
}
)";

// Lit by one sun in the world's light colour and by the sky from above and the ground from
// below; glossy materials catch the sun; a see-through colour keeps its alpha.
inline constexpr const char* kSurfaceFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uMainTex;
uniform sampler2D uEmissionMap;
uniform vec4 uColor;
uniform vec3 uEmissionColor;
uniform float uEmissionMapStrength;
uniform float uGlow;
uniform float uGloss;
uniform vec3 uToLight;
uniform vec3 uSunColor;
uniform vec3 uSkyLight;
uniform vec3 uGroundLight;
uniform vec3 uCamera;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;
void main() {
    vec4 base = texture(uMainTex, vUv) * uColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = normalize(uCamera - vWorld);
    float sun = max(dot(n, uToLight), 0.0);
    vec3 ambient = mix(uGroundLight, uSkyLight, 0.5 + 0.5 * n.y);
    vec3 lit = base.rgb * (ambient + 0.75 * sun * uSunColor);
    float shine = pow(max(dot(n, normalize(uToLight + toEye)), 0.0), 40.0);
    float rim = pow(1.0 - max(dot(n, toEye), 0.0), 4.0);
    lit += uGloss * (shine * uSunColor + 0.35 * rim * uSkyLight);
    lit += texture(uEmissionMap, vUv).rgb * uEmissionMapStrength + base.rgb * uGlow;
    lit += uEmissionColor;
    float d = length(vWorld - uCamera) * uFogDensity;
    float keep = exp(-d * d);
    fragColor = vec4(mix(uFogColor, lit, keep), base.a);
}
)";

// The sky on a full-screen triangle behind everything: the sky material's panorama (around by
// the heading, turned by its rotation; up by the height over the horizon), or without one a
// gradient from the horizon colour to the top colour.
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
uniform float uTurn;
uniform int uHasPicture;
uniform sampler2D uPicture;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(uForward + vNdc.x * uRight + vNdc.y * uUp);
    float height = clamp(dir.y, -1.0, 1.0);
    vec3 c;
    if (uHasPicture != 0) {
        float around = atan(dir.x, dir.z) / 6.2831853 + 0.5 + uTurn;
        float up = 0.5 - asin(height) / 3.1415927;
        // One level of the picture: the wrap of the heading would pick a blurred one.
        c = textureLod(uPicture, vec2(around, up), 0.0).rgb;
    } else {
        c = mix(uHorizon, uTop, pow(max(height, 0.0), 0.6));
        if (height < 0.0) c = mix(uHorizon, uHorizon * 0.45, min(-height * 3.0, 1.0));
    }
    fragColor = vec4(c, 1.0);
}
)";

}  // namespace stunt::desktop::shader_sources
