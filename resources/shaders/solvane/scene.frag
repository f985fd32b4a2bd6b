#include <precision>
// The world seen from the ship: a ray march through the sea of cumulus between the lower
// decks and the upper deck, with sky, sun, lightning, the tethered station, the plume, the
// craft laid in at their depths and the glory. Output: colour, and the log-encoded depth.
uniform vec2 uRes;
uniform vec4 uWin;
uniform vec3 uCamR, uCamU, uCamF, uCamP;
uniform vec2 uTan;
uniform float uShear;
uniform float uPix;
uniform float uSeaLod;
uniform float uTime;
uniform vec3 uSun;
uniform vec4 uSunK;
uniform vec3 uPal[19];
uniform vec3 uWindLo, uWindHi;
uniform float uStorm;
uniform vec4 uFlashA, uFlashB;
uniform float uGlowA, uFlicker;
uniform vec4 uStation;
uniform vec2 uSelf;
uniform float uSteps;
uniform float uFrame;
uniform float uNearStep;
uniform float uVirga;
uniform float uRelief;
uniform vec2 uJitter;
uniform sampler2D uCorridor;
uniform vec3 uCorridorAt;
uniform float uGlory, uRays, uBillows, uMammatus, uStreaks;
uniform vec4 uPlume;
uniform vec2 uPlumeDrift;
uniform sampler2D uNoise2;
uniform sampler3D uNoise3;
uniform sampler2D uGloryLut;
uniform sampler2D uCraftCol;
uniform sampler2D uCraftDepth;
uniform float uCraftOn;
uniform vec2 uCraftNF;
out vec4 fragColour;

#define SKY_ZEN uPal[0]
#define SKY_HOR uPal[1]
#define SUN uPal[2]
#define HAZE_LO uPal[3]
#define HAZE_HI uPal[4]
#define HAZE_SUN uPal[5]
#define DECK_LIT uPal[6]
#define DECK_DARK uPal[7]
#define VEIL uPal[8]
#define VIRGA uPal[9]
#define SEA_SUN uPal[10]
#define SEA_AMB uPal[11]
#define SEA_DEEP uPal[12]
#define ABYSS uPal[13]
#define DECKB_LO uPal[14]
#define DECKB_HI uPal[15]
#define DECKA_LO uPal[16]
#define DECKA_HI uPal[17]
#define STREAK uPal[18]

const float Y_LO = -1.7;
const float Y_DECK_A = -2.1;
const float Y_DECK_B = -4.6;
const float T_MAX = 26.0;
const float T_MARCH = 17.0;
const float PI = 3.14159265;
const vec3 FLASH_COL = vec3 (0.95, 0.93, 1.0);

float yHi, yUp, yVeil;

vec4 slab (vec2 uv, float lod) { return textureLod (uNoise2, uv, lod); }
vec4 volume (vec3 p) { return textureLod (uNoise3, p, 0.0); }

vec3 hazeColour (vec3 d)
{
    return mix (HAZE_LO, HAZE_HI, smoothstep (-0.25, 0.35, d.y)) + HAZE_SUN * exp ((dot (d, uSun) - 1.0) * 3.5);
}
float hazeLength (float y) { return mix (mix (19.0, 30.0, smoothstep (-1.0, 3.0, y)), 9.0, uStorm); }
vec3 fogTo (vec3 c, vec3 haze, float t, float L) { return mix (haze, c, exp (-t / L)); }
float planeLod (float t, float dy, float k) { return max (0.0, log2 (uPix * t * k * 256.0 / max (abs (dy), 0.001))); }
float seaLod (float t, float t0)
{
    float span = uSeaLod > 0.5 ? 0.0 : 0.6 * (0.06 + 0.4 * (t - t0)) * (1.0 + t / 12.0);
    return max (0.0, log2 (max (uPix * t, span) * 0.055 * 256.0));
}

vec3 skyColour (vec3 d)
{
    float cs = dot (d, uSun);
    return mix (SKY_HOR, SKY_ZEN, pow (smoothstep (-0.05, 0.65, d.y), 0.7))
           + SUN * (uSunK.x * exp ((cs - 1.0) * 7.0) + uSunK.y * exp ((cs - 1.0) * 45.0) + uSunK.z * exp ((cs - 1.0) * 400.0))
           + vec3 (1.6, 1.5, 1.3) * uSunK.w * smoothstep (0.999950, 0.999985, cs);
}

vec2 cover (vec2 xz, float lod, float soft)
{
    vec2 q = xz + uWindHi.xz;
    q += (slab (q * 0.0125 + vec2 (0.71, 0.23), max (lod - 2.06, 0.0)).gb - 0.5) * 4.0;
    vec2 uv = vec2 (0.42 * q.x, q.y) * 0.052;
    float n = slab (uv, lod).r;
    float m = slab (uv * 3.3 + vec2 (0.31, 0.77), lod + 1.72).a;
    float v = 0.72 * n + 0.38 * m - 0.08;
    return vec2 (smoothstep (0.36 - soft, 0.70 + soft, v + 0.12 * uStorm), v);
}


