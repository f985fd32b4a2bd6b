// Driving dust: 1800 streaks of 6 vertices, computed from the vertex index alone.
#include "common/ih.glsl"
#include "common/hs.glsl"

in float aZero;
uniform mat4 uProj;
uniform vec2 uResolution;
uniform float uTravel;
uniform float uTime;
uniform float uSpeed;
uniform float uStorm;

out float vA;
out vec2 vCorner; // (along, across)

void main()
{
    const vec2 corners[6] = vec2[6] (vec2 (0.0, 0.0), vec2 (1.0, 0.0), vec2 (1.0, 1.0), vec2 (0.0, 0.0), vec2 (1.0, 1.0), vec2 (0.0, 1.0));
    uint p = uint (gl_VertexID / 6);
    vCorner = corners[gl_VertexID % 6];
    vA = 0.0;
    // Sparse rather than faint: the share of streaks shown is the storm's.
    if (hs (p, 5u) > uStorm)
    {
        gl_Position = vec4 (0.0, 0.0, 2.0, 1.0);
        return;
    }
    float rx = hs (p, 1u), ry = hs (p, 2u), rz = hs (p, 3u), rw = hs (p, 4u);

    // 2.5 to 72.5 m ahead, flowing towards the eye and wrapping round.
    float z = fract (rz - (1.2 * uTravel + 9.0 * uTime) / 70.0) * 70.0 + 2.5;
    vec3 far = vec3 ((2.0 * rx - 1.0) * 30.0, (2.0 * ry - 1.0) * 6.5 - 0.5, -z);
    float len = min (0.4 + 0.09 * uSpeed, z - 1.4);
    vec3 near = far + vec3 (0.0, 0.0, len);

    vec4 a = uProj * vec4 (far, 1.0), b = uProj * vec4 (near, 1.0);
    vec2 halfSize = uResolution * 0.5;
    vec2 pa = a.xy / a.w * halfSize, pb = b.xy / b.w * halfSize;
    vec2 along = pb - pa;
    float length2 = dot (along, along);
    along = length2 > 1e-12 ? along * inversesqrt (length2) : vec2 (0.0, 1.0);
    vec2 across = vec2 (-along.y, along.x);
    float thickness = 1.4 + 22.0 / z;
    vec2 pixel = mix (pa, pb, vCorner.x) + across * (vCorner.y - 0.5) * thickness;
    gl_Position = vec4 (pixel / halfSize + vec2 (aZero, 0.0), 0.0, 1.0);
    vA = min (1.0, 0.4 + 0.6 * uStorm) * (0.10 + 0.42 * (1.0 - smoothstep (8.0, 70.0, z))) * (0.5 + 0.5 * rw);
}
