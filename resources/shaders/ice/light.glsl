// Light and air of the ice, shared by the terrain, steel and sky: the low sun wrapped a
// little, skylight off the ice, Jupiter's shine, and a haze that takes the weather's colour.
uniform vec3 uSun, uJup;
uniform vec3 uHorizon, uMist;
uniform float uHazeK;
uniform float uSnow;
uniform float uSunInt;

// Everything beyond 8 km is pure haze.
vec3 applyHaze (vec3 colour, float dist, vec3 V)
{
    float f = max (1.0 - exp (-dist * uHazeK), smoothstep (6500.0, 8000.0, dist));
    return mix (colour, uHorizon, f);
}

vec3 shadeSnow (vec3 albedo, vec3 n)
{
    float d = dot (n, uSun);
    float diffuse = 0.9 * max (d, 0.0) + 0.12 * smoothstep (-0.35, 0.35, d);
    vec3 sun = vec3 (1.0, 0.96, 0.90) * uSunInt;
    vec3 sky = vec3 (0.26, 0.42, 0.74) * (0.32 + 0.12 * uSnow) * (0.55 + 0.45 * n.y);
    vec3 shine = vec3 (0.60, 0.48, 0.38) * 0.18 * max (dot (n, uJup), 0.0);
    return albedo * (sky + shine + sun * diffuse);
}