uint uhash (uint x)
{
    x ^= x >> 16; x *= 0x7FEB352Du; x ^= x >> 15; x *= 0x846CA68Bu; x ^= x >> 16;
    return x;
}
float h01 (uint h) { return float (h >> 8) / 16777216.0; }
uint uhash2 (ivec2 c, uint seed) { return uhash (uint (c.x) ^ uhash (uint (c.y) + seed)); }
float hash12 (ivec2 c, uint seed) { return h01 (uhash2 (c, seed)); }
vec2 hash22 (ivec2 c, uint seed)
{
    uint h = uhash2 (c, seed);
    return vec2 (h01 (h), h01 (uhash (h ^ 0x9E3779B9u)));
}

const vec2 SHEAR = vec2 (0.938, -0.346);

// Kelvin-Helmholtz rolls across the shear: (u, R, inside).
vec3 billowFrame (vec2 xz)
{
    vec2 q = xz + 0.85 * uWindHi.xz;
    float s = dot (q, SHEAR), a = dot (q, vec2 (-SHEAR.y, SHEAR.x));
    ivec2 id = ivec2 (int (floor (s / 3.6)), int (floor (a / 12.0)));
    vec2 hh = hash22 (id, 3u);
    float a0 = 12.0 * float (id.y) + 2.5 + 0.9 * hh.x, a1 = 12.0 * float (id.y) + 9.5 - 0.9 * hh.y;
    float inside = min (a - a0, a1 - a);
    float R = 0.62 * (0.85 + 0.3 * hash12 (id, 4u));
    float u = (fract (s / 3.6) - 0.5) * 3.6 + 0.15 * sin (0.5 * a + 2.1 * float (id.x));
    return vec3 (u, R * smoothstep (-0.05, 0.5, inside), inside);
}

float billowDistance (vec3 p, float h, out vec3 normal)
{
    vec3 f = billowFrame (p.xz);
    float R = f.y;
    normal = vec3 (0.0, -1.0, 0.0);
    if (R < 0.02) return 9.0;
    float hc = R + 0.03;
    vec2 x = vec2 (f.x, h);
    vec2 c0 = vec2 (-0.1 * R, hc), c1 = vec2 (0.82 * R, hc + 0.48 * R), c2 = vec2 (0.42 * R, hc + 0.12 * R);
    float d0 = length (x - c0) - R, d1 = length (x - c1) - 0.42 * R, eye = 0.33 * R - length (x - c2);
    float body = min (d0, d1);
    float dist = max (body, eye);
    vec2 n = eye > body ? -(x - c2) : (d0 < d1 ? x - c0 : x - c1);
    if (dist < 0.3)
        dist += 0.16 * (volume ((p + uWindHi) * vec3 (1.6, 2.2, 1.6)).g - 0.5) * R / 0.42;
    normal = normalize (vec3 (SHEAR.x * n.x, -n.y, SHEAR.y * n.x));
    return dist;
}

float pouchDistance (vec3 p, float h, out vec3 normal)
{
    vec2 q = (p.xz + uWindHi.xz) / 0.75;
    vec2 b = floor (q - 0.5);
    float best = 1e9;
    vec3 grad = vec3 (0.0, -1.0, 0.0);
    for (int k = 0; k < 4; ++k)
    {
        vec2 id = b + vec2 (float (k & 1), float (k >> 1));
        vec2 hh = hash22 (ivec2 (id), 17u);
        vec2 c = id + 0.5 + (hh - 0.5) * 0.45;
        float r = 0.50 + 0.14 * hh.x, ry = 0.20 + 0.20 * hh.y;
        vec3 e = vec3 ((q.x - c.x) / r, (h - 0.03) / ry, (q.y - c.y) / r);
        float l = length (e);
        if (l < best)
        {
            best = l;
            grad = vec3 (e.x / (0.75 * r), -e.y / ry, e.z / (0.75 * r));
        }
    }
    normal = normalize (grad);
    return best - 1.0;
}

