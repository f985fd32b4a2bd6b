// The exact gradient (dh/dx, dh/dz) of terrainH by the chain rule, from the layers'
// derivatives in the gradient textures. Needs height.glsl before it.
#include "common/dss.glsl"

uniform sampler2D uGrad1, uGrad2;
uniform vec2 uGS1, uGS2;

vec2 craterGrad (vec2 pr, float k)
{
    if (k < 0.01)
        return vec2 (0.0);
    vec4 crater = craterOf (pr);
    if (crater.w == 0.0)
        return vec2 (0.0);
    float R = crater.z;
    vec2 v = pr - crater.xy;
    float L = max (length (v), 0.001);
    float d = L / R;
    if (d > 1.6)
        return vec2 (0.0);
    float q = (d - 1.0) / 0.22;
    float rim = exp (-q * q);
    float dhdd = k * R * (0.24 * (d <= 1.0 ? 2.0 * d : 0.0) + 0.065 * rim * (-2.0 * (d - 1.0) / (0.22 * 0.22)));
    return dhdd * v / (L * R);
}

// Per metre, from a texel of a gradient texture: (d/du, d/dv) x scale / wavelength.
vec2 layerSlope (vec2 texel, float scale, float wavelength)
{
    return (texel * 2.0 - 1.0) * scale / wavelength;
}

vec2 terrainGrad (vec2 pr, vec4 a, vec4 b, vec4 c)
{
    vec4 ga1 = texture (uGrad1, uTexOff0 + pr / L0), ga2 = texture (uGrad2, uTexOff0 + pr / L0);
    vec4 gb1 = texture (uGrad1, uTexOff1 + pr / L1), gb2 = texture (uGrad2, uTexOff1 + pr / L1);
    vec4 gc1 = texture (uGrad1, uTexOff2 + pr / L2);
    vec2 gAr = layerSlope (ga1.rg, uGS1.x, L0), gAb = layerSlope (ga1.ba, uGS1.y, L0);
    vec2 gAg = layerSlope (ga2.rg, uGS2.x, L0), gAa = layerSlope (ga2.ba, uGS2.y, L0);
    vec2 gBr = layerSlope (gb1.rg, uGS1.x, L1), gBb = layerSlope (gb1.ba, uGS1.y, L1);
    vec2 gBg = layerSlope (gb2.rg, uGS2.x, L1);
    vec2 gCr = layerSlope (gc1.rg, uGS1.x, L2), gCb = layerSlope (gc1.ba, uGS1.y, L2);

    float m = smoothstep (0.50, 0.92, a.r);
    vec2 dm = dss (0.50, 0.92, a.r) * gAr;
    vec2 g = 430.0 * (1.25 * pow (m, 0.25) * dm * (0.5 + 0.9 * b.b) + pow (m, 1.25) * 0.9 * gBb);
    g += 90.0 * gAa;
    g += 48.0 * (gBr * (0.4 + 0.6 * a.g) + (b.r - 0.5) * 0.6 * gAg);

    float plain = 1.0 - m;
    vec2 dplain = -dm;
    float m1 = smoothstep (0.60, 0.64, b.g), m2 = smoothstep (0.35, 0.6, a.b);
    vec2 dm1 = dss (0.60, 0.64, b.g) * gBg, dm2 = dss (0.35, 0.6, a.b) * gAb;
    g += 24.0 * (1.0 + 0.35 * (c.g - 0.5)) * (dm1 * m2 * plain + m1 * dm2 * plain + m1 * m2 * dplain);

    float ridge = 1.0 - abs (2.0 * a.g - 1.0);
    vec2 dridge = -2.0 * sign (2.0 * a.g - 1.0) * gAg;
    float c3 = smoothstep (0.80, 0.97, ridge), c4 = smoothstep (0.45, 0.62, a.b);
    vec2 dc3 = dss (0.80, 0.97, ridge) * dridge, dc4 = dss (0.45, 0.62, a.b) * gAb;
    g += -34.0 * (dc3 * plain * c4 + c3 * dplain * c4 + c3 * plain * dc4);

    float fade = 1.0 - smoothstep (800.0, 2500.0, length (pr - uCamFrac));
    g += fade * (5.0 * gCr + 1.3 * gCb);

    float mesaMask = m1 * m2 * plain;
    float k = plain * (1.0 - mesaMask) * (1.0 - smoothstep (0.75, 0.90, ridge));
    return g + craterGrad (pr, k);
}
