// A ring of the terrain: grid vertex aGrid (column, row) of a 128-cell ring at uLvlOrigin
// with cells of uCellSize, lifted to terrainH. Out: the position relative to the camera
// cell and the three layer texels for the fragment stage.
#include "ice/height.glsl"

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
    // The outer band takes the coarser ring's height: the mean of the neighbours along the
    // odd axis, so rings meet without cracks.
    vec2 d = mod (aGrid, 2.0) * uCellSize;
    float band = max (abs (aGrid.x - 64.0), abs (aGrid.y - 64.0));
    float blend = clamp ((band - 48.0) / 15.0, 0.0, 1.0) * uMorphOn;
    if (blend > 0.0 && (d.x > 0.0 || d.y > 0.0))
        h = mix (h, 0.5 * (terrainH (pr - d) + terrainH (pr + d)), blend);
    vPos = vec3 (pr.x, h, pr.y);
    vA = a;
    vB = b;
    vC = c;
    gl_Position = uViewProj * vec4 (vPos, 1.0);
}