vec3 reliefMarch (vec3 c, vec3 d, vec3 haze, float j, float kb, float km)
{
    float cs = dot (d, uSun);
    float H = kb > 0.01 ? 1.5 : 0.55;
    float tIn = (yUp - H - uCamP.y) / d.y, tOut = (yUp - uCamP.y) / d.y;
    vec3 acc = vec3 (0.0);
    float T = 1.0;
    float nr = clamp (ceil ((tOut - tIn) / 0.12), uRelief, 3.0 * uRelief);
    float dt = (tOut - tIn) / nr;
    for (int i = 0; i < 24; ++i)
    {
        if (float (i) >= nr) break;
        float t = tIn + (float (i) + j) * dt;
        vec3 p = uCamP + d * t;
        float h = yUp - p.y;
        vec3 nb = vec3 (0.0, -1.0, 0.0), nm = nb;
        float db = 9.0, dm = 9.0;
        if (kb > 0.01) db = billowDistance (p, h, nb) / 0.07;
        if (km > 0.01 && h < 0.5) dm = pouchDistance (p, h, nm) / 0.12;
        float a = max (kb * (1.0 - smoothstep (-0.7, 0.7, db)), km * (1.0 - smoothstep (-0.6, 0.6, dm)));
        if (a > 0.003)
        {
            bool billow = db < dm;
            vec3 n = billow ? nb : nm;
            float sunL = max (0.8 * dot (n, uSun) + 0.2, 0.0);
            float under = max (-n.y, 0.0);
            float ao = 0.35 + 0.65 * smoothstep (0.0, 0.45, h);
            float glowB = billow ? 0.75 : 0.35;
            vec3 col = (0.75 * DECK_DARK + HAZE_LO * glowB * under * under + DECK_LIT * 0.7 * sunL * uSunK.w) * ao
                       + HAZE_SUN * 0.6 * exp ((cs - 1.0) * 4.0) * (1.0 - sunL) + vec3 (0.9, 0.92, 1.0) * 0.5 * uFlicker * under;
            col = fogTo (col, haze, t, 1.4 * hazeLength (yUp));
            float aa = min (1.0, 1.4 * a);
            acc += T * aa * col;
            T *= 1.0 - aa;
            if (T < 0.03) break;
        }
    }
    return acc + T * c;
}

vec3 upperDeck (vec3 c, vec3 d, vec3 haze, float j)
{
    float cs = dot (d, uSun);
    float t = (yVeil - uCamP.y) / d.y;
    vec3 p = uCamP + d * t;
    vec2 uv = (p.xz + 1.6 * uWindHi.xz) * 0.025;
    float n = slab (vec2 (0.5 * uv.x, uv.y), planeLod (t, d.y, 0.025)).g;
    float a = smoothstep (0.45, 0.8, n) * 0.35 * (1.0 - 0.5 * uStorm);
    vec3 veil = fogTo (VEIL * (0.9 + 0.25 * exp ((cs - 1.0) * 5.0)), haze, t, 1.4 * hazeLength (yVeil));
    c = mix (c, veil, a);

    t = (yUp - uCamP.y) / d.y;
    p = uCamP + d * t;
    vec2 cv = cover (p.xz, planeLod (t, d.y, 0.052), 0.12 * (1.0 - smoothstep (0.05, 0.25, d.y)));
    float kb = 0.0, km = 0.0;
    vec3 frameB = vec3 (0.0);
    if (uBillows + uMammatus > 0.003)
    {
        float tm = (yUp - 0.75 - uCamP.y) / d.y;
        vec3 pm = uCamP + d * tm;
        vec4 g = slab ((pm.xz + uWindHi.xz) * 0.0105 + vec2 (0.13, 0.57), planeLod (tm, d.y, 0.0105));
        kb = uBillows * smoothstep (0.30, 0.45, g.g) * (1.0 - smoothstep (0.12, 0.19, d.y));
        km = uMammatus * smoothstep (0.62 - 0.42 * uStorm, 0.74 - 0.42 * uStorm, g.a) * smoothstep (0.30, 0.60, cv.x);
    }
    if (kb > 0.003)
    {
        frameB = billowFrame (p.xz);
        float lane = smoothstep (0.45, 0.85, abs (frameB.x + 0.06) / 0.62) * smoothstep (-0.8, 0.4, frameB.z);
        cv.x = max (cv.x * (1.0 - kb * lane), cv.x * kb * 0.15 * (1.0 - lane));
    }
    float thick = smoothstep (0.4, 1.0, cv.y + 0.12 * uStorm);
    vec3 cc = mix (DECK_LIT, DECK_DARK, thick) + HAZE_SUN * 0.8 * (1.0 - thick) * exp ((cs - 1.0) * 4.0);
    float fine = slab ((p.xz + uWindHi.xz) * 0.25, planeLod (t, d.y, 0.25)).b;
    cc *= 0.92 + 0.16 * fine;
    cc += vec3 (0.9, 0.92, 1.0) * 0.25 * uFlicker * (1.0 - thick);
    c = mix (c, fogTo (cc, haze, t, hazeLength (yUp)), cv.x);
    if (kb + km > 0.01)
        c = reliefMarch (c, d, haze, j, kb, km);
    if (uVirga >= 0.5)
    {
        float t0 = (yUp - 1.7 - uCamP.y) / d.y, t1 = (yUp - 0.05 - uCamP.y) / d.y;
        float acc = 0.0;
        for (int i = 0; i < 4; ++i)
        {
            if (float (i) >= uVirga) break;
            float tt = mix (t0, t1, (float (i) + 0.5) / uVirga);
            vec3 pp = uCamP + d * tt;
            vec2 q = pp.xz + uWindHi.xz;
            float column = slab (vec2 (0.55 * q.x, q.y) * 0.16, planeLod (tt, d.y, 0.16)).g;
            float gate = smoothstep (0.55, 0.78, cover (pp.xz, planeLod (tt, d.y, 0.052), 0.0).y);
            float a = smoothstep (0.52, 0.72, column) * gate * smoothstep (yUp - 1.7, yUp - 0.5, pp.y) * 0.13 * 4.0 / uVirga;
            acc += a * (1.0 - acc);
        }
        c = mix (c, fogTo (VIRGA, haze, 0.5 * (t0 + t1), hazeLength (2.4)), acc);
    }
    return c;
}

