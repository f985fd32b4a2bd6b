// The glow round one lamp of an instanced structure: a square of corners (±1, ±1) about
// the lamp, placed as steel.vert places its structure (and rejected alike), pulled up to
// 1 m towards the eye so its own steel does not hide it, at least uGlowPx in radius.
// Out: the corner and the haze fade.
#include "ice/height.glsl"

in vec2 aCell;
uniform mat4 uViewProj;
uniform vec3 uCamRel;
uniform int uVariant;
uniform vec3 uLampAt;
uniform float uLampSize;
uniform vec2 uPxNdc;
uniform float uMetrePx;
uniform float uGlowPx;
uniform float uFadeK;

out vec2 vCorner;
out float vFade;

const vec4 nowhere = vec4 (0.0, 0.0, 2.0, 1.0);

void main()
{
    int k = gl_VertexID % 6;
    vCorner = vec2 (k == 1 || k == 2 || k == 4 ? 1.0 : -1.0, k == 2 || k == 4 || k == 5 ? 1.0 : -1.0);
    vFade = 0.0;
    ivec2 cell = ivec2 (aCell);
    Steel s = structCell (cell);
    vec2 foot = footOf (vec2 (cell - ivec2 (uStructBase)), s);
    if (! s.here || s.variant != uVariant || chaosMaskOf (HTEX (uTexOff1 + foot / L1)) > 0.02)
    {
        gl_Position = nowhere;
        return;
    }
    float gh = terrainH (foot);
    vec3 l = uLampAt * s.scale;
    float c = cos (s.angle), sn = sin (s.angle);
    l = vec3 (l.x * c - l.z * sn, l.y, l.x * sn + l.z * c);
    vec3 at = vec3 (foot.x + l.x, gh + l.y - 0.15, foot.y + l.z);
    vec3 toEye = uCamRel - at;
    float dist = length (toEye);
    at += toEye / max (dist, 1e-4) * min (1.0, 0.5 * dist);
    vec4 clip = uViewProj * vec4 (at, 1.0);
    float radius = max (uGlowPx, 3.0 * uLampSize * s.scale * uMetrePx / max (clip.w, 1e-4));
    clip.xy += vCorner * radius * uPxNdc * clip.w;
    vFade = exp (-dist * uFadeK);
    gl_Position = clip;
}
