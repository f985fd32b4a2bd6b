// Drizzle: 2600 big drops drifting down in thick air and low gravity, in a 64 m box that
// stays fixed in the world, streaked by the exposure; six vertices each.
#include <drizzle>
#include "titan/hash.glsl"
#include "titan/capsule.glsl"

in float aZero;
uniform vec3 uCamR, uCamU, uCamF, uCamRp, uCamUp, uCamFp;
uniform vec2 uTan, uRes;
uniform float uShear, uCamY, uTime, uExpo, uDown;
uniform vec2 uBoxBase, uBoxCen, uWind;
uniform vec3 uVel, uAmb;
#include "titan/topx.glsl"

out vec3 vCol;
out float vA;
out float vSoft;

const float PI = 3.14159265358979;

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
    float h1 = h01 (i, 11u), h2 = h01 (i, 12u), h3 = h01 (i, 13u), h4 = h01 (i, 14u), h5 = h01 (i, 15u), h6 = h01 (i, 16u);
    vec2 xz = mod (vec2 (h1, h2) * B - uBoxBase, B) - B / 2.0 + uBoxCen;
    float vf = 0.85 + 0.55 * h5;
    float y = mod (h3 * HB - vf * uTime, HB) - uCamY;
    float sw = 2.0 * PI * h6, fq = 0.5 + 0.5 * h4;
    vec2 sway = 0.14 * vec2 (sin (3.0 * fq * uTime + sw), cos (2.3 * fq * uTime + sw));
    vec2 swayV = 0.14 * vec2 (3.0 * fq * cos (3.0 * fq * uTime + sw), -2.3 * fq * sin (2.3 * fq * uTime + sw));
    vec3 P = vec3 (xz.x + sway.x, y, xz.y + sway.y);
    float hd = length (P.xz);
    float push = uDown * max (0.0, 1.0 - hd / 9.0);
    P.xz += (hd > 0.001 ? P.xz / hd : vec2 (0.0)) * 2.2 * push;
    P.y -= 1.2 * push;
    vec3 Pp = P - (vec3 (uWind.x + swayV.x, -vf, uWind.y + swayV.y) - uVel) * uExpo;
    vec3 v = vec3 (dot (P, uCamR), dot (P, uCamU), dot (P, uCamF));
    vec3 vp = vec3 (dot (Pp, uCamRp), dot (Pp, uCamUp), dot (Pp, uCamFp));
    if (v.z < 0.6 || vp.z < 0.4)
        return;
    float focal = uRes.y / (2.0 * uTan.y);
    float r = 0.0025 + 0.002 * h4;
    float rpx = r * focal / v.z;
    float rad = max (rpx, 0.7);
    gl_Position = capsule (toPx (vp), toPx (v), rad, cv, uRes);
    gl_Position.x += aZero;
    float fadeZ = smoothstep (0.6, 2.0, v.z) * (1.0 - smoothstep (30.0, 46.0, v.z));
    vA = 0.75 * min (1.0, 1.5 * sq (rpx / rad)) * fadeZ * mix (1.0, 2.0 * rad / (2.0 * rad + vLen), 0.85);
    if (vA <= 0.0)
    {
        // Invisible (mist right at the eye, drops beyond the box): no pixels to pay for.
        gl_Position = vec4 (2.0, 2.0, 2.0, 1.0);
        return;
    }
    vCol = mix (0.8 * uAmb, uAmb, 1.0 - exp (-v.z / 300.0));
}