vec3 lowerDecks (vec3 d, vec3 haze)
{
    float cs = dot (d, uSun);
    vec3 c = ABYSS;
    float t = (Y_DECK_B - uCamP.y) / d.y;
    vec3 p = uCamP + d * t;
    vec2 uv = (p.xz + 0.5 * uWindLo.xz) * 0.05;
    float n = slab (vec2 (0.45 * uv.x, uv.y), planeLod (t, d.y, 0.05)).g;
    vec3 cc = mix (DECKB_LO, DECKB_HI, n) * (0.75 + 0.25 * smoothstep (-0.2, 0.3, d.y + 0.3));
    c = mix (c, cc, smoothstep (0.18, 0.45, n));
    c = fogTo (c, haze * vec3 (0.9, 0.78, 0.68), t, 7.5);

    t = (Y_DECK_A - uCamP.y) / d.y;
    p = uCamP + d * t;
    uv = (p.xz + 0.8 * uWindLo.xz) * 0.06;
    float lodA = planeLod (t, d.y, 0.06);
    n = slab (vec2 (0.45 * uv.x, uv.y) + 0.5, lodA).r;
    float m = slab (2.9 * uv + 0.2, lodA + 1.54).a;
    float v = 0.7 * n + 0.4 * m - 0.05;
    cc = mix (DECKA_LO, DECKA_HI, smoothstep (0.3, 0.9, v)) + HAZE_SUN * 0.4 * exp ((cs - 1.0) * 5.0);
    return mix (c, fogTo (cc, haze, t, hazeLength (Y_DECK_A)), smoothstep (0.30, 0.55, v));
}

// The sea's top at xz, and the channels the streaks read.
float seaTop (vec2 xz, float gLod, out vec3 spare)
{
    vec2 q = xz + uWindLo.xz;
    vec2 uv = vec2 (0.68 * q.x, q.y) * 0.055;
    vec4 tn = slab (uv, gLod);
    vec4 tm = slab (2.7 * uv + vec2 (0.37, 0.11), gLod + 1.43);
    float n = tn.r, m = tm.g, v = 0.7 * n + 0.3 * m;
    float base = -1.25 + 0.55 * (n - 0.5) + 0.28 * (m - 0.5) - 0.7 * (1.0 - smoothstep (0.30, 0.42, v));
    float cell = 1.0 - smoothstep (0.50 - 0.08 * uStorm, 0.74 - 0.04 * uStorm, v);
    cell = 1.0 - cell * cell * cell;
    float lateral = textureLod (uCorridor, (xz - uCorridorAt.xy) * uCorridorAt.z, 0.0).r * 4.0;
    float corridor = smoothstep (mix (0.8, 1.25, uStorm), mix (2.0, 1.75, uStorm), lateral);
    spare = vec3 (tn.r, tn.g, q.y);
    return base + cell * corridor * (1.9 + uStorm);
}

float streakOf (vec3 spare)
{
    float band = 0.5 + 0.5 * sin (2.1 * spare.z + 6.0 * (spare.x - 0.5) + 3.0 * (spare.y - 0.5));
    return smoothstep (0.40, 0.80, band) * smoothstep (0.34, 0.54, spare.y);
}

float density (vec3 p, float top, out float lump)
{
    float h = top - p.y;
    float dens = 0.0;
    lump = 0.5;
    if (h > -0.9)
    {
        vec3 Q = p + uWindLo;
        float big = volume (0.30 * Q).g;
        float e0 = h + 0.80 * (big - 0.45);
        lump = big;
        if (e0 > -0.21)
        {
            vec4 r = volume (0.78 * Q + vec3 (0.37, 0.11, 0.73));
            float mid = r.g, fine = r.r;
            float edge = e0 + 0.32 * (mid - 0.5) + 0.07 * (fine - 0.5);
            lump = clamp (0.6 * big + 0.4 * mid, 0.0, 1.0);
            dens = smoothstep (0.0, 0.12, edge) * (0.75 + 0.25 * mid);
        }
    }
    float dy = p.y - 0.12;
    if (abs (dy) < 0.75)
    {
        float w = volume ((p + 1.4 * uWindLo) * vec3 (1.1, 2.2, 2.0) * 0.9375).b;
        dens += smoothstep (0.72 - 0.06 * uStorm, 0.88, w) * exp (-(dy / 0.32) * (dy / 0.32)) * (0.40 + 0.5 * uStorm);
    }
    return dens * (1.0 + 0.5 * uStorm);
}

