// The shaders every scene can use by name. GLSL ES 3.0; see Shader.h for the
// uniforms the renderer fills.

#include "platform/render/Shader.h"

namespace rr {

namespace {

// The vertex stage of the lit, unlit and reflective shaders: surfaceVertex()
// fills the outputs and returns the world position; each main() adds its own.
constexpr const char* kSurfaceVertexHead = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat4 u_viewProj;
uniform mat3 u_normalMatrix;
uniform mat4 u_shadowMatrix;
uniform float u_shadowNormalOffset;
uniform vec4 _MainTex_ST;
out vec3 v_worldPos;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec4 v_shadowPos;
vec4 surfaceVertex() {
  vec4 world = u_model * vec4(a_position, 1.0);
  v_worldPos = world.xyz;
  v_normal = normalize(u_normalMatrix * a_normal);
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_color = a_color;
  v_shadowPos = u_shadowMatrix * vec4(world.xyz + v_normal * u_shadowNormalOffset, 1.0);
  return world;
}
)";

// Follows kSurfaceVertexHead, which holds the #version line and surfaceVertex(). The call must
// stay even if only the position seems to matter, as it also fills each output the fragment stage
// reads.
constexpr const char* kSurfaceVertexMain = R"(
void main() { gl_Position = u_viewProj * surfaceVertex(); }
)";

// v_reflection starts from a_position, not the world position, so _ProjMatrix has to include the
// model transform. The divide by w waits for the fragment stage, because a quotient taken per
// vertex would interpolate wrongly in perspective.
constexpr const char* kReflectiveVertexMain = R"(
uniform mat4 _ProjMatrix;     // mesh space to the reflection texture's projective coordinates
out vec4 v_reflection;
void main() {
  gl_Position = u_viewProj * surfaceVertex();
  v_reflection = _ProjMatrix * vec4(a_position, 1.0);
}
)";

// Shared by the lit and unlit fragment shaders.
constexpr const char* kFogFunctions = R"(
uniform int u_fogMode;        // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 u_fogColor;
uniform vec3 u_fogParams;     // start, end, density
uniform vec3 u_cameraPos;
float fogVisibility(float d) {
  if (u_fogMode == 1) return clamp((u_fogParams.y - d) / max(u_fogParams.y - u_fogParams.x, 1e-4), 0.0, 1.0);
  if (u_fogMode == 2) return exp(-u_fogParams.z * d);
  if (u_fogMode == 3) { float f = u_fogParams.z * d; return exp(-f * f); }
  return 1.0;
}
)";

// Goes first in the joined source, since #version must precede everything else. sampler2DShadow
// has no default precision in GLSL ES 3.0, so without its precision line the shader does not
// compile.
constexpr const char* kLitFragmentHead = R"(#version 300 es
precision highp float;
precision highp sampler2DShadow;
in vec3 v_worldPos;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec4 v_shadowPos;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Glossiness;
uniform float _SpecularStrength;
uniform vec3 u_lightDir;      // towards the light
uniform vec3 u_lightColor;    // colour times intensity
uniform vec3 u_ambient;
uniform float u_ambientGround;
uniform float u_specularOn;
uniform sampler2DShadow u_shadowMap;
uniform float u_shadowOn;
uniform float u_shadowStrength;
uniform float u_shadowBias;
uniform float u_shadowTexel;
uniform float u_shadowSoft;
)";

// Needs kFogFunctions before it for u_cameraPos. Points outside the shadow map count as fully lit.
// The soft path averages 5 by 5 comparisons: 10 of 25 passing gives 0.4, which u_shadowStrength
// 0.5 softens to 0.7. Surfaces facing away from the light skip the lookup, having no direct light
// to shadow. _Glossiness 0, 0.5 and 1 give exponents 2, 64 and 2048. Ambient runs from u_ambient
// times u_ambientGround for normals pointing down to full u_ambient for those pointing up. The
// highlight is added outside the albedo product, so it keeps the light's colour.
constexpr const char* kLitFragmentBody = R"(
float shadowVisibility() {
  if (u_shadowOn < 0.5) return 1.0;
  vec3 p = v_shadowPos.xyz / v_shadowPos.w;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float ref = p.z - u_shadowBias;
  if (u_shadowSoft < 0.5) return texture(u_shadowMap, vec3(p.xy, ref));
  float sum = 0.0;
  for (int y = -2; y <= 2; ++y)
    for (int x = -2; x <= 2; ++x)
      sum += texture(u_shadowMap, vec3(p.xy + vec2(float(x), float(y)) * u_shadowTexel, ref));
  return sum / 25.0;
}

