// The ice terrain height on positions pr relative to the camera's whole-metre cell: the
// processor's IceTerrain::heightAt with the curvature of the moon added. Every offset that
// would lose precision at 665 km (layer offsets, lineae, chaos and structure cell bases)
// arrives as a uniform reduced in doubles, so only small distances are added here.
// HTEX (uv) is defined per stage by the scene. Needs nothing before it.
#include "common/ih.glsl"
#include "common/hcell.glsl"
#include "common/dss.glsl"

uniform sampler2D uHeight;
uniform vec2 uCamCell, uCamFrac;
uniform vec2 uTexOff0, uTexOff1, uTexOff2, uTexOff3;
uniform vec4 uLinOff;   // sA mod 1100, tA mod 1600, sB mod 1700, tB mod 2300 of the cell
uniform vec2 uLinBase;  // line index of the cell in families A and B
uniform vec2 uChaosOff, uChaosBase;
uniform vec2 uStructOff, uStructBase;

const float PI = 3.14159265358979;
const float L0 = 7000.0, L1 = 1250.0, L2 = 190.0, L3 = 50.0;
const float CHB = 14.0;
const int CHM = 47500;
const float SC = 70.0;
const int SM = 9500;
const float PROB_IN = 0.3, PROB_OUT = 0.035;
const float CURV_R = 1560000.0;

const vec2 LINA_D = vec2 (0.904752, 0.425939), LINA_P = vec2 (-0.425939, 0.904752);
const vec2 LINB_D = vec2 (-0.370181, 0.928960), LINB_P = vec2 (-0.928960, -0.370181);

// One steel structure of a 70 m cell.
struct Steel
{
    bool here;
    int variant;
    vec2 foot;      // within the cell, 0..1
    float scale;
    float angle;
    float radius;
    float seed;
};

Steel structCell (ivec2 cell)
{
    Steel s;
    ivec2 c = (cell + SM * 64) % SM;
    ivec2 g = (c + 608000) / 4;
    float chance = hcell (g, 47u) < 0.3 ? PROB_IN : PROB_OUT;
    s.here = hcell (c, 41u) <= chance;
    s.variant = min (3, int (floor (4.0 * hcell (c, 42u))));
    s.foot = vec2 (0.22) + 0.56 * vec2 (hcell (c, 43u), hcell (c, 44u));
    s.scale = 0.8 + 0.5 * hcell (c, 45u);
    s.angle = 2.0 * PI * hcell (c, 46u);
    float r = s.variant == 0 ? 2.4 : s.variant == 1 ? 6.0 : s.variant == 2 ? 2.8 : 3.4;
    s.radius = r * s.scale;
    s.seed = hcell (c, 48u);
    return s;
}

// The cell of pr relative to the structure base, and that cell's structure.
Steel structureAt (vec2 pr, out vec2 cellRel)
{
    cellRel = floor (uStructOff + pr / SC);
    return structCell (ivec2 (cellRel) + ivec2 (uStructBase));
}

// A foot relative to the camera cell: whole cells less the base stay exact.
vec2 footOf (vec2 cellRel, Steel s)
{
    return (cellRel + s.foot - uStructOff) * SC;
}

// Snow heaped at the foot of the structure of pr's own cell (the height), and its contact
// shadow; both 0 without one.
float structFoot (vec2 pr, out float shadow, out vec2 slope)
{
    vec2 cellRel;
    Steel s = structureAt (pr, cellRel);
    shadow = 0.0;
    slope = vec2 (0.0);
    if (! s.here)
        return 0.0;
    vec2 d = pr - footOf (cellRel, s);
    float r2 = dot (d, d);
    float spread = s.radius + 1.5;
    float drift = 0.55 * s.scale * exp (-r2 / (2.0 * spread * spread));
    float tight = 0.75 * s.radius;
    shadow = 0.45 * exp (-r2 / (2.0 * tight * tight));
    slope = -drift * d / (spread * spread);
    return drift;
}

float chaosMaskOf (vec4 b)
{
    return smoothstep (0.66, 0.74, b.a);
}

// One family of lineae at pr: x = height, y = tint, zw = gradient.
vec4 lineaFam (vec2 pr, float warp, vec2 dwarp, vec2 D, vec2 P, vec2 off, float base, float period, float wavelength,
               uint seed)
{
    float s = off.x + dot (pr, D) + warp;
    float line = floor (s / period);
    float ds = s - (line + 0.5) * period;
    ivec2 i = ivec2 (int (line + base), 0);
    float r1 = hcell (ivec2 (i.x, 7), seed), r2 = hcell (ivec2 (i.x, 8), seed), r3 = hcell (ivec2 (i.x, 9), seed);
    float H = 3.0 + 8.0 * r1 * r1;
    float w = 9.0 + 9.0 * r2;
    float sg = 0.55 * w;
    float t = off.y + dot (pr, P);
    float phase = 2.0 * PI * t / wavelength + 2.0 * PI * r3;
    float x = 0.5 + 0.5 * sin (phase);
    float amp = smoothstep (0.15, 0.55, x);
    float q1 = (ds - w) / sg, q2 = (ds + w) / sg, q3 = ds / (0.7 * sg);
    float e1 = exp (-q1 * q1), e2 = exp (-q2 * q2), e3 = exp (-q3 * q3);
    float profile = e1 + e2 - 0.45 * e3;
    float dprofile = -2.0 * (e1 * q1 / sg + e2 * q2 / sg - 0.45 * e3 * q3 / (0.7 * sg));
    float damp = dss (0.15, 0.55, x) * 0.5 * cos (phase) * 2.0 * PI / wavelength;
    vec2 g = H * (damp * profile * P + amp * dprofile * (D + dwarp));
    return vec4 (amp * H * profile, amp * (0.45 * (e1 + e2) + e3), g);
}