float sunDensity (vec3 p, float top)
{
    float h = top - p.y;
    if (h < -0.9) return 0.0;
    return smoothstep (0.0, 0.14, h + 0.80 * (volume (0.30 * (p + uWindLo)).g - 0.45));
}

vec3 lightning (vec3 p, vec4 bolt, float extra)
{
    float k = bolt.w + extra;
    if (k <= 0.001) return vec3 (0.0);
    vec3 v = p - bolt.xyz;
    return FLASH_COL * k * 1.8 / (1.0 + 2.0 * dot (v, v));
}

float shipShadow (vec3 p)
{
    vec3 O = uCamP + vec3 (0.0, 0.06, 0.0);
    vec3 v = p - O;
    float sd = -dot (v, uSun);
    if (sd <= 0.0) return 0.0;
    vec3 H = vec3 (uSelf.x, 0.0, uSelf.y), S = vec3 (uSelf.y, 0.0, -uSelf.x);
    vec3 ro = vec3 (dot (v, H) / 0.15, v.y / 0.035, dot (v, S) / 0.035);
    vec3 rd = vec3 (dot (uSun, H) / 0.15, uSun.y / 0.035, dot (uSun, S) / 0.035);
    float e = sqrt (max (dot (ro, ro) - dot (ro, rd) * dot (ro, rd) / dot (rd, rd), 0.0));
    float w = clamp (0.0032 * sd / 0.035, 0.08, 3.0);
    return min (1.0, 1.0 / (w * w)) * (1.0 - smoothstep (max (1.0 - w, 0.0), 1.0 + w, e));
}

// The march: light gathered and what is left, where it went half-opaque, and the light and
// transmittance in front of each of three layer depths.
vec3 march (vec3 d, vec3 haze, float tCap, vec3 gloryK, bool shade, float j, vec3 tL,
            out float T, out float tHit, out vec3 lightAt[3], out vec3 tAt)
{
    vec3 acc = vec3 (0.0);
    T = 1.0;
    tHit = 1e9;
    bool passed[3] = bool[3] (false, false, false);
    float t0 = 0.0, t1 = min (tCap, T_MARCH);
    if (abs (d.y) > 1e-4)
    {
        float a = (Y_LO - uCamP.y) / d.y, b = (yHi - uCamP.y) / d.y;
        t0 = max (t0, min (a, b));
        t1 = min (t1, max (a, b));
    }
    float cs = dot (d, uSun);
    vec3 sunC = SEA_SUN, gloryC = sunC * (gloryK - 1.0) * 0.45;
    float silverK = pow (max (cs, 0.0), 6.0) * 0.5, powderK = 0.25 + 0.25 * (1.0 - cs);
    bool streaks = uStreaks > 0.003;
    if (t1 > t0)
    {
        float t = t0 + 0.06 * j;
        for (int i = 0; i < 48; ++i)
        {
            if (float (i) >= uSteps || t >= t1) break;
            for (int l = 0; l < 3; ++l)
                if (! passed[l] && t > tL[l]) { passed[l] = true; lightAt[l] = acc; tAt[l] = T; }
            vec3 p = uCamP + d * t;
            vec3 spare;
            float top = seaTop (p.xz, seaLod (t, t0), spare);
            float above = p.y - top;
            float dt;
            if (above > 0.75)
                dt = clamp (0.45 * above, 0.08, 0.6) + 0.03 * t;
            else
            {
                dt = (0.06 + 0.022 * t) * uNearStep;
                float lump;
                float dens = density (p, top, lump);
                if (dens > 0.004)
                {
                    float h = max (-above, 0.0);
                    vec3 sp = p + 0.10 * uSun, fp = p + 0.40 * uSun;
                    float tau = (sunDensity (sp, top) * 0.10 + smoothstep (-0.1, 0.3, top - fp.y) * 0.25) * 4.5;
                    float beer = exp (-tau);
                    if (shade) beer *= 1.0 - 0.8 * shipShadow (p);
                    float ms = 0.30 * exp (-0.30 * tau) + 0.12 * exp (-0.08 * tau);
                    float powder = 1.0 - powderK * exp (-5.0 * dens);
                    float hTop = exp (-1.6 * h);
                    float lift = smoothstep (-1.8, 0.6, p.y);
                    float ao = 0.45 + (1.0 + 0.5 * uStorm) * lump;
                    float silver = silverK * exp (-6.0 * h) * (1.0 - 0.5 * dens);
                    vec3 col = sunC * ((beer * powder + ms) * 0.42 * (0.7 + 0.6 * lump) + silver * beer)
                               + SEA_AMB * (0.25 + 0.40 * hTop + 0.25 * lift) * powder * ao * (1.0 + 0.7 * uStorm)
                               + SEA_DEEP * (1.0 - hTop) * 0.45 + gloryC * beer * hTop;
                    if (streaks)
                        col *= mix (vec3 (1.0), STREAK, uStreaks * streakOf (spare) * (0.4 + 0.6 * hTop));
                    col += lightning (p, uFlashA, 0.18 * uGlowA) + lightning (p, uFlashB, 0.0) + FLASH_COL * 0.18 * uFlicker;
                    col = fogTo (col, haze, t, hazeLength (p.y));
                    float alpha = 1.0 - exp (-dens * 3.6 * dt);
                    acc += T * alpha * col;
                    T *= 1.0 - alpha;
                    if (T < 0.5 && tHit > 1e8) tHit = t;
                    if (T < 0.02) { T = 0.0; break; }
                }
                else
                    dt += max (above - 0.1, 0.0) * 0.35;
            }
            t += dt * (0.8 + 0.4 * j);
        }
    }
    for (int l = 0; l < 3; ++l)
        if (! passed[l]) { lightAt[l] = acc; tAt[l] = T; }
    return acc;
}

