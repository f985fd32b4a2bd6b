// One triangle over the whole view from the vertex number alone; vUv runs 0..1 across it.
in float aZero;
out vec2 vUv;

void main()
{
    vec2 p = vec2 (gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vUv = p * 0.5 + 0.5;
    gl_Position = vec4 (p.x + aZero, p.y, 0.0, 1.0);
}
