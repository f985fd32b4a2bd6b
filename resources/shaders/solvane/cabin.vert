#include <precision>
// A cabin layer's quad on the stage (y down), turned about its centre.
in float aZero;
uniform vec4 uRect;
uniform vec2 uRot;
uniform vec2 uStage;
out vec2 vUv;

void main()
{
    vec2 c = vec2 (float (gl_VertexID & 1), float (gl_VertexID >> 1));
    vec2 p = (2.0 * c - 1.0) * uRect.zw;
    p = vec2 (p.x * uRot.x - p.y * uRot.y, p.x * uRot.y + p.y * uRot.x) + uRect.xy;
    vUv = c;
    gl_Position = vec4 (p.x / uStage.x * 2.0 - 1.0 + aZero, 1.0 - p.y / uStage.y * 2.0, 0.0, 1.0);
}
