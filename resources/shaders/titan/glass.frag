// The capsule glass over the view: the rotor disc and its shadow, the tholin film and
// flakes that grow between wipes and are pushed to the edges of each blade's arc, and the
// blades while a wipe runs. Premultiplied, blended over the scene. Times are relative to
// now (uWipe: wipe start, the wipe before, deposit start, blade fraction or -10).
#include <glass>
#include "titan/hash.glsl"

uniform sampler2D uNoise;
uniform vec2 uTan, uRes;
uniform vec4 uWipe, uStroke, uRotor;
uniform vec3 uGen;

in vec2 vUv;
out vec4 outColour;

const float PI = 3.14159265358979;

vec4 over (vec4 front, vec4 back)
{
    return front + (1.0 - front.a) * back;
}

vec4 bytes4 (ivec2 cell, uint seed)
{
    uint h = ih (uint (cell.x) * 0x9E3779B1u ^ ih (uint (cell.y) * 0x85EBCA77u ^ seed));
    return vec4 (float (h & 255u), float ((h >> 8u) & 255u), float ((h >> 16u) & 255u), float (h >> 24u)) / 255.0;
}

bool onPane (int i, vec2 X)
{
    vec4 m = WM[i];
    return m.x + m.y * X.y < X.x && X.x < m.z + m.w * X.y;
}

float segmentDistance (vec2 p, vec2 a, vec2 b)
{
    vec2 ab = b - a;
    float h = clamp (dot (p - a, ab) / max (dot (ab, ab), 1e-12), 0.0, 1.0);
    return length (p - a - ab * h);
}

vec4 rotorDisc (vec3 d)
{
    float tilt = uRotor.y;
    vec3 n = vec3 (0.0, cos (tilt), -sin (tilt));
    float den = dot (d, n);
    if (abs (den) < 1e-5)
        return vec4 (0.0);
    float k = dot (HUB, n) / den;
    if (k <= 0.0)
        return vec4 (0.0);
    vec3 q = d * k - HUB;
    float rho = length (q);
    if (rho > ROT_R + 0.4)
        return vec4 (0.0);
    float disc = 1.0 - smoothstep (ROT_R - 0.4, ROT_R + 0.05, rho);
    float tips = exp (-sq ((rho - (ROT_R - 0.3)) / 0.25));
    float alpha = (0.09 + 0.07 * tips) * disc;
    float phi = atan (q.x, dot (q, vec3 (0.0, -sin (tilt), -cos (tilt))));
    float dphi = mod (phi - uRotor.x + PI / 2.0, PI) - PI / 2.0;
    float glint = exp (-sq (dphi / 0.38)) * smoothstep (ROT_R - 2.4, ROT_R - 0.3, rho) * disc;
    return vec4 (vec3 (0.02, 0.018, 0.016) * alpha + vec3 (0.30, 0.24, 0.16) * 1.15 * glint, alpha);
}

