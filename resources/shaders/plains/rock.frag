#include "plains/light.glsl"

uniform vec3 uCamRel;

in vec3 vPos;
in vec3 vNrm;
in float vTint;
out vec4 fragColour;

void main()
{
    vec3 rel = vPos - uCamRel;
    float dist = length (rel);
    vec3 n = normalize (vNrm);
    vec3 albedo = mix (vec3 (0.42, 0.27, 0.19), vec3 (0.58, 0.40, 0.28), vTint);
    // A sky fill, so rocks in their own shadow never go black.
    vec3 colour = shade (albedo, n) + albedo * mix (uHorizon, uZenith, 0.5) * 0.25;
    fragColour = vec4 (applyHaze (colour, dist, rel / max (dist, 1e-4)), 1.0);
}
