#include "plains/height.glsl"
#include "plains/grad.glsl"
#include "plains/light.glsl"

uniform sampler2D uDetail;
uniform vec2 uDetOff0, uDetOff1;
uniform vec3 uCamRel;

in vec3 vPos;
in vec4 vA, vB, vC;
out vec4 fragColour;

void main()
{
    vec3 rel = vPos - uCamRel;
    float dist = length (rel);
    vec3 V = rel / max (dist, 1e-4);
    vec2 g = terrainGrad (vPos.xz, vA, vB, vC);
    vec3 n = normalize (vec3 (-g.x, 1.0, -g.y));

    vec3 P = texture (uDetail, uDetOff0 + vPos.xz / 1.75).rgb * 2.0 - 1.0;
    vec3 Q = texture (uDetail, uDetOff1 + vPos.xz / 0.35).rgb * 2.0 - 1.0;
    float fP = exp (-dist / 140.0), fQ = exp (-dist / 30.0);
    n = normalize (n + vec3 (P.x, 0.0, P.y) * 0.55 * fP + vec3 (Q.x, 0.0, Q.y) * 0.25 * fQ);
    float slope = 1.0 - n.y;

    vec3 dust = mix (vec3 (0.72, 0.45, 0.27), vec3 (0.80, 0.55, 0.34), vB.a);
    vec3 albedo = mix (dust, vec3 (0.38, 0.22, 0.14), smoothstep (0.12, 0.45, slope));
    albedo *= 1.0 + 0.16 * P.z * fP + 0.10 * Q.z * fQ;
    albedo *= 0.9 + 0.2 * vB.g;
    fragColour = vec4 (applyHaze (shade (albedo, n), dist, V), 1.0);
}
