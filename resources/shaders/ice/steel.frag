// Brushed steel reflecting a black sky with Jupiter in it and the bright ice below, with
// sun highlights, frost on upward faces and glowing lamp bodies; then the haze.
#include "ice/light.glsl"

uniform sampler2D uDetail;
uniform vec3 uCamRel;
uniform float uJupCos;
uniform vec3 uLamp;
uniform vec2 uGrainOff, uFrostOff; // the camera cell's share of the grain and frost periods

in vec3 vNrm;
in vec3 vPos;
in float vSeed;
in float vLamp;
out vec4 fragColour;

void main()
{
    vec3 rel = vPos - uCamRel;
    float dist = length (rel);
    vec3 V = rel / max (dist, 1e-4);
    vec3 n = normalize (vNrm);
    // Dishes are two-sided: the face seen is the one turned to the eye.
    if (dot (n, V) > 0.0)
        n = -n;

    vec3 R = reflect (V, n);
    vec3 sky = vec3 (0.01, 0.015, 0.03)
               + vec3 (0.78, 0.64, 0.50) * 0.75 * smoothstep (uJupCos - 0.12, uJupCos + 0.02, dot (R, uJup));
    vec3 ground = vec3 (0.82, 0.88, 0.97) * (0.7 + 0.3 * max (-R.y, 0.0));
    vec3 env = mix (ground, sky, smoothstep (-0.04, 0.06, R.y));
    env = mix (env, uMist, 0.5 * exp (-abs (R.y) / 0.05));
    float cosine = clamp (dot (n, -V), 0.0, 1.0);
    float fresnel = 0.56 + 0.44 * pow (1.0 - cosine, 5.0);
    vec3 sun = vec3 (1.0, 0.96, 0.90) * uSunInt;
    vec3 H = normalize (uSun - V);
    float nh = max (dot (n, H), 0.0);
    float facing = dot (n, uSun) > 0.0 ? 1.0 : 0.0;
    vec3 colour = env * fresnel * 0.85 + sun * (pow (nh, 110.0) * 1.5 + pow (nh, 10.0) * 0.12) * facing
                  + vec3 (0.30, 0.44, 0.70) * 0.10 * (0.5 + 0.5 * n.y) + sun * 0.10 * max (dot (n, uSun), 0.0) * vec3 (0.5, 0.5, 0.52);
    colour *= 0.9 + 0.2 * texture (uDetail, uGrainOff + vPos.xz * 0.9 + vec2 (0.0, 2.7 * vPos.y)).b;
    float frost = smoothstep (0.35, 0.8, n.y)
                  * smoothstep (0.25, 0.65, texture (uDetail, uFrostOff + vPos.xz * 0.35 + vSeed).b + 0.25 * n.y);
    colour = mix (colour, shadeSnow (vec3 (0.93, 0.95, 0.99), n), frost);
    colour += uLamp * vLamp;
    fragColour = vec4 (applyHaze (colour, dist, V), 1.0);
}
