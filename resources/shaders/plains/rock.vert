#include "plains/height.glsl"

in vec3 aPos;
in vec3 aNrm;
uniform mat4 uViewProj;
uniform ivec2 uRockBase;
uniform int uRockW;
uniform int uRockM;
uniform float uRockCell;
uniform float uRockProb;
uniform vec2 uRockSize;

out vec3 vPos;
out vec3 vNrm;
out float vTint;

// Outside the view volume: the vertex's triangle is not drawn.
const vec4 nowhere = vec4 (0.0, 0.0, 2.0, 1.0);

void main()
{
    ivec2 cij = ivec2 (gl_InstanceID % uRockW, gl_InstanceID / uRockW) + uRockBase;
    ivec2 c = (cij + 8 * uRockM) % uRockM;
    int variant = hcell (c, 19u) < 0.5 ? 0 : 1;
    // Whole cells times the cell size less the whole-metre camera cell stay exact.
    vec2 pr = (vec2 (cij) * uRockCell - uCamCell) + vec2 (hcell (c, 12u), hcell (c, 13u)) * uRockCell;
    vTint = hcell (c, 20u);
    vNrm = vec3 (0.0, 1.0, 0.0);
    vPos = vec3 (0.0);
    if (hcell (c, 11u) > uRockProb || gl_VertexID / 240 != variant || HTEX (uTexOff0 + pr / L0).r > 0.62)
    {
        gl_Position = nowhere;
        return;
    }

    float ground = terrainH (pr);
    float s = mix (uRockSize.x, uRockSize.y, pow (hcell (c, 14u), 2.2));
    vec3 sc = s * vec3 (0.7 + 0.6 * hcell (c, 15u), 0.5 + 0.5 * hcell (c, 16u), 0.7 + 0.6 * hcell (c, 17u));
    float yaw = 6.28318530718 * hcell (c, 18u);
    float cy = cos (yaw), sy = sin (yaw);
    vec3 p = aPos * sc;
    vec3 n = normalize (aNrm / sc);
    p = vec3 (p.x * cy - p.z * sy, p.y, p.x * sy + p.z * cy);
    vNrm = vec3 (n.x * cy - n.z * sy, n.y, n.x * sy + n.z * cy);
    vPos = vec3 (pr.x + p.x, ground + p.y - 0.3 * sc.y, pr.y + p.z);
    gl_Position = uViewProj * vec4 (vPos, 1.0);
}