vec3 surfaceColor(vec4 albedo) {
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  vec3 l = normalize(u_lightDir);
  float ndl = max(dot(n, l), 0.0);
  float lit = ndl > 0.0 ? mix(1.0, shadowVisibility(), u_shadowStrength) : 1.0;
  vec3 v = normalize(u_cameraPos - v_worldPos);
  vec3 h = normalize(l + v);
  float shininess = exp2(1.0 + clamp(_Glossiness, 0.0, 1.0) * 10.0);
  float spec = ndl > 0.0 ? pow(max(dot(n, h), 0.0), shininess) * _SpecularStrength * u_specularOn : 0.0;
  vec3 ambient = u_ambient * mix(u_ambientGround, 1.0, n.y * 0.5 + 0.5);
  return albedo.rgb * (ambient + u_lightColor * ndl * lit) + u_lightColor * spec * lit;
}
)";

// Fog comes last so that it covers highlights too, and it leaves alpha alone. A visibility of 1
// means no fog: in linear mode with start 10 and end 50, a point 20 away keeps 0.75 of its colour.
constexpr const char* kLitMain = R"(
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
  vec3 c = surfaceColor(albedo);
  c = mix(u_fogColor, c, fogVisibility(length(u_cameraPos - v_worldPos)));
  fragColor = vec4(c, albedo.a);
}
)";

// A mirror surface: the lit surface blended with the reflection image. The
// share of the image is _ReflectionStrength looking straight down, rising
// towards all of it at grazing angles as _Fresnel (0 to 1) says; a texel with
// no alpha (no reflection yet) leaves the plain surface. _RippleStrength 1 is
// a gentle moving ripple (water); 0 a polished, still mirror (ice, floors).
constexpr const char* kReflectiveMain = R"(
in vec4 v_reflection;
uniform sampler2D _ReflectionTex;
uniform float _ReflectionStrength;
uniform float _Fresnel;
uniform float _RippleStrength;
uniform float u_time;
vec2 ripple() {
  vec2 p = v_worldPos.xz;
  float t = u_time;
  vec2 w = vec2(sin(p.x * 0.9 + t * 1.3) + sin(p.x * 0.37 - p.y * 0.71 + t * 0.8),
                cos(p.y * 1.1 + t * 1.1) + cos(p.x * 0.53 + p.y * 0.29 - t * 0.9));
  return w * 0.004 * _RippleStrength;
}
void main() {
  vec4 albedo = texture(_MainTex, v_uv) * _Color * v_color;
  vec3 c = surfaceColor(albedo);
  vec2 uv = v_reflection.xy / v_reflection.w;
  if (_RippleStrength > 0.0) uv += ripple();
  vec4 mirror = texture(_ReflectionTex, uv);
  vec3 n = normalize(v_normal);
  if (!gl_FrontFacing) n = -n;
  float facing = clamp(dot(n, normalize(u_cameraPos - v_worldPos)), 0.0, 1.0);
  float grazing = pow(1.0 - facing, 5.0) * clamp(_Fresnel, 0.0, 1.0);
  float share = mix(clamp(_ReflectionStrength, 0.0, 1.0), 1.0, grazing) * mirror.a;
  c = mix(c, mirror.rgb, share);
  c = mix(u_fogColor, c, fogVisibility(length(u_cameraPos - v_worldPos)));
  fragColor = vec4(c, albedo.a);
}
)";

// Declares only the inputs it reads; the shared vertex stage still writes v_normal and
// v_shadowPos, which GLSL ES allows to go unread.
constexpr const char* kUnlitFragment = R"(#version 300 es
precision highp float;
in vec3 v_worldPos;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D _MainTex;
uniform vec4 _Color;
)";

// Relies on kFogFunctions for u_cameraPos and measures the same distance as the lit shader, so
// both fade alike.
constexpr const char* kUnlitMain = R"(
void main() {
  vec4 c = texture(_MainTex, v_uv) * _Color * v_color;
  fragColor = vec4(mix(u_fogColor, c.rgb, fogVisibility(length(u_cameraPos - v_worldPos))), c.a);
}
)";

