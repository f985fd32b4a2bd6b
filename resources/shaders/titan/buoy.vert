// Buoys from the vertex number: per buoy a body card, its lamp's glow and the lamp's
// reflection in the sea, six vertices each.
#include <world>

in float aZero;
uniform vec3 uCamR, uCamU, uCamF, uHR;
uniform vec2 uTan, uRes;
uniform float uShear, uCamY, uTime, uPlay;
uniform vec4 uBuoy[8];
uniform int uBuoyN;
#include "titan/topx.glsl"

flat out int vPart;
flat out int vKind;
out vec2 vUv;
out vec3 vCol;
out float vA;
out float vDist;

const float PI = 3.14159265358979;
const float LAMP_H = 1.95;

vec3 viewOf (vec3 p)
{
    return vec3 (dot (p, uCamR), dot (p, uCamU), dot (p, uCamF));
}

void place (vec2 pixel)
{
    gl_Position = vec4 (pixel / uRes * 2.0 - 1.0 + vec2 (aZero, 0.0), 0.0, 1.0);
}

void main()
{
    int q = gl_VertexID / 6, cv = gl_VertexID % 6;
    int b = q / 3;
    vPart = q % 3;
    vec2 c = vec2 ((cv == 1 || cv == 2 || cv == 4) ? 1.0 : -1.0, (cv == 2 || cv == 4 || cv == 5) ? 1.0 : 0.0);
    gl_Position = vec4 (2.0, 2.0, 2.0, 1.0);
    vUv = vec2 (0.0);
    vCol = vec3 (0.0);
    vA = 0.0;
    vDist = 0.0;
    vKind = 0;
    if (b >= uBuoyN)
        return;
    vec4 buoy = uBuoy[b];
    vKind = int (buoy.z + 0.5);
    float seed = buoy.w;
    float bob = 0.07 * sin (1.3 * uTime + 2.0 * PI * seed);
    vec3 base = vec3 (buoy.x, -uCamY + bob, buoy.y);
    vec3 vb = viewOf (base);
    if (vb.z < 2.0)
        return;
    vDist = length (base);
    float focal = uRes.y / (2.0 * uTan.y);

    float period = 2.2 + 1.2 * fract (7.3 * seed);
    float ph = mod (uTime + 9.0 * seed, period);
    float blink = smoothstep (0.0, 0.05, ph) * (1.0 - smoothstep (0.3, 0.5, ph));
    blink += (1.0 - blink) * uPlay;
    vec3 lamp = vKind == 0 ? vec3 (1.0, 0.12, 0.07) : vKind == 1 ? vec3 (0.16, 1.0, 0.42) : vec3 (1.0, 0.62, 0.12);
    vCol = lamp * exp (-vDist / 9000.0);
    vA = blink;

    vec2 basePx = toPx (vb);
    if (vPart == 0)
    {
        vec2 corner = toPx (viewOf (base + uHR * 0.6 * c.x + vec3 (0.0, 2.2 * c.y - 0.05, 0.0)));
        corner.x = basePx.x + sign (c.x) * max (abs (corner.x - basePx.x), 1.6);
        vUv = c;
        place (corner);
    }
    else if (vPart == 1)
    {
        vec2 centre = toPx (viewOf (base + vec3 (0.0, LAMP_H, 0.0)));
        float r = max (1.4 * focal / vb.z, 6.0) * (0.55 + 0.9 * blink) + 2.0;
        vUv = vec2 (c.x, 2.0 * c.y - 1.0);
        place (centre + vUv * r);
    }
    else
    {
        vec2 m = toPx (viewOf (vec3 (buoy.x, -uCamY - LAMP_H, buoy.y)));
        float pxT = 2.0 * uTan.y / uRes.y;
        float spread = 0.06 / pxT;
        float r = max (0.8 * focal / vb.z, 3.0) * (0.6 + 0.6 * blink);
        float y = mix (m.y - spread, basePx.y, c.y);
        vUv = vec2 (c.x, (y - m.y) / spread);
        place (vec2 (m.x + c.x * r, y));
    }
}
