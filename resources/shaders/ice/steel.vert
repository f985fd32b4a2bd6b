// One vertex of an instanced steel structure. In: the mesh vertex (aPos, aNrm, aExp, aLod
// in the structure frame) and the instance's structure cell aCell. The structure is rehashed
// from its cell; a cell without one, of another variant or in chaos sends the vertex outside
// the view. Thin bars widen with distance to stay about 1.3 px; detail bars go beyond 900 m
// and lamp bodies when the world is not lit. Out: normal, position relative to the camera
// cell, the structure's seed and whether this is a lamp body.
#include "ice/height.glsl"

in vec3 aPos;
in vec3 aNrm;
in vec3 aExp;
in float aLod;
in vec2 aCell;
uniform mat4 uViewProj;
uniform vec3 uCamRel;
uniform int uVariant;
uniform float uPxExpand;
uniform float uLit;

out vec3 vNrm;
out vec3 vPos;
out float vSeed;
out float vLamp;

const vec4 nowhere = vec4 (0.0, 0.0, 2.0, 1.0);

void main()
{
    ivec2 cell = ivec2 (aCell);
    Steel s = structCell (cell);
    vec2 foot = footOf (vec2 (cell - ivec2 (uStructBase)), s);
    vNrm = vec3 (0.0, 1.0, 0.0);
    vPos = vec3 (0.0);
    vSeed = s.seed;
    vLamp = 0.0;
    if (! s.here || s.variant != uVariant || chaosMaskOf (HTEX (uTexOff1 + foot / L1)) > 0.02)
    {
        gl_Position = nowhere;
        return;
    }
    float gh = terrainH (foot);
    float dist = length (vec3 (foot.x, gh, foot.y) - uCamRel);
    vec3 p = aPos * s.scale + aExp * max (0.0, uPxExpand * dist * 1.3 - 0.22 * s.scale) * 0.5;
    bool detail = aLod > 0.5 && aLod < 1.5;
    bool lamp = aLod > 1.5;
    if ((detail && dist > 900.0) || (lamp && uLit < 0.5))
        p = vec3 (0.0);
    float c = cos (s.angle), sn = sin (s.angle);
    p = vec3 (p.x * c - p.z * sn, p.y, p.x * sn + p.z * c);
    vNrm = vec3 (aNrm.x * c - aNrm.z * sn, aNrm.y, aNrm.x * sn + aNrm.z * c);
    vPos = vec3 (foot.x + p.x, gh + p.y - 0.15, foot.y + p.z);
    vLamp = lamp ? 1.0 : 0.0;
    gl_Position = uViewProj * vec4 (vPos, 1.0);
}