// Corners arrive in world space, so there is no u_model. Attribute locations match the surface
// shaders, with 1 (the normal) left out, and _MainTex_ST is not applied.
constexpr const char* kParticleVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;   // world space corner
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_viewProj;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";

// All tint comes from the vertex colour, with neither _Color nor fog. The colour is not multiplied
// by alpha here; that is left to the blend state.
constexpr const char* kParticleFragment = R"(#version 300 es
precision highp float;
in vec2 v_uv;
in vec4 v_color;
out vec4 fragColor;
uniform sampler2D _MainTex;
void main() { fragColor = texture(_MainTex, v_uv) * v_color; }
)";

// Draws one triangle from gl_VertexID without any attributes: vertices 0, 1 and 2 land on (-1,-1),
// (3,-1) and (-1,3), which covers the whole screen. With z equal to w the depth is exactly 1, so
// over a depth buffer cleared to 1 the test must accept equal values.
constexpr const char* kSkyVertex = R"(#version 300 es
precision highp float;
out vec2 v_ndc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 v_ndc;
out vec4 fragColor;
uniform mat4 u_invViewProj;
uniform vec4 _SkyTop;
uniform vec4 _SkyHorizon;
uniform vec4 _SkyBottom;
uniform vec4 _SunColor;
uniform vec3 u_lightDir;      // towards the light (the sun)
uniform float _SunSize;
void main() {
  vec4 nearP = u_invViewProj * vec4(v_ndc, -1.0, 1.0);
  vec4 farP = u_invViewProj * vec4(v_ndc, 1.0, 1.0);
  vec3 dir = normalize(farP.xyz / farP.w - nearP.xyz / nearP.w);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(_SkyHorizon.rgb, _SkyTop.rgb, pow(t, 0.6))
                    : mix(_SkyHorizon.rgb, _SkyBottom.rgb, pow(-t, 0.35));
  if (_SunSize > 0.0) {
    float d = dot(dir, normalize(u_lightDir));
    float disc = smoothstep(1.0 - _SunSize, 1.0 - _SunSize * 0.6, d);
    float glow = pow(max(d, 0.0), 64.0) * 0.35;
    c += _SunColor.rgb * (disc + glow);
  }
  fragColor = vec4(c, 1.0);
}
)";

// shadowVisibility() finds matching depths only if u_shadowMatrix is this pass's u_viewProj
// remapped to the range 0 to 1. The normal offset is applied on the receiving surface, not here.
constexpr const char* kShadowVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 a_position;
uniform mat4 u_model;
uniform mat4 u_viewProj;
void main() { gl_Position = u_viewProj * u_model * vec4(a_position, 1.0); }
)";

// Depth is written without any colour output. No texture is read, so transparent texels cast
// shadows like solid ones.
constexpr const char* kShadowFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

}  // namespace

void registerBuiltinShaders() {
  // The order matters: the body uses u_cameraPos, declared in the fog part. The std::string
  // conversion is needed because two char pointers cannot be added.
  const std::string litHead = std::string(kLitFragmentHead) + kFogFunctions + kLitFragmentBody;
  const std::string surfaceVertex = std::string(kSurfaceVertexHead) + kSurfaceVertexMain;
  ShaderLibrary::add("Lit", surfaceVertex, litHead + kLitMain);
  // Needs its own vertex main, as kReflectiveMain reads v_reflection and would not link with
  // kSurfaceVertexMain.
  ShaderLibrary::add("Reflective", std::string(kSurfaceVertexHead) + kReflectiveVertexMain,
                     litHead + kReflectiveMain);
  ShaderLibrary::add("Unlit", surfaceVertex, std::string(kUnlitFragment) + kFogFunctions + kUnlitMain);
  // Both particle names get identical sources, so any difference in blending has to be set outside
  // the shader.
  ShaderLibrary::add("Particles/Alpha", kParticleVertex, kParticleFragment);
  ShaderLibrary::add("Particles/Additive", kParticleVertex, kParticleFragment);
  ShaderLibrary::add("Sky", kSkyVertex, kSkyFragment);
  ShaderLibrary::add("Hidden/ShadowDepth", kShadowVertex, kShadowFragment);
}

}  // namespace rr
