// One corner of a falling flake, from the vertex index alone: flake id / 6, two triangles.
// Flakes flow towards the glass as the vehicle travels, fall at 1.1 m/s and sway; each is a
// short streak from where it was 0.022 s ago. In eye space, projected by uProj and widened
// in pixels. Out: the corner and the flake's opacity.
#include "common/ih.glsl"
#include "common/hs.glsl"

in float aZero;
uniform mat4 uProj;
uniform vec2 uResolution;
uniform float uTime;
uniform float uTravel;
uniform float uSpeed;
uniform float uSnow;
uniform float uCount;

out vec2 vCorner;
out float vOpacity;

void main()
{
    int id = gl_VertexID;
    int i = id / 6, c = id % 6;
    vCorner = vec2 (c == 1 || c == 2 || c == 4 ? 1.0 : 0.0, c == 2 || c == 4 || c == 5 ? 1.0 : 0.0);
    uint f = uint (i);
    float rx = hs (f, 1u), ry = hs (f, 2u), rz = hs (f, 3u), rw = hs (f, 4u), rs = hs (f, 5u);

    float z = fract (rz - (uTravel + 0.35 * uTime) / 36.0) * 36.0 + 0.7;
    float y = fract (ry - uTime * 1.1 / 12.0) * 12.0 - 6.5;
    float x = (2.0 * rx - 1.0) * 22.0 * (0.35 + 0.65 * z / 36.0) + 0.4 * sin (uTime * (0.6 + rw) + 20.0 * rw);
    vec3 now = vec3 (x, y, -z);
    vec3 before = vec3 (x, y + 1.1 * 0.022, -(z - min (uSpeed * 0.022, z - 0.4)));

    vec2 halfRes = 0.5 * uResolution;
    vec4 c0 = uProj * vec4 (now, 1.0), c1 = uProj * vec4 (before, 1.0);
    vec2 s0 = c0.xy / c0.w * halfRes, s1 = c1.xy / c1.w * halfRes;
    float L = length (s1 - s0);
    float radius = max (0.9, (0.012 + 0.03 * rs * rs) / z * halfRes.y / 0.23087);
    vec2 along = L > 0.001 ? (s1 - s0) / L : vec2 (1.0, 0.0);
    vec2 across = vec2 (-along.y, along.x);
    vec2 p = mix (s0 - along * radius, s1 + along * radius, vCorner.x) + across * (vCorner.y - 0.5) * 2.0 * radius;

    float fadeIn = clamp ((uSnow * uCount - float (i)) / (0.12 * uCount), 0.0, 1.0);
    float thin = 0.6 * min (1.0, 2.0 * radius / max (L + 2.0 * radius, 1.0)) + 0.4;
    vOpacity = fadeIn * (0.45 + 0.45 * rw) * smoothstep (0.7, 2.0, z) * (0.35 + 0.65 * smoothstep (36.0, 6.0, z)) * thin;
    gl_Position = vec4 (p / halfRes + vec2 (aZero, 0.0), 0.0, 1.0);
}
