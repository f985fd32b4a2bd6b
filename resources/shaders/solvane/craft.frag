#include <precision>
// Craft shading: plain, metal, glass and lamps under the sun, the sky and the lightning;
// premultiplied output. Pass 0 draws the solid parts, pass 1 the glass and widened strands.
uniform vec3 uSun;
uniform vec3 uSunCol;
uniform vec3 uSky;
uniform vec3 uLow;
uniform vec3 uHaze;
uniform float uHazeLen;
uniform vec4 uFlash;
uniform vec4 uFlash2;
uniform vec3 uFlashCol;
uniform float uFlicker;
uniform float uFade;
uniform int uPass;
in vec3 vNormal;
in float vCoverage;
in vec3 vRel;
in vec3 vColour;
in float vKind;
in float vDepth;
out vec4 fragColour;

float flashTerm (vec4 f, vec3 N)
{
    vec3 L = f.xyz - vRel;
    float dl = length (L);
    return f.w * 1.8 / (1.0 + 2.0 * dl * dl) * (0.35 + 0.65 * max (dot (N, L) / max (dl, 1e-4), 0.0));
}

void main()
{
    bool isGlass = vKind > 1.5 && vKind < 2.5;
    bool thin = vCoverage < 0.999;
    if ((uPass == 0) == (isGlass || thin)) discard;
    vec3 V = normalize (-vRel);
    vec3 N = normalize (vNormal);
    if (dot (N, V) < 0.0) N = -N;
    vec3 base = pow (vColour, vec3 (2.2));
    float ndl = max (dot (N, uSun), 0.0);
    vec3 amb = mix (uLow, uSky, 0.5 + 0.5 * N.y);
    vec3 flash = uFlashCol * (flashTerm (uFlash, N) + flashTerm (uFlash2, N) + 0.18 * uFlicker);
    vec3 R = reflect (-V, N);
    vec3 env = mix (uLow, uSky, 0.5 + 0.5 * R.y);
    float a = 1.0;
    vec3 colour;
    bool lamp = vKind > 2.5;
    if (lamp)
        colour = 2.4 * base;
    else if (isGlass)
    {
        float F = 0.04 + 0.96 * pow (1.0 - clamp (dot (N, V), 0.0, 1.0), 5.0);
        colour = base * (0.55 * amb + 0.5 * uSunCol * (0.25 + 0.5 * ndl) + flash) + env * F + uSunCol * pow (max (dot (R, uSun), 0.0), 60.0);
        a = clamp (0.3 + 0.65 * F, 0.0, 1.0);
    }
    else if (vKind > 0.5)
        colour = base * (0.55 * uSunCol * ndl + 0.45 * amb + flash) + 0.5 * base * env + 1.5 * uSunCol * base * pow (max (dot (R, uSun), 0.0), 30.0);
    else
        colour = base * (uSunCol * ndl + amb + flash);
    if (uHazeLen > 0.0)
    {
        float fog = 1.0 - exp (-length (vRel) / uHazeLen);
        vec3 hz = uHaze + 0.18 * uSunCol * pow (max (-dot (V, uSun), 0.0), 8.0);
        colour = mix (colour, hz, lamp ? 0.55 * fog : fog);
    }
    a *= uFade * vCoverage;
    vec3 s = pow (max (colour, 0.0), vec3 (1.0 / 2.2));
    fragColour = vec4 (s * a, a);
}
