#include <precision>
// Temporal resolve: this frame's scene blended into the reprojected history, held inside
// the frame's neighbourhood, taken almost whole where craft are or were.
uniform sampler2D uCur;
uniform sampler2D uHist;
uniform sampler2D uCraftNow;
uniform sampler2D uCraftPrev;
uniform vec2 uRes;
uniform vec3 uCamR, uCamU, uCamF, uCamP;
uniform vec2 uTan;
uniform float uShear;
uniform vec3 uPrevR, uPrevU, uPrevF, uPrevP;
uniform vec2 uPrevTan;
uniform float uPrevShear;
uniform float uAlpha;
uniform float uClamp;
uniform float uTaps;
uniform float uReactive;
uniform float uFrame;
out vec4 fragColour;

uint uhash (uint x)
{
    x ^= x >> 16; x *= 0x7FEB352Du; x ^= x >> 15; x *= 0x846CA68Bu; x ^= x >> 16;
    return x;
}

void main()
{
    vec2 uv = gl_FragCoord.xy / uRes;
    vec4 cur = texture (uCur, uv);
    float a = uAlpha;
    vec2 puv = uv;
    if (a < 0.999)
    {
        vec2 ndc = 2.0 * uv - 1.0;
        vec3 d = normalize (uCamR * ndc.x * uTan.x + uCamU * (ndc.y * uTan.y + uShear) + uCamF);
        vec3 v = uCamP + d * (exp2 (cur.a * log2 (27.0)) - 1.0) - uPrevP;
        float z = dot (v, uPrevF);
        float iz = 1.0 / max (z, 1e-4);
        puv = vec2 (dot (v, uPrevR) * iz / uPrevTan.x, (dot (v, uPrevU) * iz - uPrevShear) / uPrevTan.y) * 0.5 + 0.5;
        if (z <= 0.0 || any (lessThan (puv, vec2 (0.0))) || any (greaterThan (puv, vec2 (1.0))))
            a = 1.0;
    }
    if (uReactive > 0.5)
    {
        float k = max (texture (uCraftNow, uv).a, texture (uCraftPrev, puv).a);
        a = max (a, 0.85 * smoothstep (0.02, 0.35, k));
    }
    vec3 h = texture (uHist, puv).rgb;
    if (uClamp > 0.5)
    {
        vec3 lo = cur.rgb, hi = cur.rgb;
        vec2 px = 1.0 / uRes;
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
            {
                if (uTaps < 6.0 && x != 0 && y != 0) continue;
                vec3 c = texture (uCur, uv + vec2 (x, y) * px).rgb;
                lo = min (lo, c);
                hi = max (hi, c);
            }
        h = clamp (h, lo, hi);
    }
    cur.rgb = mix (h, cur.rgb, a);
    uvec2 ip = uvec2 (gl_FragCoord.xy);
    uint hn = uhash (ip.x ^ uhash (ip.y ^ uhash (uint (uFrame) + 0x5EEDu)));
    fragColour = vec4 (cur.rgb + (float (hn >> 8) / 16777216.0 - 0.5) / 255.0, cur.a);
}
