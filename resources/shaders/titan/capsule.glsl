// The vertex half of a streaked particle: a quad round the segment from a to b (pixels),
// radius rad pixels, corner cv 0..5. Returns the clip position.
out vec2 vLoc;
out float vLen;
out float vRad;

vec4 capsule (vec2 a, vec2 b, float rad, int cv, vec2 res)
{
    float len = length (b - a);
    vec2 dn = len > 0.001 ? (b - a) / len : vec2 (0.0, 1.0);
    vec2 nn = vec2 (-dn.y, dn.x);
    float ext = rad + 1.0;
    bool head = cv == 1 || cv == 2 || cv == 4;
    float side = (cv == 2 || cv == 4 || cv == 5) ? 1.0 : -1.0;
    vec2 p = (head ? b + dn * ext : a - dn * ext) + nn * side * ext;
    vLoc = vec2 (head ? len + ext : -ext, side * ext);
    vLen = len;
    vRad = rad;
    return vec4 (p / res * 2.0 - 1.0, 0.0, 1.0);
}
