#include <precision>
// The window glass: the resolved scene upsampled into the window, rain streaking outward on
// the pane, and the visible lightning channels where no nearer cloud hides them.
uniform sampler2D uScene;
uniform vec2 uRes;
uniform vec4 uWin;
uniform vec2 uSceneScale;
uniform vec2 uTexel;
uniform float uTime;
uniform float uRain;
uniform float uSpeed;
uniform float uVignette;
uniform float uFlicker;
uniform vec3 uCamR, uCamU, uCamF, uCamP;
uniform vec2 uTan;
uniform float uShear;
uniform float uPix;
uniform vec4 uBoltA[32];
uniform vec4 uBoltB[32];
uniform vec4 uBoltC[2];
uniform vec2 uBoltR;
out vec4 fragColour;

const float PI = 3.14159265;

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

vec3 drops (vec2 w, float layer, float cellsA, float cellsR, float speed)
{
    vec2 c = vec2 (0.0, -2.6);
    vec2 rel = w - c;
    float r = length (rel) + 0.02;
    float ang = atan (rel.y, rel.x) / (2.0 * PI) + 0.5;
    vec2 cell = vec2 (ang * cellsA, r * cellsR + 7.0 * layer);
    vec2 f = fract (cell);
    vec2 h = hash22 (ivec2 (floor (cell)), uint (13.0 + 7919.0 * layer));
    float on = step (0.80 - 0.15 * uRain, h.x);
    float head = fract (uTime * speed * (0.6 + 0.8 * h.y) + 7.0 * h.x);
    float tail = 0.18 + 0.25 * h.y;
    float dx = (f.x - 0.5 - 0.6 * (h.y - 0.5)) * (r * 2.0 * PI / cellsA);
    float dy = (f.y - head) / cellsR;
    float width = 0.004 + 0.003 * h.x;
    float along = smoothstep (-tail / cellsR, 0.0, dy) * step (dy, 0.0);
    float across = 1.0 - smoothstep (0.0, width * (0.5 + along), abs (dx));
    float headBlob = 1.0 - smoothstep (0.0, 1.6 * width, length (vec2 (dx, dy)));
    float m = max (0.7 * across * along, headBlob) * on;
    vec2 dir = normalize (rel);
    vec2 offset = (dir * (-0.012 - 0.15 * dy) + vec2 (-dir.y, dir.x) * 2.5 * dx) * m;
    return vec3 (offset, m);
}

float zig (float x)
{
    float i = floor (x);
    return mix (h01 (uhash (uint (int (i)) + 0xB017u)), h01 (uhash (uint (int (i) + 1) + 0xB017u)), fract (x)) - 0.5;
}

vec4 boltVertex (int i, int v) { return i == 0 ? uBoltA[v] : uBoltB[v]; }

float channel (vec3 d, int i)
{
    vec3 tc = uBoltC[i].xyz - uCamP;
    float dc = length (tc);
    float r = i == 0 ? uBoltR.x : uBoltR.y;
    if (dc > r && dot (d, tc) < sqrt (dc * dc - r * r)) return 0.0;
    float core = 0.0, glow = 0.0;
    for (int v = 1; v < 32; ++v)
    {
        vec4 s1 = boltVertex (i, v);
        if (s1.w <= 0.0) continue;
        vec3 S0 = boltVertex (i, v - 1).xyz, S1 = s1.xyz;
        vec3 u = S1 - S0, w0 = S0 - uCamP;
        float a = dot (u, u), b = dot (u, d), e = dot (d, w0), dd = dot (u, w0);
        float s = clamp ((b * e - dd) / max (a - b * b, 1e-7), 0.0, 1.0);
        vec3 cp = S0 + u * s - uCamP;
        float tt = max (dot (cp, d), 0.01);
        vec3 miss = cp - d * tt;
        vec3 cr = cross (u, d);
        vec3 across = cr / max (length (cr), 1e-6);
        float segAng = length (u - d * b) / tt;
        float wiggle = (0.17 * zig (6.0 * s + 7.31 * float (v)) + 0.06 * zig (19.0 * s + 3.17 * float (v))) * segAng * sin (PI * s);
        float sg = dot (miss, across) / tt;
        float ang = length (vec2 (sg - wiggle, length (miss - across * dot (miss, across)) / tt));
        core = max (core, s1.w * exp (-pow (ang / max (1.2 * uPix, 0.0022), 2.0)));
        glow = max (glow, s1.w * exp (-ang / 0.012));
    }
    return core + 0.35 * glow;
}

