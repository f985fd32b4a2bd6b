// Pixel position of a view point (right, up, forward); needs uTan, uShear and uRes.
vec2 toPx (vec3 v)
{
    return (vec2 (v.x / (v.z * uTan.x), v.y / (v.z * uTan.y) + uShear) * 0.5 + 0.5) * uRes;
}
