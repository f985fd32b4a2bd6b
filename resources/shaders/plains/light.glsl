// Sun, sky fill and haze of the plains.
uniform vec3 uSun;
uniform vec3 uHorizon, uZenith;
uniform vec3 uSunGlow;
uniform float uHazeK;
uniform float uStorm;

vec3 shade (vec3 albedo, vec3 n)
{
    float ndl = max (dot (n, uSun), 0.0);
    vec3 sunColour = vec3 (1.0, 0.86, 0.70) * (1.3 - 0.45 * uStorm);
    vec3 ambient = mix (uHorizon, uZenith, 0.5) * (0.5 + 0.25 * uStorm) * (0.55 + 0.45 * n.y);
    return albedo * (ambient + sunColour * ndl);
}

// Everything beyond 15.8 km is haze.
vec3 applyHaze (vec3 colour, float dist, vec3 V)
{
    float f = max (1.0 - exp (-dist * uHazeK), smoothstep (11500.0, 15800.0, dist));
    float s = max (dot (V, uSun), 0.0);
    float s2 = s * s, s4 = s2 * s2;
    vec3 haze = uHorizon + uSunGlow * (0.55 * s4 * s4 + 0.14 * s2);
    return mix (colour, haze, f);
}
