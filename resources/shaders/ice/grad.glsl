// The xz gradient of terrainH by the chain rule, from the layers' derivatives in the
// gradient textures (r, b in uGrad1 and g, a in uGrad2), with the lineae, chaos and foot
// drift differentiated in closed form, and the masks the terrain shading needs. The blends
// by distance are taken as constants. Needs height.glsl before it.
uniform sampler2D uGrad1, uGrad2;
uniform vec2 uGS1, uGS2; // scales of r, b and of g, a

struct TerrainGrad
{
    vec2 g;
    float lineaTint;
    float chaosM;    // the faded chaos mask
    float blockEdge; // on the sloping rim of a chaos block
    float blockTop;  // on a block's flat top
    float shadow;    // contact shadow at a structure's foot
};

// Per metre, from a texel of a gradient texture: (d/du, d/dv) x scale / wavelength.
vec2 layerSlope (vec2 texel, float scale, float wavelength)
{
    return (texel * 2.0 - 1.0) * scale / wavelength;
}

TerrainGrad terrainGrad (vec2 pr, vec4 a, vec4 b, vec4 c)
{
    vec2 ua = uTexOff0 + pr / L0, ub = uTexOff1 + pr / L1, uc = uTexOff2 + pr / L2, ud = uTexOff3 + pr / L3;
    vec4 ga1 = texture (uGrad1, ua), ga2 = texture (uGrad2, ua);
    vec4 gb1 = texture (uGrad1, ub), gb2 = texture (uGrad2, ub);
    vec4 gc1 = texture (uGrad1, uc), gc2 = texture (uGrad2, uc);
    vec4 gd1 = texture (uGrad1, ud), gd2 = texture (uGrad2, ud);
    vec2 gAr = layerSlope (ga1.rg, uGS1.x, L0), gAb = layerSlope (ga1.ba, uGS1.y, L0);
    vec2 gAg = layerSlope (ga2.rg, uGS2.x, L0), gAa = layerSlope (ga2.ba, uGS2.y, L0);
    vec2 gBr = layerSlope (gb1.rg, uGS1.x, L1), gBb = layerSlope (gb1.ba, uGS1.y, L1);
    vec2 gBa = layerSlope (gb2.ba, uGS2.y, L1);
    vec2 gCr = layerSlope (gc1.rg, uGS1.x, L2), gCb = layerSlope (gc1.ba, uGS1.y, L2);
    vec2 gCg = layerSlope (gc2.rg, uGS2.x, L2);
    vec2 gDr = layerSlope (gd1.rg, uGS1.x, L3), gDb = layerSlope (gd1.ba, uGS1.y, L3);
    vec2 gDg = layerSlope (gd2.rg, uGS2.x, L3);

    vec2 rel = pr - uCamFrac;
    float dist = length (rel);
    TerrainGrad t;
    vec2 g = 70.0 * gAa;
    g += 30.0 * (gBr * (0.3 + 0.7 * a.g) + (b.r - 0.5) * 0.7 * gAg);
    g += 24.0 * (gAr * smoothstep (0.55, 0.8, a.b) + (a.r - 0.5) * dss (0.55, 0.8, a.b) * gAb);
    g += (1.6 * gCr + 0.6 * gCb) * (1.0 - smoothstep (600.0, 2000.0, dist));
    g += (1.1 * gDr + 0.9 * gDb + 0.4 * gDg) * (1.0 - smoothstep (250.0, 600.0, dist));
    vec4 lin = lineae (pr, b.b, gBb);
    g += lin.zw;
    t.lineaTint = lin.y;
    g -= rel / CURV_R;

    float fade = 1.0 - smoothstep (700.0, 900.0, dist);
    float mask = chaosMaskOf (b);
    float cm = mask * fade;
    vec2 dcm = dss (0.66, 0.74, b.a) * gBa * fade;
    t.chaosM = cm;
    t.blockEdge = 0.0;
    t.blockTop = 0.0;
    if (dist < 900.0 && cm >= 0.005)
    {
        vec2 dp, dt;
        vec4 block = chaosBlock (pr, dp, dt);
        float chaosH = block.x * block.y * block.z + (c.g - 0.5) * 1.2 - 0.8;
        g += dcm * chaosH + cm * (block.x * (dp * block.z + block.y * dt) + 1.2 * gCg);
        t.blockEdge = block.y >= 0.02 ? cm * block.x * (1.0 - block.y) : 0.0;
        t.blockTop = cm * block.x * block.y;
    }

    t.shadow = 0.0;
    if (dist < 400.0)
    {
        float shadow;
        vec2 slope;
        float near = 1.0 - smoothstep (300.0, 400.0, dist);
        structFoot (pr, shadow, slope);
        g += slope * (1.0 - cm) * near;
        t.shadow = shadow * (1.0 - cm) * near;
    }
    t.g = g;
    return t;
}
