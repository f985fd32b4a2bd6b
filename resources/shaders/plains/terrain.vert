#include "plains/height.glsl"

in vec2 aGrid;
uniform mat4 uViewProj;
uniform vec2 uLvlOrigin;
uniform float uCellSize;
uniform float uMorphOn;

out vec3 vPos;
out vec4 vA, vB, vC;

void main()
{
    vec2 pr = uLvlOrigin + aGrid * uCellSize;
    vec4 a, b, c;
    float h = terrainH (pr, a, b, c);
    // The outer band blends into the coarser level's height: the mean of the neighbours along
    // the odd axis (both diagonals when odd in both), so the levels meet without cracks.
    // The coarse height is only looked up where it counts: in the band, at odd vertices.
    vec2 d = mod (aGrid, 2.0) * uCellSize;
    float band = max (abs (aGrid.x - 64.0), abs (aGrid.y - 64.0));
    float alpha = clamp ((band - 48.0) / 15.0, 0.0, 1.0) * uMorphOn;
    if (alpha > 0.0 && (d.x > 0.0 || d.y > 0.0))
        h = mix (h, 0.5 * (terrainH (pr - d) + terrainH (pr + d)), alpha);
    vPos = vec3 (pr.x, h, pr.y);
    vA = a;
    vB = b;
    vC = c;
    gl_Position = uViewProj * vec4 (vPos, 1.0);
}
