// Buoy bodies (premultiplied colour) and their lamps' glow and reflection (added light).
#include <world>
#include "titan/hash.glsl"
#include "titan/util.glsl"

uniform vec3 uAmb, uHaze;
uniform float uTime, uExposure;

flat in int vPart;
flat in int vKind;
in vec2 vUv;
in vec3 vCol;
in float vA;
in float vDist;

out vec4 outColour;

float circleCover (vec2 p, float r, float aw)
{
    return 1.0 - smoothstep (-aw, aw, length (p) - r);
}

void main()
{
    if (vPart == 1)
    {
        float r2 = dot (vUv, vUv);
        vec3 light = vCol * vA * (1.6 * exp (-10.0 * r2) + 0.3 * exp (-3.0 * r2)) * sq (max (1.0 - r2, 0.0));
        outColour = vec4 (toDisplay (light * uExposure), 0.0);
        return;
    }
    if (vPart == 2)
    {
        float across = exp (-3.0 * vUv.x * vUv.x) * sq (max (1.0 - vUv.x * vUv.x, 0.0));
        float along = exp (-1.3 * vUv.y * vUv.y) * smoothstep (-1.0, -0.6, vUv.y);
        float glitter = 1.4 * h01 (uint (0.5 * gl_FragCoord.y) + 77u, uint (9.0 * uTime)) + 0.15;
        vec3 light = vCol * vA * across * along * glitter * 0.55;
        outColour = vec4 (toDisplay (light * uExposure), 0.0);
        return;
    }
    float y = 2.2 * vUv.y - 0.05, x = 0.6 * abs (vUv.x);
    float aw = max (fwidth (x), 0.004), ah = max (fwidth (y), 0.004);
    float hull = (1.0 - smoothstep (-aw, aw, x - (0.38 - 0.12 * clamp (y / 0.6, 0.0, 1.0))))
                 * (1.0 - smoothstep (-ah, ah, y - 0.6)) * smoothstep (-ah, ah, y + 0.02);
    float mast = (1.0 - smoothstep (-aw, aw, x - (0.05 + 0.13 * clamp ((1.72 - y) / 1.1, 0.0, 1.0))))
                 * smoothstep (-ah, ah, y - 0.58) * (1.0 - smoothstep (-ah, ah, y - 1.72))
                 * (0.55 + 0.45 * step (0.5, fract (6.0 * y + 9.0 * x)));
    float topMark = circleCover (vec2 (x, 1.2 * (y - 1.8)), 0.12, aw);
    float lamp = circleCover (vec2 (x, y - 1.95), 0.075, aw);
    float a = max (max (hull, mast), max (topMark, lamp));
    vec3 paint = vKind == 0 ? vec3 (0.32, 0.05, 0.04) : vKind == 1 ? vec3 (0.04, 0.2, 0.09) : vec3 (0.36, 0.24, 0.04);
    vec3 colour = paint * (0.35 + 0.65 * smoothstep (-0.1, 0.6, y)) + 0.05 * uAmb * smoothstep (0.2, 0.0, abs (vUv.x) - 0.6);
    if (x <= 0.42)
        colour += vec3 (0.25, 0.22, 0.24) * (1.0 - smoothstep (0.0, 0.05, abs (y)));
    colour = mix (colour, 3.0 * vCol * vA + 0.05, lamp);
    colour = mix (colour, uHaze, 1.0 - exp (-vDist / 5000.0));
    outColour = vec4 (toDisplay (colour * uExposure) * a, a);
}