vec3 boltColour (float k) { return 0.9 * k * vec3 (0.75, 0.72, 1.0) + 2.4 * max (k - 0.35, 0.0) * vec3 (1.0); }

void main()
{
    vec2 px = gl_FragCoord.xy - uWin.xy;
    vec2 uv = px * uSceneScale;
    vec2 w = (px - uWin.zw / 2.0) / uWin.w;
    vec2 offset = vec2 (0.0);
    float mask = 0.0;
    if (uRain > 0.01)
    {
        vec3 a = drops (w, 0.0, 140.0, 2.2, 0.16 + 0.12 * uSpeed);
        vec3 b = drops (w, 1.0, 220.0, 3.4, 0.22 + 0.16 * uSpeed);
        offset = (a.xy + b.xy) * uRain;
        mask = max (a.z, b.z) * uRain;
        vec2 g = 90.0 * w;
        ivec2 gi = ivec2 (floor (g));
        vec2 gf = fract (g) - 0.5;
        vec2 hh = hash22 (gi, 21u);
        float bead = (1.0 - smoothstep (0.0, 0.18, length (gf - (hh - 0.5) * 0.6))) * step (0.86, hash12 (gi, 22u)) * uRain;
        offset += 0.012 * gf * bead;
        mask = max (mask, 0.5 * bead);
    }
    vec2 suv = uv + offset * vec2 (uWin.w / uWin.z, 1.0);
    vec2 p1 = max (0.45 * uSceneScale, 0.5 * uTexel);
    vec3 colour = 0.25 * (texture (uScene, suv + vec2 (p1.x, 0.5 * p1.y)).rgb
                          + texture (uScene, suv + vec2 (-0.5 * p1.x, p1.y)).rgb
                          + texture (uScene, suv + vec2 (-p1.x, -0.5 * p1.y)).rgb
                          + texture (uScene, suv + vec2 (0.5 * p1.x, -p1.y)).rgb);
    colour += vec3 (0.02, 0.019, 0.018) * mask * (0.6 + 0.8 * uFlicker);
    if (uBoltC[0].w > 0.003 || uBoltC[1].w > 0.003)
    {
        vec2 ndc = px / uWin.zw * 2.0 - 1.0;
        vec3 d = normalize (uCamR * ndc.x * uTan.x + uCamU * (ndc.y * uTan.y + uShear) + uCamF);
        float depth = exp2 (texture (uScene, suv).a * log2 (27.0)) - 1.0;
        for (int i = 0; i < 2; ++i)
        {
            if (uBoltC[i].w <= 0.003) continue;
            float tb = length (uBoltC[i].xyz - uCamP);
            colour += boltColour (channel (d, i)) * uBoltC[i].w * smoothstep (tb - 0.6, tb + 0.1, depth) * exp (-tb / 14.0);
        }
    }
    vec2 e = px / uWin.zw;
    float edge = smoothstep (0.0, 0.10, e.x) * smoothstep (0.0, 0.10, 1.0 - e.x) * smoothstep (0.0, 0.18, e.y) * smoothstep (0.0, 0.14, 1.0 - e.y);
    colour *= mix (1.0, 0.72 + 0.28 * edge, uVignette);
    fragColour = vec4 (colour, 1.0);
}