bool ellipsoid (vec3 d, vec3 centre, vec3 radii, out float t, out vec3 n)
{
    vec3 o = (uCamP - centre) / radii, dd = d / radii;
    float a = dot (dd, dd), b = dot (o, dd), c = dot (o, o) - 1.0;
    float disc = b * b - a * c;
    t = 1e9;
    if (disc < 0.0) return false;
    t = (-b - sqrt (disc)) / a;
    if (t <= 0.0) return false;
    n = normalize ((o + dd * t) / radii);
    return true;
}

// The tethered station: colour and distance, and its alpha (0 when missed).
float station (vec3 d, out vec3 colour, out float dist)
{
    vec3 body = vec3 (0.34, 0.25, 0.18);
    float t1, t2;
    vec3 n1, n2;
    bool h1 = ellipsoid (d, uStation.xyz, vec3 (0.11, 0.085, 0.11), t1, n1);
    bool h2 = ellipsoid (d, uStation.xyz - vec3 (0.0, 0.125, 0.0), vec3 (0.028, 0.02, 0.028), t2, n2);
    dist = 1e9;
    float alpha = 0.0;
    if (h1 && t1 < t2)
    {
        dist = t1;
        colour = body * (0.55 + 0.45 * max (dot (n1, uSun), 0.0)) + vec3 (0.12, 0.08, 0.04);
        alpha = 1.0;
    }
    else if (h2)
    {
        dist = t2;
        colour = 0.6 * body;
        alpha = 1.0;
    }
    if (dot (d.xz, d.xz) > 1e-6)
    {
        vec2 w = uStation.xz - uCamP.xz;
        float tl = dot (w, d.xz) / dot (d.xz, d.xz);
        float width = 0.0006 * tl + 0.004;
        vec3 p = uCamP + d * tl;
        float miss = length (p.xz - uStation.xz);
        float y = uStation.y;
        if (tl > 0.0 && tl < dist && miss < width && p.y > y - 3.5 && p.y < y - 0.14)
        {
            dist = tl;
            colour = 0.5 * body;
            alpha = (1.0 - miss / width) * 0.7 * smoothstep (y - 3.5, y - 2.0, p.y);
        }
    }
    return alpha;
}


// Closest approach of the view ray to the segment a-b: (miss over the radius, distance along
// the ray, parameter), and the side direction.
vec3 tube (vec3 d, vec3 a, vec3 b, float ra, float rb, out vec3 side)
{
    vec3 u = b - a, w0 = a - uCamP;
    float uu = dot (u, u), ud = dot (u, d), wd = dot (w0, d), wu = dot (w0, u);
    float den = uu - ud * ud;
    float s = clamp (den > 1e-9 ? (ud * wd - wu) / den : 0.0, 0.0, 1.0);
    vec3 q = a + u * s;
    float t = dot (q - uCamP, d);
    vec3 miss = uCamP + d * t - q;
    side = length (miss) > 1e-6 ? normalize (miss) : vec3 (0.0, 1.0, 0.0);
    return vec3 (length (miss) / mix (ra, rb, s), t, s);
}

