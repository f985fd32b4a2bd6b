#include "plains/height.glsl"

in vec3 aPos;
in vec3 aNrm;
in vec3 aCol;
in float aKind;
in vec2 aCell;
uniform mat4 uViewProj;
uniform float uLit;

out vec3 vPos;
out vec3 vNrm;
out vec3 vCol;
out float vDust;
out float vBeacon;

void main()
{
    ivec2 cij = ivec2 (aCell);
    ivec2 c = (cij + 64 * 1250) % 1250;
    // The relic's foot, as the processor places it; whole cells times 532 less the camera
    // cell stay exact.
    vec2 foot = (vec2 (cij) * 532.0 - uCamCell) + (vec2 (0.2) + 0.6 * vec2 (hcell (c, 51u), hcell (c, 52u))) * 532.0;
    float yaw = 6.28318530718 * hcell (c, 54u);
    bool track = aKind > 1.5 && aKind < 2.5;
    bool beacon = aKind > 2.5;
    vDust = track ? 0.0 : (0.35 + 0.5 * hcell (c, 55u)) * (aKind > 0.5 ? 0.4 : 1.0);
    vBeacon = beacon ? 1.0 : 0.0;
    vCol = aCol;

    // Hidden parts collapse to the model origin: their triangles have no area.
    bool hidden = (track && hcell (c, 56u) > 0.6) || (beacon && uLit < 0.5);
    vec3 p = hidden ? vec3 (0.0) : aPos;
    float cy = cos (yaw), sy = sin (yaw);
    vec2 turned = vec2 (p.x * cy - p.z * sy, p.x * sy + p.z * cy);
    vNrm = vec3 (aNrm.x * cy - aNrm.z * sy, aNrm.y, aNrm.x * sy + aNrm.z * cy);
    vec2 xz = foot + turned;
    // Tracks lie on the ground; the craft stands level on the ground at its foot.
    float y = track ? terrainH (xz) + 0.05 : terrainH (foot) + p.y;
    vPos = vec3 (xz.x, y, xz.y);
    gl_Position = uViewProj * vec4 (vPos, 1.0);
}
