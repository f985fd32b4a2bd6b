// One wet streak on the glass: a quad along the segment, at least a pixel wide.
in vec4 aSeg;
in vec2 aW;
uniform vec2 uRes;

out float vS;
out float vA;

void main()
{
    int k = gl_VertexID % 6;
    bool far = k == 1 || k == 2 || k == 4;
    float side = (k == 2 || k == 4 || k == 5) ? 1.0 : -1.0;
    float aspect = uRes.x / uRes.y;
    vec2 a = vec2 (aSeg.x * aspect, aSeg.y), b = vec2 (aSeg.z * aspect, aSeg.w);
    vec2 along = b - a;
    float len = length (along);
    vec2 dn = len > 1e-6 ? along / len : vec2 (0.0, 1.0);
    vec2 nn = vec2 (-dn.y, dn.x);
    float w = max (aW.x, 0.8 / uRes.y) + 1.0 / uRes.y;
    vec2 p = (far ? b + dn * w * 0.5 : a - dn * w * 0.5) + nn * side * w;
    vS = side;
    vA = aW.y * min (1.0, aW.x * uRes.y / 0.8);
    gl_Position = vec4 (vec2 (p.x / aspect, p.y) * 2.0 - 1.0, 0.0, 1.0);
}