// The volcanic plume: colour, alpha and distance (alpha 0: none).
float plumeOf (vec3 d, out vec3 colour, out float dist)
{
    vec2 dr = uPlumeDrift;
    float trail = smoothstep (0.2, 1.0, length (dr));
    float x = uPlume.x, top = uPlume.y, z = uPlume.z;
    vec3 B = vec3 (x, -2.4, z), M = vec3 (x + 0.12 * dr.x, mix (-2.4, top, 0.55), z + 0.12 * dr.y);
    vec3 H = vec3 (x + 0.35 * dr.x, top - 0.35, z + 0.35 * dr.y), E = vec3 (x + 1.7 * dr.x, top + 0.1, z + 1.7 * dr.y);
    float rh = 0.70 + 0.35 * smoothstep (0.0, 2.5, top);
    vec3 side, s2;
    vec3 best = tube (d, B, M, 0.42, 0.58, side);
    vec3 c = tube (d, M, H, 0.58, 0.85 * rh, s2);
    if (c.x < best.x) { best = c; side = s2; }
    c = tube (d, H, H, rh, rh, s2);
    if (c.x < best.x) { best = c; side = s2; }
    float ash = 0.0, fade = 1.0;
    if (trail > 0.01)
    {
        c = tube (d, H, E, 0.85 * rh, 1.4 * rh, s2);
        c.x /= sqrt (trail);
        if (c.x < best.x)
        {
            best = c;
            side = s2;
            vec3 rp = uCamP + d * c.y;
            ash = clamp (length (rp.xz - H.xz) / max (length (E.xz - H.xz), 0.1), 0.0, 1.0);
            fade = 1.0 - 0.8 * ash;
        }
    }
    float k = best.x;
    dist = best.y;
    if (k > 1.8 || dist <= 0.0) return 0.0;
    vec3 rp = uCamP + d * dist;
    vec3 nz = volume (rp * vec3 (0.75, 0.6, 0.75) + vec3 (0.0, -0.04 * uTime, 0.0)).rgb;
    float edge = k + 0.7 * (nz.g - 0.5) + 0.4 * (nz.r - 0.5);
    float alpha = (1.0 - smoothstep (0.3, 1.05, edge)) * fade * 0.95 * uPlume.w;
    vec3 n = normalize (side * min (k, 1.0) - d * sqrt (max (1.0 - k * k, 0.0)) + 0.9 * (nz - 0.5));
    float lit = clamp (0.45 + 0.55 * dot (n, uSun), 0.0, 1.0);
    colour = mix (vec3 (0.11, 0.085, 0.07), vec3 (0.46, 0.33, 0.23), lit * (0.25 + 0.75 * uSunK.w)) * (0.85 + 0.3 * nz.b);
    colour = mix (colour, vec3 (0.40, 0.33, 0.28), 0.4 * ash);
    colour = fogTo (colour, hazeColour (d), dist, 1.15 * hazeLength (1.0));
    return alpha < 0.003 ? 0.0 : min (alpha, 0.95);
}

vec3 rays (vec3 d, float tEnd)
{
    float cs = dot (d, uSun);
    vec3 w = d * uSun.y - uSun * d.y;
    vec2 dir = w.xz / max (length (w.xz), 1e-4);
    vec2 P0 = uCamP.xz + uSun.xz * (yUp - uCamP.y) / max (uSun.y, 1e-3);
    float acc = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        vec2 q = P0 + dir * (3.0 + 3.0 * float (i)) + uWindHi.xz;
        q += (texture (uNoise2, q * 0.0125 + vec2 (0.71, 0.23), 1.2).gb - 0.5) * 4.0;
        vec2 uv = vec2 (0.42 * q.x, q.y) * 0.052;
        float v = 0.72 * texture (uNoise2, uv, 1.2).r + 0.38 * texture (uNoise2, uv * 3.3 + vec2 (0.31, 0.77), 1.2).a - 0.08;
        acc += 0.45 - smoothstep (0.36, 0.70, v + 0.12 * uStorm);
    }
    acc /= 3.0;
    float phase = (0.2 + 1.4 * exp ((cs - 1.0) * 7.0)) * (1.0 - smoothstep (0.990, 0.998, cs)) + 0.3 * exp ((-cs - 1.0) * 8.0);
    float depth = 1.0 - exp (-max (tEnd - 2.0, 0.0) / 7.0);
    return (0.55 * SUN + HAZE_SUN) * uRays * phase * depth * acc * 0.32;
}

