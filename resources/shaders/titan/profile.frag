// The horizon profile: per screen column the highest elevation tangent of the shore in five
// distance bands (rows 0..4) and over all of them (row 5). The scene only looks it up.
#include <world>
#include <profile>

uniform sampler2D uNoise;
uniform vec3 uHR, uHF;
uniform float uCamY, uTh;
uniform vec2 uLand0, uLand1, uLand2;
uniform float uDuneOff;

in vec2 vUv;
out vec4 outColour;

const float PI = 3.14159265358979;

float landH (vec2 p, float D, out float duneW)
{
    duneW = 0.0;
    vec4 a = textureLod (uNoise, uLand0 + p / LA, 0.0);
    vec4 b = textureLod (uNoise, uLand1 + p / LB, 0.0);
    float n = 0.72 * a.r + 0.28 * b.g;
    float coast = smoothstep (C0, C1, n);
    if (coast <= 0.0)
        return 0.0;
    vec4 c = textureLod (uNoise, uLand2 + p / LC, 0.0);
    float inland = smoothstep (C0 + 0.02, C1 + 0.12, n);
    duneW = smoothstep (0.42, 0.62, a.g) * inland;
    float hills = 25.0 + inland * (250.0 * c.r * c.r + 80.0 * c.b * c.b) + 60.0 * (b.a - 0.3);
    float s = dot (p, DUNE_N) / DUNE_P + uDuneOff + 1.4 * (b.r - 0.5);
    float dune = 115.0 * pow (0.5 + 0.5 * sin (2.0 * PI * s), 3.0);
    return coast * (mix (hills, 16.0 + 0.35 * hills, duneW) + dune * duneW) * smoothstep (NEAR0, NEAR1, D);
}

// Best tangent, its place in the band and its dune share.
vec3 bandMax (int k, vec2 dir)
{
    float best = -1.0, bestD = BMIN[k], bestW = 0.0;
    for (int i = 0; i < BAND_STEPS; ++i)
    {
        float D = BMIN[k] * pow (BMAX[k] / BMIN[k], (float (i) + 0.5) / BAND_STEPS_F);
        float w;
        float h = landH (dir * D, D, w);
        float e = (h - uCamY - D * D / (2.0 * R_T)) / D;
        if (e > best)
        {
            best = e;
            bestD = D;
            bestW = w;
        }
    }
    return vec3 (best, (bestD - BMIN[k]) / (BMAX[k] - BMIN[k]), bestW);
}

vec2 enc16 (float v)
{
    float w = clamp (v, 0.0, 1.0) * 255.0;
    float hi = floor (w);
    return vec2 (hi / 255.0, w - hi);
}

float tangentCode (float e)
{
    return (e - TAN_MIN) / (TAN_MAX - TAN_MIN);
}

void main()
{
    int column = int (gl_FragCoord.x);
    int row = int (gl_FragCoord.y);
    float xs = mix (PROF_X0, PROF_X1, (float (column) + 0.5) / COLS_F);
    vec2 dir = normalize (uHF.xz + xs * uTh * uHR.xz);
    if (row < 5)
    {
        vec3 b = bandMax (row, dir);
        outColour = vec4 (enc16 (tangentCode (b.x)), b.y, b.z);
        return;
    }
    float best = -1.0;
    for (int k = 0; k < 5; ++k)
        best = max (best, bandMax (k, dir).x);
    outColour = vec4 (enc16 (tangentCode (best)), 0.0, 0.0);
}
