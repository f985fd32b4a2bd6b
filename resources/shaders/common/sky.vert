// One triangle over the whole screen at the far plane, drawn from the vertex index alone:
// vertex 1 at x = 3, vertex 2 at y = 3, the rest at -1. Passes the device position on.
in float aZero;
out vec2 vNdc;

void main()
{
    vec2 p = vec2 (gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4 (p.x + aZero, p.y, 1.0, 1.0);
}
