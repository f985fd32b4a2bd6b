#include <precision>
// One triangle that covers the target, made from the vertex index alone.
in float aZero;

void main()
{
    vec2 p = gl_VertexID == 1 ? vec2 (3.0, -1.0) : (gl_VertexID == 2 ? vec2 (-1.0, 3.0) : vec2 (-1.0, -1.0));
    gl_Position = vec4 (p.x + aZero, p.y, 0.0, 1.0);
}
