// The fragment half of a streaked particle: crisp drops with a bright core, or soft mist.
#include <world>
#include "titan/util.glsl"

uniform float uExposure;

in vec2 vLoc;
in float vLen;
in float vRad;
in vec3 vCol;
in float vA;
in float vSoft;

out vec4 outColour;

void main()
{
    float along = vLoc.x < 0.0 ? -vLoc.x : max (vLoc.x - vLen, 0.0);
    float dist = length (vec2 (along, vLoc.y));
    float cover = mix (clamp (vRad + 0.5 - dist, 0.0, 1.0), pow (max (1.0 - dist / (vRad + 1.0), 0.0), 2.0), vSoft);
    float bead = 1.0 + 0.6 * (1.0 - vSoft) * (1.0 - smoothstep (0.0, vRad, dist));
    float a = min (1.0, vA * cover);
    outColour = vec4 (toDisplay (vCol * bead * uExposure) * a, a);
}
