// Snow and ice: the analytic normal with wind ripples and crust grain, blue ice on slopes
// and block rims, salt-stained lineae, grey chaos rubble, glints on a fixed 12.5 cm grid and
// contact shadows at the steel; then the haze. In: vPos relative to the camera cell and the
// layer texels of the vertex stage.
#include "ice/height.glsl"
#include "ice/grad.glsl"
#include "ice/light.glsl"

uniform sampler2D uDetail;
uniform vec2 uDetOff0, uDetOff1, uDetOff2;
uniform vec3 uCamRel;

in vec3 vPos;
in vec4 vA, vB, vC;
out vec4 fragColour;

void main()
{
    vec3 rel = vPos - uCamRel;
    float dist = length (rel);
    vec3 V = rel / max (dist, 1e-4);
    TerrainGrad t = terrainGrad (vPos.xz, vA, vB, vC);
    vec3 n = normalize (vec3 (-t.g.x, 1.0, -t.g.y));

    vec3 rip = texture (uDetail, uDetOff0 + vPos.xz / 3.1).rgb * 2.0 - 1.0;
    vec3 crust = texture (uDetail, uDetOff1 + vPos.xz / 0.45).rgb * 2.0 - 1.0;
    float wr = exp (-dist / 160.0), wc = exp (-dist / 35.0);
    vec3 nd = normalize (n + vec3 (rip.x, 0.0, rip.y) * 0.55 * wr + vec3 (crust.x, 0.0, crust.y) * 0.16 * wc);
    float slope = 1.0 - nd.y;

    const vec3 ice = vec3 (0.72, 0.84, 0.97);
    vec3 albedo = mix (vec3 (0.93, 0.95, 0.99), ice, smoothstep (0.08, 0.35, slope));
    albedo = mix (albedo, ice, 0.8 * t.blockEdge);
    float salt = clamp (t.lineaTint * (0.55 + 0.45 * vB.g) * smoothstep (0.1, 0.5, t.lineaTint), 0.0, 0.7);
    albedo = mix (albedo, vec3 (0.58, 0.40, 0.29), salt);
    albedo = mix (albedo, vec3 (0.80, 0.86, 0.95), 0.5 * t.chaosM * (1.0 - t.blockTop));
    albedo *= 1.0 + 0.07 * rip.z * wr + 0.06 * crust.z * wc;
    albedo *= 0.96 + 0.08 * vB.g;

    vec3 colour = shadeSnow (albedo, nd);
    if (dist < 160.0)
    {
        vec3 micro = texture (uDetail, uDetOff2 + vPos.xz / 0.13).rgb * 2.0 - 1.0;
        vec3 nm = normalize (nd + vec3 (micro.x, 0.0, micro.y) * 1.6);
        float highlight = pow (max (dot (nm, normalize (uSun - V)), 0.0), 240.0);
        // Whole grid cells of the camera cell plus the local cell: exact at any distance.
        ivec2 glintCell = ivec2 (floor (vPos.xz * 8.0)) + ivec2 (uCamCell) * 8;
        float gate = hcell (glintCell, 71u) >= 0.955 ? 1.0 : 0.0;
        colour += vec3 (1.0, 0.98, 0.95) * highlight * gate * 2.2 * exp (-dist / 70.0) * max (dot (nd, uSun), 0.0) * uSunInt;
    }
    colour = mix (colour, colour * vec3 (0.50, 0.62, 0.85), t.shadow);
    fragColour = vec4 (applyHaze (colour, dist, V), 1.0);
}