// Both families: x = height, y = the larger tint, zw = gradient. bb is layer 1's blue,
// dbb its gradient (the warp that bends the lines).
vec4 lineae (vec2 pr, float bb, vec2 dbb)
{
    float warp = (bb - 0.5) * 160.0;
    vec2 dwarp = 160.0 * dbb;
    vec4 a = lineaFam (pr, warp, dwarp, LINA_D, LINA_P, uLinOff.xy, uLinBase.x, 1100.0, 1600.0, 101u);
    vec4 b = lineaFam (pr, warp, dwarp, LINB_D, LINB_P, uLinOff.zw, uLinBase.y, 1700.0, 2300.0, 202u);
    return vec4 (a.x + b.x, max (a.y, b.y), a.zw + b.zw);
}

// One chaos block of pr's 14 m cell: x = exists, y = plateau, z = top, w unused; the
// gradients of plateau and top come back in dPlateau, dTop.
vec4 chaosBlock (vec2 pr, out vec2 dPlateau, out vec2 dTop)
{
    vec2 q = uChaosOff + pr / CHB;
    ivec2 cc = (ivec2 (floor (q)) + ivec2 (uChaosBase) + CHM * 64) % CHM;
    vec2 f = fract (q);
    float exists = hcell (cc, 31u) <= 0.78 ? 1.0 : 0.0;
    float h32 = hcell (cc, 32u);
    float height = 0.6 + 3.6 * h32 * h32;
    vec2 tilt = (vec2 (hcell (cc, 33u), hcell (cc, 34u)) - 0.5) * 0.45;
    float m = 0.08 + 0.10 * hcell (cc, 35u);
    vec2 edge = min (f, 1.0 - f);
    vec2 side = vec2 (f.x < 0.5 ? 1.0 : -1.0, f.y < 0.5 ? 1.0 : -1.0) / CHB;
    float px = smoothstep (m, m + 0.16, edge.x), pz = smoothstep (m, m + 0.16, edge.y);
    dPlateau = vec2 (dss (m, m + 0.16, edge.x) * side.x * pz, dss (m, m + 0.16, edge.y) * side.y * px);
    dTop = tilt;
    return vec4 (exists, px * pz, height + dot (tilt, (f - 0.5) * CHB), 0.0);
}

float chaos (vec2 pr, float mask, float rubble)
{
    if (mask < 0.005)
        return 0.0;
    vec2 dp, dt;
    vec4 block = chaosBlock (pr, dp, dt);
    return mask * (block.x * block.y * block.z + (rubble - 0.5) * 1.2 - 0.8);
}

float terrainH (vec2 pr, out vec4 a, out vec4 b, out vec4 c)
{
    a = HTEX (uTexOff0 + pr / L0);
    b = HTEX (uTexOff1 + pr / L1);
    c = HTEX (uTexOff2 + pr / L2);
    vec2 rel = pr - uCamFrac;
    float dist = length (rel);
    float swell = (a.a - 0.5) * 70.0;
    float hills = (b.r - 0.5) * 30.0 * (0.3 + 0.7 * a.g);
    float ridges = (a.r - 0.5) * 24.0 * smoothstep (0.55, 0.8, a.b);
    float dune = ((c.r - 0.5) * 1.6 + (c.b - 0.5) * 0.6) * (1.0 - smoothstep (600.0, 2000.0, dist));
    if (dist < 600.0)
    {
        vec4 d = HTEX (uTexOff3 + pr / L3);
        dune += ((d.r - 0.5) * 1.1 + (d.b - 0.5) * 0.9 + (d.g - 0.5) * 0.4) * (1.0 - smoothstep (250.0, 600.0, dist));
    }
    float h = swell + hills + ridges + dune + lineae (pr, b.b, vec2 (0.0)).x - dist * dist / (2.0 * CURV_R);
    float cm = chaosMaskOf (b) * (1.0 - smoothstep (700.0, 900.0, dist));
    if (dist < 900.0)
        h += chaos (pr, cm, c.g);
    if (dist < 400.0)
    {
        float shadow;
        vec2 slope;
        h += structFoot (pr, shadow, slope) * (1.0 - cm) * (1.0 - smoothstep (300.0, 400.0, dist));
    }
    return h;
}

float terrainH (vec2 pr)
{
    vec4 a, b, c;
    return terrainH (pr, a, b, c);
}