void main()
{
    yHi = mix (1.6, 2.4, uStorm);
    yUp = uCamP.y + mix (3.3, 2.5, uStorm);
    yVeil = uCamP.y + 7.5;
    vec2 ndc = (gl_FragCoord.xy - uWin.xy) / uWin.zw * 2.0 - 1.0 + uJitter;
    vec3 d = normalize (uCamR * ndc.x * uTan.x + uCamU * (ndc.y * uTan.y + uShear) + uCamF);
    vec3 haze = hazeColour (d);
    vec2 fp = gl_FragCoord.xy + 5.588238 * uFrame;
    float j = fract (52.9829189 * fract (0.06711056 * fp.x + 0.00583715 * fp.y));
    float cs = dot (d, uSun);

    // Neighbours.
    vec3 nbCol = vec3 (0.0);
    float nbDist = 1e9, aNb = 0.0, tCap = T_MAX;
    if (uStation.w > 0.003)
    {
        aNb = station (d, nbCol, nbDist) * uStation.w;
        if (aNb > 0.99) tCap = nbDist;
    }

    // The plume.
    vec3 plumeCol = vec3 (0.0);
    float plumeDist = 1e9, aPl = 0.0;
    if (uPlume.w > 0.003)
        aPl = plumeOf (d, plumeCol, plumeDist);

    // Craft from their own target.
    float craftA = 0.0, tC = 1e9;
    vec3 craftC = vec3 (0.0);
    bool craftSolid = false;
    if (uCraftOn > 0.5)
    {
        ivec2 ip = ivec2 (gl_FragCoord.xy);
        vec4 c = texelFetch (uCraftCol, ip, 0);
        if (c.a > 0.004)
        {
            float zd = texelFetch (uCraftDepth, ip, 0).r;
            if (zd >= 0.99999)
            {
                ivec2 last = textureSize (uCraftDepth, 0) - 1;
                for (int y = -1; y <= 1; ++y)
                    for (int x = -1; x <= 1; ++x)
                        zd = min (zd, texelFetch (uCraftDepth, clamp (ip + ivec2 (x, y), ivec2 (0), last), 0).r);
            }
            if (zd < 0.99999)
            {
                float n = uCraftNF.x, f = uCraftNF.y;
                tC = 2.0 * n * f / ((f + n) - (2.0 * zd - 1.0) * (f - n)) / max (dot (d, uCamF), 0.001);
                craftC = fogTo (c.rgb / c.a, haze, tC, 1.1 * hazeLength (uCamP.y + d.y * tC));
                craftA = c.a;
                craftSolid = c.a > 0.99;
                if (craftSolid) tCap = min (tCap, tC);
            }
        }
    }

    // Glory and the ship's shadow around the antisolar point.
    vec3 gloryK = vec3 (1.0);
    bool shade = false;
    if (uGlory > 0.003 && -cs > cos (radians (40.0)))
    {
        float th = degrees (acos (-cs)) / 40.0;
        float g = pow (texture (uGloryLut, vec2 (th * 63.0 / 64.0 + 0.5 / 64.0, 0.5)).r, 2.5);
        gloryK = 1.0 + uGlory * g * vec3 (1.45, 1.5, 1.6);
        shade = th * 40.0 < 6.0;
    }

    vec3 tL = vec3 (aNb > 0.003 ? nbDist : 1e9, aPl > 0.003 ? plumeDist : 1e9, craftA > 0.0 ? tC : 1e9);
    float T, tHit;
    vec3 lightAt[3];
    vec3 tAt;
    vec3 acc = march (d, haze, tCap, gloryK, shade, j, tL, T, tHit, lightAt, tAt);

    vec3 col = vec3 (0.0);
    if (T > 0.004)
    {
        vec3 bg;
        if (d.y > 0.01)
        {
            bg = upperDeck (skyColour (d), d, haze, j);
            bg = mix (bg, haze, 1.0 - exp (-0.022 / max (d.y, 0.004)));
        }
        else if (d.y < -0.002)
        {
            bg = lowerDecks (d, haze);
            bg = mix (bg, haze, 1.0 - exp (-0.030 / max (-d.y, 0.004)));
        }
        else
            bg = haze;
        col += T * bg;
    }

    // Layers, farthest first, each over what lies behind it and under the light in front.
    col += acc;
    vec3 layerCol[3] = vec3[3] (fogTo (nbCol, haze, nbDist, 1.1 * hazeLength (0.0)), plumeCol, craftC);
    float layerA[3] = float[3] (aNb > 0.003 ? aNb : 0.0, aPl > 0.003 ? aPl : 0.0, craftA);
    bool done[3] = bool[3] (false, false, false);
    for (int pass = 0; pass < 3; ++pass)
    {
        int far = -1;
        for (int l = 0; l < 3; ++l)
            if (! done[l] && layerA[l] > 0.0 && (far < 0 || tL[l] > tL[far])) far = l;
        if (far < 0) break;
        done[far] = true;
        col = lightAt[far] + tAt[far] * layerA[far] * layerCol[far] + (1.0 - layerA[far]) * (col - lightAt[far]);
    }

    if (uRays > 0.003)
    {
        float tEnd = tHit < 1e8 ? tHit : T_MAX;
        if (aPl > 0.3) tEnd = min (tEnd, plumeDist);
        if (craftSolid) tEnd = min (tEnd, tC);
        col += rays (d, tEnd);
    }

    col += FLASH_COL * 0.06 * uFlicker;
    col = col / (1.0 + 0.22 * max (col - 0.75, 0.0));

    float depth = tHit < 1e8 ? tHit : (d.y > 0.0 ? min ((yUp - uCamP.y) / d.y, T_MAX) : T_MAX);
    if (aNb > 0.5) depth = min (depth, nbDist);
    if (aPl > 0.5) depth = min (depth, plumeDist);
    if (craftA > 0.5 && (craftSolid || tC < tHit)) depth = min (depth, tC);
    fragColour = vec4 (col, log2 (1.0 + depth) / log2 (27.0));
}
