// A drop as a small lens: what lies behind, shrunk and upside down, with a dark rim, a
// highlight and a soft caustic. Display-space colours, premultiplied.
uniform float uHorizonV;
uniform vec3 uSkyLo, uSkyHi, uSeaFar, uSeaNear, uMistC;

in vec2 vQ;
in float vR;
in float vCentreV;
in float vA;
out vec4 outColour;

void main()
{
    float q2 = dot (vQ, vQ);
    float r = max (vR, 1.0);
    if (q2 > 1.0 + 4.0 / r)
        discard;
    float edge = clamp ((1.0 - length (vQ)) * vR + 0.5, 0.0, 1.0);
    float sv = vCentreV - vQ.y * 0.12 * (0.8 + 0.35 * q2);
    float e = sv - uHorizonV;
    vec3 c = e > 0.0 ? mix (uSkyLo, uSkyHi, smoothstep (0.0, 0.45, e)) : mix (uSeaFar, uSeaNear, smoothstep (0.0, 0.5, -e));
    c = mix (c, uMistC, 0.6 * exp (-abs (e) / 0.02));
    c *= mix (1.1, 0.22, smoothstep (0.55, 1.0, length (vQ)));
    c += vec3 (1.0, 0.93, 0.84) * 0.85 * exp (-38.0 * dot (vQ - vec2 (-0.3, 0.36), vQ - vec2 (-0.3, 0.36)));
    c += vec3 (1.0, 0.84, 0.6) * 0.14 * exp (-22.0 * dot (vQ - vec2 (0.22, -0.5), vQ - vec2 (0.22, -0.5)));
    float a = edge * vA;
    outColour = vec4 (c * a, a);
}
