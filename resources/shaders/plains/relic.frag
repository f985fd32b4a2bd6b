#include "plains/light.glsl"

uniform vec3 uCamRel;
uniform vec3 uBeacon;

in vec3 vPos;
in vec3 vNrm;
in vec3 vCol;
in float vDust;
in float vBeacon;
out vec4 fragColour;

void main()
{
    vec3 rel = vPos - uCamRel;
    float dist = length (rel);
    vec3 n = normalize (vNrm);
    // Dust lies on what faces up.
    vec3 albedo = mix (vCol, vec3 (0.76, 0.50, 0.30), vDust * smoothstep (0.2, 0.9, n.y));
    vec3 colour = shade (albedo, n) + albedo * mix (uHorizon, uZenith, 0.5) * 0.25 + uBeacon * vBeacon;
    fragColour = vec4 (applyHaze (colour, dist, rel / max (dist, 1e-4)), 1.0);
}
