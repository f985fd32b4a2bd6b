// One drop on the glass: a quad round its centre, a little larger than the drop so its
// edge is smoothed even when it is a pixel across.
in vec4 aDrop;
in float aDropA;
uniform vec2 uRes;

out vec2 vQ;
out float vR;
out float vCentreV;
out float vA;

void main()
{
    int k = gl_VertexID % 6;
    vec2 corner = vec2 ((k == 1 || k == 2 || k == 4) ? 1.0 : -1.0, (k == 2 || k == 4 || k == 5) ? 1.0 : -1.0);
    vec2 halfSize = aDrop.zw;
    float r = min (halfSize.x * uRes.x, halfSize.y * uRes.y);
    float m = 1.0 + 1.5 / max (r, 1.0);
    vQ = corner * m;
    vR = r;
    vCentreV = aDrop.y;
    vA = aDropA;
    gl_Position = vec4 ((aDrop.xy + corner * m * halfSize) * 2.0 - 1.0, 0.0, 1.0);
}
