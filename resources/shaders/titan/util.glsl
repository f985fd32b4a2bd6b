vec2 rot (vec2 p, float c, float s)
{
    return vec2 (c * p.x - s * p.y, s * p.x + c * p.y);
}

vec2 rotT (vec2 p, float c, float s)
{
    return vec2 (c * p.x + s * p.y, -s * p.x + c * p.y);
}

// Highlights roll off toward 1 above 0.8.
vec3 softclip (vec3 c)
{
    vec3 over = 0.8 + 0.2 * (1.0 - exp (-(c - 0.8) / 0.2));
    return mix (c, over, step (0.8, c));
}

vec3 toDisplay (vec3 c)
{
    return pow (max (softclip (c), 0.0), vec3 (1.0 / 2.2));
}
