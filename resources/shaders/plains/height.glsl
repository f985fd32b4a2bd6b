// The plains terrain height, the same formula as the processor's, on positions relative to
// the camera's whole-metre cell. HTEX (uv) is defined per stage by the scene.
#include "common/ih.glsl"
#include "common/hcell.glsl"

uniform sampler2D uHeight;
uniform vec2 uTexOff0, uTexOff1, uTexOff2;
uniform vec2 uCamCell;
uniform vec2 uCamFrac;

const float L0 = 7000.0, L1 = 1250.0, L2 = 190.0;
const float CRC = 350.0;
const int CRM = 1900;

// The crater of the 350 m cell round pr: its centre relative to the camera cell in xy, its
// radius in z; w = 0 when the cell holds none.
vec4 craterOf (vec2 pr)
{
    vec2 f = floor ((pr + uCamCell) / CRC);
    ivec2 c = (ivec2 (f) + CRM * 64) % CRM;
    if (hcell (c, 1u) > 0.42)
        return vec4 (0.0);
    // f x CRC and the cell are whole metres: their difference is exact in single precision.
    vec2 centre = (f * CRC - uCamCell) + (vec2 (0.25) + 0.5 * vec2 (hcell (c, 2u), hcell (c, 3u))) * CRC;
    float h4 = hcell (c, 4u);
    return vec4 (centre, CRC * (0.045 + 0.16 * h4 * h4), 1.0);
}

float craters (vec2 pr, float k)
{
    if (k < 0.01)
        return 0.0;
    vec4 crater = craterOf (pr);
    if (crater.w == 0.0)
        return 0.0;
    float R = crater.z;
    float d = length (pr - crater.xy) / R;
    if (d > 1.6)
        return 0.0;
    float bowl = d <= 1.0 ? -(1.0 - d * d) : 0.0;
    float q = (d - 1.0) / 0.22;
    float rim = exp (-q * q);
    return k * R * (0.24 * bowl + 0.065 * rim);
}

float terrainH (vec2 pr, out vec4 a, out vec4 b, out vec4 c)
{
    a = HTEX (uTexOff0 + pr / L0);
    b = HTEX (uTexOff1 + pr / L1);
    c = HTEX (uTexOff2 + pr / L2);
    float m = smoothstep (0.50, 0.92, a.r);
    float mountains = 430.0 * pow (m, 1.25) * (0.5 + 0.9 * b.b);
    float swell = (a.a - 0.5) * 90.0;
    float hills = (b.r - 0.5) * 48.0 * (0.4 + 0.6 * a.g);
    float plain = 1.0 - m;
    float mesaMask = smoothstep (0.60, 0.64, b.g) * smoothstep (0.35, 0.6, a.b) * plain;
    float mesa = mesaMask * 24.0 * (1.0 + 0.35 * (c.g - 0.5));
    float ridge = 1.0 - abs (2.0 * a.g - 1.0);
    float canyon = -smoothstep (0.80, 0.97, ridge) * 34.0 * plain * smoothstep (0.45, 0.62, a.b);
    float dist = length (pr - uCamFrac);
    float dune = ((c.r - 0.5) * 5.0 + (c.b - 0.5) * 1.3) * (1.0 - smoothstep (800.0, 2500.0, dist));
    // Full crater below a ridge of 0.75, none above 0.9.
    float k = plain * (1.0 - mesaMask) * (1.0 - smoothstep (0.75, 0.90, ridge));
    return swell + mountains + hills + mesa + canyon + dune + craters (pr, k);
}

float terrainH (vec2 pr)
{
    vec4 a, b, c;
    return terrainH (pr, a, b, c);
}
