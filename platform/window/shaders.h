// GLSL 3.30 sources of the drawing passes.
#pragma once

namespace horde::shaders {

/// Lit, instanced meshes: per-instance model matrix, colour and emission.
inline constexpr const char* kMeshVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
layout(location = 7) in vec4 iEmission;
uniform mat4 uViewProj;
out vec3 vNormal;
out vec3 vWorld;
flat out vec4 vColor;
flat out vec4 vEmission;  // rgb glow, a: receives shadows
void main() {
    mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    mat3 m = mat3(model);
    // Inverse-transpose of rotation × scale without inverting: divide by the squared scales.
    vec3 s2 = vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2]));
    vNormal = m * (aNormal / max(s2, vec3(1e-8)));
    vWorld = world.xyz;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProj * world;
}
)";

inline constexpr const char* kMeshFragment = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
flat in vec4 vColor;
flat in vec4 vEmission;
uniform mat4 uLightViewProj;
uniform vec3 uLightDir;     // the way the light travels
uniform vec3 uLightColor;   // colour × intensity
uniform vec3 uAmbientSky;
uniform vec3 uAmbientGround;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;  // 0: no shadows
uniform int uShadowSoft;
uniform float uShadowTexel;
uniform int uPointCount;
uniform vec4 uPointPosRange[4];
uniform vec3 uPointColor[4];
uniform vec4 uPointCone[4];  // spot lights: the way they shine and the cosine of half their angle
uniform vec3 uCameraPos;
uniform vec4 uFog;  // rgb, density (0: none)
out vec4 fragColor;

// Shadow coordinates per pixel rather than per vertex: a software renderer shades pixels on
// every core but vertices on one.
float shadowFactor(vec3 n) {
    if (uShadowStrength <= 0.0 || vEmission.a < 0.5) return 1.0;
    vec4 s = uLightViewProj * vec4(vWorld + n * 0.03, 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float lit;
    if (uShadowSoft != 0) {
        lit = 0.0;
        for (int x = -1; x <= 1; ++x)
            for (int y = -1; y <= 1; ++y)
                lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * uShadowTexel, p.z - 0.0015));
        lit /= 9.0;
    } else {
        lit = texture(uShadowMap, vec3(p.xy, p.z - 0.0015));
    }
    return mix(1.0, lit, uShadowStrength);
}

void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = mix(uAmbientGround, uAmbientSky, n.y * 0.5 + 0.5);
    light += uLightColor * max(dot(n, -uLightDir), 0.0) * shadowFactor(n);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosRange[i].xyz - vWorld;
        float dist = length(d);
        vec3 l = d / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / uPointPosRange[i].w, 0.0, 1.0);
        float cone = smoothstep(uPointCone[i].w, mix(uPointCone[i].w, 1.0, 0.2), dot(-l, uPointCone[i].xyz));
        light += uPointColor[i] * max(dot(n, l), 0.0) * fall * fall * cone;
    }
    vec3 c = vColor.rgb * light + vEmission.rgb;
    if (uFog.a > 0.0) {
        float f = exp(-pow(uFog.a * length(vWorld - uCameraPos), 2.0));
        c = mix(uFog.rgb, c, f);
    }
    fragColor = vec4(c, vColor.a);
}
)";

/// Depth only, for the shadow map.
inline constexpr const char* kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

// Empty because the depth write after the fragment stage is all this pass needs. Having no output,
// it also suits a framebuffer without a colour attachment.
inline constexpr const char* kShadowFragment = R"(#version 330 core
void main() {}
)";

/// The sky: a gradient by the height of the view direction, on a full-screen triangle.
inline constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

inline constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uSky;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    vec3 c = d.y >= 0.0 ? mix(uHorizon, uSky, pow(d.y, 0.6)) : mix(uHorizon, uGround, pow(-d.y, 0.4));
    fragColor = vec4(c, 1.0);
}
)";

/// Unlit coloured triangles: lines, particles, UI. Modes: 0 colour, 1 round sprite, 2 alpha
/// texture (glyphs), 3 colour texture (images).
inline constexpr const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uMvp * vec4(aPosition, 1.0);
}
)";

// Each mode starts from the vertex colour, so a white vertex leaves an image as it is and a vertex
// alpha fades any mode. The round sprite is opaque out to r = 0.6, half clear at 0.8 and gone at
// 1, which hides the corners of its quad. Glyph textures carry their coverage in the red channel.
// Nearly clear pixels are discarded, so they neither blend nor write depth where depth writing is
// on.
inline constexpr const char* kFlatFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 c = vColor;
    if (uMode == 1) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= clamp((1.0 - r) * 2.5, 0.0, 1.0);
    } else if (uMode == 2) {
        c.a *= texture(uTexture, vUv).r;
    } else if (uMode == 3) {
        c *= texture(uTexture, vUv);
    }
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

}  // namespace horde::shaders
