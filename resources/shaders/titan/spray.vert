// The rotor's spray: 1400 particles of mist and drops thrown up from the sea, each
// relaunching forever at its own phase; six vertices each.
#include <world>
#include "titan/hash.glsl"
#include "titan/capsule.glsl"

in float aZero;
uniform vec3 uCamR, uCamU, uCamF, uHR, uHF;
uniform vec2 uTan, uRes;
uniform float uShear, uCamY, uTime, uSpeed, uDown, uFoam, uBoost;
uniform vec3 uAmb, uFoamC;
#include "titan/topx.glsl"

out vec3 vCol;
out float vA;
out float vSoft;

const float G = 1.35;

vec3 p0, v0, vt;
float k;

vec3 posAt (float a)
{
    return p0 + vt * a + (v0 - vt) * (1.0 - exp (-k * a)) / k;
}

vec3 viewOf (vec3 c)
{
    vec3 P = uHR * c.x + vec3 (0.0, c.y, 0.0) + uHF * c.z;
    return vec3 (dot (P, uCamR), dot (P, uCamU), dot (P, uCamF));
}

void main()
{
    uint i = uint (gl_VertexID / 6);
    int cv = gl_VertexID % 6;
    gl_Position = vec4 (2.0, 2.0, 2.0, 1.0);
    vCol = vec3 (0.0);
    vA = 0.0;
    vSoft = 0.0;
    vLoc = vec2 (0.0);
    vLen = 0.0;
    vRad = 1.0;
    float h1 = h01 (i, 21u), h2 = h01 (i, 22u), h3 = h01 (i, 23u), h4 = h01 (i, 24u), h5 = h01 (i, 25u);
    float h6 = h01 (i, 26u), h7 = h01 (i, 27u), h8 = h01 (i, 28u), h9 = h01 (i, 29u);
    bool mist = h3 < 0.55;
    float amount = clamp (uDown * (mist ? 1.0 : 0.7) + 0.9 * uFoam + 0.35 * uBoost, 0.0, 1.0);
    float gate = smoothstep (h9 - 0.08, h9, amount);
    if (gate <= 0.0)
        return;
    float life = mist ? 2.4 + 2.2 * h1 : 1.4 + 1.2 * h1;
    float age = mod (uTime + h2 * life, life);
    float ang = 2.8 * (h5 - 0.5);
    float r0 = mist ? 3.0 + 13.0 * h6 : 2.5 + 6.0 * h6;
    p0 = vec3 (r0 * sin (ang), -uCamY + 0.05, r0 * cos (ang));
    float sp = (mist ? 2.5 : 3.5) + 4.0 * h7;
    v0 = vec3 (sp * sin (ang), mist ? 0.5 + h8 : 1.2 + 2.4 * h8, sp * cos (ang));
    k = mist ? 1.8 : 0.9;
    vt = vec3 (0.0, -G / k, -uSpeed);
    vec3 c = posAt (age), cp = posAt (max (age - 0.018, 0.0));
    if (c.y < -uCamY)
        return;
    vec3 P = viewOf (c), Pp = viewOf (cp);
    if (P.z < 0.5 || Pp.z < 0.4)
        return;
    float focal = uRes.y / (2.0 * uTan.y);
    float r = mist ? 0.3 + 0.45 * h4 : 0.003 + 0.004 * h4;
    float rpx = r * focal / P.z;
    float rad = max (rpx, 0.7);
    gl_Position = capsule (toPx (Pp), toPx (P), rad, cv, uRes);
    gl_Position.x += aZero;
    float fade = smoothstep (0.0, 0.3, age) * (1.0 - smoothstep (0.7, 1.0, age / life));
    vA = gate * fade * (mist ? 0.16 * smoothstep (2.0, 6.0, P.z) : 0.75 * min (1.0, 1.5 * sq (rpx / rad)))
         * mix (1.0, 2.0 * rad / (2.0 * rad + vLen), 0.7);
    if (vA <= 0.0)
    {
        // Invisible (mist right at the eye, drops beyond the box): no pixels to pay for.
        gl_Position = vec4 (2.0, 2.0, 2.0, 1.0);
        return;
    }
    vCol = mix (uAmb * (mist ? 1.05 : 0.9), 0.9 * uFoamC, clamp (uFoam, 0.0, 1.0));
    vSoft = mist ? 1.0 : 0.0;
}