void main()
{
    vec2 ndc = vUv * 2.0 - 1.0;
    vec3 d = vec3 (ndc.x * uTan.x, (ndc.y - SHR) * uTan.y, -1.0);
    vec3 P = d * (YB * SB - ZB * CB) / (d.y * SB - CB);
    vec2 g = vec2 (P.x, (P.y - YB) * CB - (P.z + ZB) * SB);
    float aa = 0.75 * length (fwidth (g));
    vec2 X = vec2 (vUv.x, 1.0 - vUv.y) * CAB_PX;
    float wipeStart = uWipe.x, wipePrev = uWipe.y, deposit = uWipe.z;
    float o = uStroke.x, p = uStroke.y, o2 = uStroke.z, p2 = uStroke.w;

    float tw = deposit, gen = uGen.z;
    float band = 0.0, bandAngle = 0.0, bandRadius = 0.0;
    for (int i = 0; i < NW; ++i)
    {
        if (! onPane (i, X))
            continue;
        vec2 rel = g - WP[i];
        float rho = length (rel);
        float sweep = WA[i].y - WA[i].x;
        float x = (atan (rel.y, rel.x) - WA[i].x) / sweep;
        float rIn = WA[i].z, rOut = WA[i].w;
        if (rho > rIn && rho < rOut && x > 0.0 && x < 1.0)
        {
            float xi = 0.5 - sin (asin (1.0 - 2.0 * x) / 3.0);
            float outT = wipeStart + xi * o, backT = wipeStart + o + p + (1.0 - xi) * o;
            float crossed = backT <= 0.0 ? backT : outT <= 0.0 ? outT : wipePrev + o2 + p2 + (1.0 - xi) * o2;
            float crossedGen = (backT <= 0.0 || outT <= 0.0) ? uGen.x : uGen.y;
            if (crossed > tw)
            {
                tw = crossed;
                gen = crossedGen;
            }
        }
        float inAngle = step (0.0, x) * step (x, 1.0);
        float beyond = (1.0 - smoothstep (0.0, 0.007 + aa, rho - rOut)) * step (rOut, rho) * inAngle;
        float inside = (1.0 - smoothstep (0.0, 0.005 + aa, rIn - rho)) * step (rho, rIn) * inAngle;
        float past = (1.0 - smoothstep (0.0, 0.009 + aa, (x - 1.0) * abs (sweep) * rho)) * step (1.0, x)
                     * step (rIn, rho) * step (rho, rOut);
        float b = max (beyond, max (inside, past));
        if (b > band)
        {
            band = b;
            bandAngle = atan (rel.y, rel.x);
            bandRadius = rho;
        }
    }

    float age = max (-tw, 0.0);
    float aspect = uRes.x / uRes.y;
    vec2 pp = vec2 (vUv.x * aspect, vUv.y);
    float ex = 1.0 - smoothstep (0.0, 0.6, min (pp.x, aspect - pp.x));
    float ey = 1.0 - smoothstep (0.0, 0.32, min (pp.y, 1.0 - pp.y));
    float w = (0.22 + 0.78 * clamp (max (ex, ey) + 0.7 * ex * ey, 0.0, 1.0))
              * (0.35 + 1.3 * texture (uNoise, g * 1.15 + vec2 (0.13, 0.71)).g);
    float D = 1.3 * (1.0 - exp (-age * FLAKE_RATE * w / 1.3));
    float film = 0.5 * (1.0 - exp (-age * FILM_RATE * w / 0.5));
    if (wipeStart > -1e8 && band > 0.0)
    {
        float pushed = clamp ((wipeStart - max (wipePrev + 2.0 * o2 + p2, deposit)) * FLAKE_RATE * w * 1.4, 0.0, 0.7)
                       * smoothstep (wipeStart, wipeStart + o, 0.0);
        film = max (film, band * pushed * (0.55 + 0.45 * texture (uNoise, vec2 (bandAngle * 4.0, bandRadius * 30.0)).a));
    }

    vec4 result = rotorDisc (normalize (d));
    float shadow = exp (-sq ((g.x - uRotor.z - 0.35 * g.y) / 0.16)) * uRotor.w;
    result = over (vec4 (0.0, 0.0, 0.0, shadow), result);
    result = over (vec4 (vec3 (0.075, 0.042, 0.018) * film, 0.3 * film), result);

    if (D > 0.015)
    {
        ivec2 offset = ivec2 (int (gen * 7.0), int (gen * 3.0));
        vec2 fc = g / CELL;
        ivec2 cell = ivec2 (floor (fc)) + offset;
        vec4 ha = bytes4 (cell, 201u), hb = bytes4 (cell, 202u);
        float h = 1.35 * ha.x + 0.04;
        if (h < D)
        {
            vec2 local = fract (fc) - (0.3 + 0.4 * ha.yz);
            float a = 2.0 * PI * hb.x;
            local = mat2 (cos (a), -sin (a), sin (a), cos (a)) * local;
            local.y *= 1.0 + 0.9 * hb.y;
            vec2 nuv = g * 88.0 + 7.0 * hb.zw;
            float fray = 0.9 * (texture (uNoise, nuv).a - 0.5) + 0.45 * (texture (uNoise, nuv).g - 0.5);
            float dist = length (local) / (0.09 + 0.42 * ha.w * ha.w) + fray;
            float alpha = (1.0 - smoothstep (0.6, 1.0, dist)) * smoothstep (h, h + 0.08, D) * (0.55 + 0.4 * fract (7.31 * hb.x));
            vec3 c = mix (vec3 (0.16, 0.09, 0.045), vec3 (0.58, 0.34, 0.15), fract (5.17 * hb.y + 3.3 * hb.z))
                     + vec3 (0.08, 0.045, 0.0) * clamp (dist, 0.0, 1.0);
            result = over (vec4 (c * alpha, 0.75 * alpha), result);
        }
        vec2 ff = g / FINE;
        ivec2 fine = ivec2 (floor (ff)) + 3 * offset;
        vec4 hf = bytes4 (fine, 211u);
        if (2.4 * hf.x + 0.06 < D)
        {
            float dist = length (fract (ff) - (0.3 + 0.4 * hf.yz)) / (0.12 + 0.16 * hf.w);
            float alpha = 0.55 * (1.0 - smoothstep (0.6, 1.0, dist));
            result = over (vec4 (vec3 (0.20, 0.12, 0.06) * alpha, 0.7 * alpha), result);
        }
    }

    if (uWipe.w > -9.0)
        for (int i = 0; i < NW; ++i)
        {
            if (! onPane (i, X))
                continue;
            float angle = mix (WA[i].x, WA[i].y, uWipe.w);
            vec2 dir = vec2 (cos (angle), sin (angle));
            vec2 normal = sign (WA[i].y - WA[i].x) * vec2 (-dir.y, dir.x);
            vec2 pivot = WP[i];
            float rIn = WA[i].z, rOut = WA[i].w;
            float arm = 1.0 - smoothstep (0.008 * WW - aa, 0.008 * WW + aa,
                                          segmentDistance (g, pivot, pivot + dir * (rIn + rOut) / 2.0 + normal * 0.007 * WW));
            result = over (vec4 (vec3 (0.035, 0.03, 0.03) * arm, arm), result);
            float blade = 1.0 - smoothstep (0.010 * WW - aa, 0.010 * WW + aa,
                                            segmentDistance (g, pivot + dir * (rIn - 0.01), pivot + dir * (rOut + 0.01)));
            vec3 c = vec3 (0.012, 0.011, 0.012) + vec3 (0.07, 0.05, 0.035) * smoothstep (0.002 * WW, 0.008 * WW, dot (g - pivot, normal));
            result = over (vec4 (c * blade, blade), result);
        }
    outColour = result;
}
