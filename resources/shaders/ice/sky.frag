// The airless sky of the ice moon for one pixel's view ray: steady stars, a small sharp
// sun, Jupiter with its bands, red spot, aurora and limb glow, Io in front of it, and the
// cold mist and haze near the horizon. In: the device position of common/sky.vert.
#include "common/ih.glsl"
#include "common/hcell.glsl"
#include "ice/light.glsl"

uniform vec3 uCamFwd, uCamRight, uCamUp;
uniform vec2 uTanHalf;
uniform float uShear;
uniform float uPxAng;
uniform sampler2D uDetail;
uniform vec3 uJupR, uJupU, uJupAxis;
uniform float uJupSin, uJupCos, uIoSin;
uniform vec3 uIo;
uniform float uAurora;
uniform float uTime;

in vec2 vNdc;
out vec4 fragColour;

float noise (vec2 p)
{
    return texture (uDetail, p).b - 0.5;
}

vec3 jupiterColor (float la0, float lo)
{
    float nz = noise (vec2 (0.30 * lo, 0.9 * la0));
    float nz2 = noise (vec2 (0.9 * lo + 0.3, 2.6 * la0));
    float la = la0 + 0.045 * nz + 0.012 * nz2;
    float band = 0.5 + 0.5 * sin (14.0 * la + 0.6), band2 = 0.5 + 0.5 * sin (31.0 * la + 1.7);
    float bm = 0.7 * smoothstep (0.2, 0.8, band) + 0.3 * band2;
    bm = mix (bm, 0.85, smoothstep (0.08, 0.0, abs (la)));
    vec3 colour = mix (vec3 (0.56, 0.36, 0.24), vec3 (0.95, 0.90, 0.80), bm);
    float dark = abs (la + 0.12);
    colour = mix (colour, vec3 (0.74, 0.62, 0.50), 0.5 * smoothstep (0.35, 0.45, dark) * (1.0 - smoothstep (0.45, 0.6, dark)));
    colour = mix (colour, vec3 (0.78, 0.70, 0.58), smoothstep (0.9, 1.3, abs (la)));
    colour = mix (colour, vec3 (0.62, 0.60, 0.68), smoothstep (1.15, 1.45, abs (la)));
    colour *= 0.94 + 0.12 * nz2;
    float ex = (lo - 0.35) / 0.21, ey = (la - 0.36) / 0.085;
    float e = ex * ex + ey * ey;
    float spot = smoothstep (1.0, 0.55, e);
    colour = mix (colour, vec3 (0.80, 0.48, 0.36), 0.85 * spot);
    colour = mix (colour, vec3 (0.94, 0.84, 0.70), 0.6 * smoothstep (1.5, 1.0, e) * (1.0 - spot));
    return colour;
}

void main()
{
    vec3 dir = normalize (uCamFwd + uCamRight * vNdc.x * uTanHalf.x + uCamUp * (vNdc.y - uShear) * uTanHalf.y);
    vec3 colour = vec3 (0.0);

    vec2 ae = vec2 (atan (dir.x, -dir.z), asin (clamp (dir.y, -1.0, 1.0))) * 70.0;
    ivec2 cell = ivec2 (floor (ae));
    if (hcell (cell, 3u) < 0.16)
    {
        vec2 place = vec2 (hcell (cell, 4u), hcell (cell, 5u));
        float d = length (fract (ae) - place) / 70.0 / uPxAng;
        float m = hcell (cell, 6u);
        vec3 tint = mix (vec3 (0.75, 0.85, 1.0), vec3 (1.0, 0.92, 0.80), hcell (cell, 7u));
        colour += tint * (0.25 + 1.3 * m * m * m) * exp (-0.9 * d * d) * smoothstep (-0.01, 0.03, dir.y);
    }

    float k = dot (dir, uSun);
    float kp = max (k, 0.0);
    colour += vec3 (1.0, 0.97, 0.92) * uSunInt * (2.0 * smoothstep (0.999970, 0.999985, k) + 0.5 * pow (kp, 1200.0) + 0.05 * pow (kp, 40.0));

    if (dot (dir, uJup) > uJupCos - 0.002)
    {
        float u = dot (dir, uJupR) / uJupSin, v = dot (dir, uJupU) / uJupSin;
        float rr = u * u + v * v;
        float edge = 1.0 - smoothstep (1.0 - 2.5 * uPxAng / uJupSin, 1.0, rr);
        if (edge > 0.0)
        {
            float z = sqrt (max (1.0 - rr, 0.0));
            vec3 n = u * uJupR + v * uJupU - z * uJup;
            float latitude = asin (clamp (dot (n, uJupAxis), -1.0, 1.0));
            vec3 ax = normalize (cross (uJupAxis, uJup));
            vec3 az = cross (uJupAxis, ax);
            float longitude = atan (dot (n, ax), dot (n, az)) + 0.0045 * uTime;
            vec3 base = jupiterColor (latitude, longitude);
            float l = dot (n, uSun);
            float lit = smoothstep (-0.06, 0.34, l) * (0.9 + 0.1 * max (l, 0.0));
            float limb = 0.55 + 0.45 * z;
            vec3 disc = base * (1.25 * lit * limb + 0.045);
            float q = (abs (latitude) - 1.2) / 0.09;
            float oval = exp (-q * q);
            disc += vec3 (0.55, 0.50, 1.0) * uAurora * (0.9 * oval + 0.7 * smoothstep (0.4, 0.0, z));
            colour = mix (colour, disc, edge);
        }
    }

    if (dot (dir, uIo) > 0.9995)
    {
        vec3 ir = normalize (cross (uIo, vec3 (0.0, 1.0, 0.0)));
        vec3 iu = cross (ir, uIo);
        float u = dot (dir, ir) / uIoSin, v = dot (dir, iu) / uIoSin;
        float rr = u * u + v * v;
        float edge = 1.0 - smoothstep (1.0 - 3.0 * uPxAng / uIoSin, 1.0 + uPxAng / uIoSin, rr);
        float z = sqrt (max (1.0 - rr, 0.0));
        vec3 n = u * ir + v * iu - z * uIo;
        float lit = smoothstep (-0.05, 0.3, dot (n, uSun));
        colour = mix (colour, vec3 (0.88, 0.80, 0.52) * (lit + 0.02), clamp (edge, 0.0, 1.0));
    }

    float mist = exp (-max (dir.y, 0.0) / 0.024) * (0.6 + 0.4 * uSnow);
    colour = mix (colour, uMist, mist * smoothstep (-0.02, 0.0, dir.y));
    colour = mix (colour, uHorizon, smoothstep (0.004, -0.01, dir.y));
    fragColour = vec4 (colour, 1.0);
}
