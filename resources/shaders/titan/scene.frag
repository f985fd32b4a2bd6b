// The titan view: orange haze with the sun's glow, the ringed planet, the storm with its
// lightning, the cryovolcano, the shore from the horizon profile, and the dark methane sea
// with ripples, slicks, froth, downwash rings and searchlights, under low violet mist.
#include <world>
#include <scene>
#include <ripples>
#include "titan/hash.glsl"
#include "titan/util.glsl"

uniform sampler2D uNoise, uRipple, uProfile;
uniform vec3 uCamR, uCamU, uCamF, uHR, uHF;
uniform vec2 uTan, uRes;
uniform float uShear, uCamY, uTime, uExposure;
uniform vec2 uRip0, uRip1, uRip2, uMotion, uFog, uCloud, uOil;
uniform vec4 uOilN;
uniform vec3 uSun, uSunR, uSunU, uSat, uSatR, uSatU, uSatL, uVolcF, uVolcR, uStormF, uStormR;
uniform float uVolcTop;
uniform vec3 uHorizon, uZenith, uGlow, uMist, uLand, uBody;
uniform ivec2 uMagicBase;
uniform vec2 uMagicFrac;
uniform float uSatVis, uErupt, uFlash;
uniform vec3 uFlashP;
uniform vec4 uField[2];
uniform vec2 uFieldSeed;
uniform float uWhite, uDown, uDash;
uniform int uFlags;
uniform int uRipProbes;
uniform vec2 uLamp;

out vec4 outColour;

const float PI = 3.14159265358979;
const vec3 LAMP_C = 1.2 * vec3 (1.0, 0.93, 0.80);

vec4 noiseAt (vec2 uv, float level)
{
    return textureLod (uNoise, uv, level);
}

vec3 skyBase (vec3 d)
{
    float el = max (d.y, 0.0);
    vec3 c = mix (uHorizon, uZenith, pow (smoothstep (0.0, 0.45, el), 0.5));
    float cs = dot (d, uSun);
    return c + uGlow * (0.5 * exp (5.0 * (cs - 1.0)) + 0.55 * exp (30.0 * (cs - 1.0)));
}

float sunCore (vec3 d, float wv2, float wh2)
{
    vec3 dd = d - uSun;
    float a = dot (dd, uSunU), b = dot (dd, uSunR);
    return exp (-0.5 * (a * a / wv2 + b * b / wh2)) * CORE_W2 / sqrt (wv2 * wh2);
}

vec3 ringColour (float er)
{
    return vec3 (0.70, 0.62, 0.48) * (0.85 + 0.15 * sin (31.0 * er));
}

vec3 planet (vec3 d, float edge, vec3 col)
{
    float fz = dot (d, uSat);
    if (fz < 0.985 || uSatVis < 0.002)
        return col;
    vec2 q = vec2 (dot (d, uSatR), dot (d, uSatU)) / (fz * SAT_RAD);
    vec2 r = rot (q, SAT_TC, SAT_TS);
    float aa = edge / SAT_RAD + 0.07;
    float T = 0.55 * uSatVis;
    col *= 1.0 - 0.10 * T * exp (-dot (q, q) / 9.0);
    float er = length (vec2 (r.x, r.y / RING_OPEN));
    float ringA = smoothstep (1.22, 1.30, er) * (1.0 - smoothstep (2.18, 2.27, er))
                  * (1.0 - 0.8 * smoothstep (1.90, 1.93, er) * (1.0 - smoothstep (1.99, 2.02, er)))
                  * 0.5 * clamp (2.0 * RING_OPEN * er / max (aa, 0.0001), 0.25, 1.0);
    if (r.y > 0.0)
        col = mix (col, ringColour (er), ringA * T);
    vec2 pq = vec2 (r.x, r.y / 0.9);
    float pr = length (pq);
    float disc = 1.0 - smoothstep (1.0 - aa, 1.0 + aa, pr);
    if (disc > 0.0)
    {
        float z = sqrt (max (1.0 - pr * pr, 0.0));
        float lat = pq.y;
        float band = 0.5 + 0.17 * sin (8.5 * lat + 0.7) + 0.08 * sin (21.0 * lat + 2.0);
        vec3 c = mix (vec3 (0.66, 0.56, 0.40), vec3 (0.82, 0.74, 0.56), clamp (band, 0.0, 1.0));
        c = mix (c, vec3 (0.55, 0.56, 0.62), smoothstep (0.75, 0.95, abs (lat)));
        float lit = smoothstep (-0.15, 0.45, dot (vec3 (pq, z), uSatL));
        vec3 body = c * (0.08 + 0.92 * lit) * (0.55 + 0.45 * z) * (1.0 - 0.6 * exp (-sq ((r.y + 0.16) / 0.05)) * lit);
        body = mix (body, col, 0.2);
        col = mix (col, body, disc * T);
    }
    col += vec3 (0.07, 0.056, 0.036) * T * exp (-5.0 * max (pr - 1.0, 0.0)) * (1.0 - disc);
    if (r.y <= 0.0)
        col = mix (col, ringColour (er), ringA * T);
    return col;
}

vec3 storm (vec3 d, float pxT, vec3 hazeH, vec3 col)
{
    float fz = dot (d.xz, uStormF.xz);
    if (fz < 0.92)
        return col;
    float X = dot (d, uStormR) / fz, Y = d.y / fz;
    if (abs (X) > 0.42 || Y < -0.004 || Y > 0.2)
        return col;
    vec2 fd = vec2 (X, Y) - uFlashP.xy;
    float fl = uFlash;
    if (abs (X) < 0.3 && Y < 0.13)
    {
        float top = 0.0;
        vec3 domes[6] = vec3[6] (vec3 (-0.075, 0.062, 0.060), vec3 (0.02, 0.056, 0.090), vec3 (0.115, 0.046, 0.050),
                                 vec3 (-0.17, 0.05, 0.034), vec3 (0.058, 0.032, 0.072), vec3 (-0.028, 0.03, 0.056));
        for (int i = 0; i < 6; ++i)
            top = max (top, domes[i].z * sqrt (max (1.0 - sq ((X - domes[i].x) / domes[i].y), 0.0)));
        vec4 n = noiseAt (vec2 (4.0 * X + 0.7, 4.0 * Y + 0.2), 1.0);
        vec4 n2 = noiseAt (vec2 (9.0 * X + 0.3, 9.0 * Y + 0.6), 2.0);
        top += 0.011 * (n.a - 0.5) + 0.008 * (n2.a - 0.5);
        float base = 0.022 + 0.008 * (n2.g - 0.5);
        float soft = 2.0 * pxT + 0.004;
        float body = smoothstep (top + soft, top - soft, Y) * smoothstep (base - 0.006, base + 0.006, Y);
        float ax = abs (X - 0.03);
        float anvTop = 0.104 + 0.002 * (n2.g - 0.5);
        float anvBot = 0.084 + 0.16 * ax * ax + 0.003 * (n.a - 0.5);
        float lid = 1.0 - smoothstep (anvTop - 0.002, anvTop + 0.002, Y);
        float anv = max (smoothstep (anvBot - 0.003, anvBot + 0.003, Y) * lid * (1.0 - smoothstep (0.08, 0.13, ax)),
                         smoothstep (0.065, 0.085, Y) * (1.0 - smoothstep (0.03, 0.06, ax)) * lid);
        float cloud = clamp (max (body, 0.8 * anv), 0.0, 1.0);
        float shafts = 0.35 + 0.65 * noiseAt (vec2 (30.0 * X, 1.5 * Y + 0.5), 0.5).g;
        float rain = (1.0 - smoothstep (0.6 * base, base, Y)) * (1.0 - smoothstep (0.05, 0.13, abs (X - 0.01))) * shafts;
        vec3 cc = mix (STORM_D, STORM_L, clamp (0.9 * (Y - base) / max (top - base, 0.01) + 0.7 * (n2.a - 0.5), 0.0, 1.0))
                  + FLASH * fl * (3.2 * exp (-dot (fd, fd) / 0.0011) + 0.35);
        cc = mix (cc, hazeH, 0.45);
        col = mix (col, 0.8 * cc, 0.5 * rain * (1.0 - cloud));
        col = mix (col, cc, 0.9 * cloud);
    }
    if (uFlashP.z > 0.5 && fl > 0.25 && Y > -0.002 && Y < uFlashP.y)
    {
        uint seed = uint (9973.0 * uFlashP.x + 5000.0);
        float i0 = floor (Y / 0.0055), fi = fract (Y / 0.0055);
        float coarse = mix (h01 (uint (2.0 * (i0 + 4.0)), seed) - 0.5, h01 (uint (2.0 * (i0 + 5.0)), seed) - 0.5, fi);
        float k0 = floor (Y / 0.0016), fk = fract (Y / 0.0016);
        float fine = mix (h01 (uint (2.0 * (k0 + 4.0)) + 1u, seed) - 0.5, h01 (uint (2.0 * (k0 + 5.0)) + 1u, seed) - 0.5, fk);
        float jag = 0.009 * coarse + 0.0025 * fine + 0.25 * (Y - uFlashP.y) * (h01 (5u, seed) - 0.5);
        col += FLASH * exp (-sq ((X - uFlashP.x - jag) / (0.8 * pxT))) * 3.0 * fl;
    }
    col += FLASH * fl * (0.22 * exp (-dot (fd, fd) / 0.01) + 0.06 * exp (-dot (fd, fd) / 0.06));
    return col;
}

vec3 volcano (vec3 d, float pxT, vec3 hazeH, vec3 col)
{
    float fz = dot (d.xz, uVolcF.xz);
    if (fz < 0.93)
        return col;
    float X = dot (d, uVolcR) / fz, Y = d.y / fz, top = uVolcTop;
    if (abs (X) > 0.42 || Y < -0.004 || Y > top + 0.17)
        return col;
    float hb = top - Y;
    if (hb > -0.003)
    {
        float rel = clamp (hb / top, 0.0, 1.0);
        float hw = 0.006 + hb / 0.58 * (1.0 + 1.1 * rel * rel);
        float a = (1.0 - smoothstep (hw - pxT, hw + pxT, abs (X))) * smoothstep (-pxT, pxT, hb);
        if (a > 0.0)
        {
            float streak = noiseAt (vec2 (0.3 * X / max (hw, 0.004) + 0.5, 2.5 * hb + 0.2), 0.0).b;
            vec3 c = mix (1.2 * uLand, 0.5 * VAP_SH, smoothstep (0.55, 0.8, streak) * (1.0 - 0.6 * rel))
                     * (0.8 + 0.4 * smoothstep (-0.5, 1.0, X / max (hw, 0.004)));
            c = mix (c, hazeH, 1.0 - exp (-16000.0 / (1.6 * LAND_HAZE_L)));
            col = mix (col, c, a);
        }
    }
    float yy = Y - top;
    if (yy > -0.006)
    {
        float e = uErupt;
        float Hc = mix (0.04, 0.092, e);
        float xc = 0.18 * yy + 1.4 * yy * yy;
        float w = 0.005 + 0.004 * e + yy * (0.12 + 0.30 * e);
        float column = exp (-sq ((X - xc) / w)) * (1.0 - smoothstep (0.7 * Hc, 1.1 * Hc, yy));
        float capW = 0.02 + 0.2 * e;
        float cap = exp (-sq ((yy - 0.92 * Hc) / (0.009 + 0.016 * e))) * exp (-sq ((X - xc - 0.3 * capW) / capW)) * (0.2 + 0.8 * e);
        float dens = max (column, cap) * smoothstep (-0.006, 0.002, yy);
        if (dens > 0.003)
        {
            vec4 n = noiseAt (vec2 (4.0 * X + 0.3, 4.0 * yy - uTime * (0.008 + 0.02 * e)), 1.5);
            vec4 n2 = noiseAt (vec2 (10.0 * X + 0.1, 10.0 * yy - uTime * (0.02 + 0.04 * e)), 2.5);
            dens *= 0.35 + n.a + 0.5 * (n2.a - 0.5);
            float a = clamp (dens * (0.55 + 0.4 * e), 0.0, 0.94);
            float side = (X - xc) / (w + capW * (yy >= 0.8 * Hc ? 1.0 : 0.0));
            vec3 c = 0.62 * mix (VAP_SH, VAP_LIT, clamp (0.25 + 0.9 * n2.a + 0.6 * side, 0.0, 1.0));
            col = mix (col, mix (c, hazeH, 0.3), a);
        }
    }
    return col;
}

float dec16 (vec2 rg)
{
    return (rg.x * 255.0 + rg.y) / 255.0;
}

float tangentOf (vec4 texel)
{
    return mix (TAN_MIN, TAN_MAX, dec16 (texel.rg));
}

vec3 landOver (float xs, float e, float aa, vec3 hazeH, vec3 col, inout float hit)
{
    float u = (xs - PROF_X0) / (PROF_X1 - PROF_X0);
    if (u <= 0.0 || u >= 1.0)
        return col;
    if (e - tangentOf (textureLod (uProfile, vec2 (u, 5.5 / 6.0), 0.0)) > aa)
        return col;
    for (int k = 4; k >= 0; --k)
    {
        vec4 band = textureLod (uProfile, vec2 (u, (float (k) + 0.5) / 6.0), 0.0);
        float E = tangentOf (band);
        float a = clamp ((E - e) / aa + 0.5, 0.0, 1.0);
        if (a <= 0.0)
            continue;
        float D = mix (BMIN[k], BMAX[k], band.b);
        float below = clamp ((E - e) / max (E + 0.004, 0.004), 0.0, 1.0);
        vec3 c = uLand * mix (1.1, 0.7, band.a) * mix (1.3, 0.85, sqrt (below));
        c = mix (c, hazeH, 1.0 - exp (-D / LAND_HAZE_L));
        col = mix (col, c, a);
        hit = mix (hit, D, a);
    }
    return col;
}

vec3 skyScene (vec3 d, float pxT, float aaLand, vec3 hazeH, float corePlus, float gam, inout float hitD)
{
    vec3 c = skyBase (d) + uGlow * CORE_AMP * sunCore (d, CORE_W2 + 2.0 * corePlus, CORE_W2 + 2.0 * corePlus * gam * gam);
    c = planet (d, pxT + 1.4 * sqrt (corePlus), c);
    c = storm (d, pxT, hazeH, c);
    c = volcano (d, pxT, hazeH, c);
    if ((uFlags & 1) != 0)
    {
        float e = d.y / max (length (d.xz), 1e-6);
        float xs = dot (d, uHR) / max (dot (d, uHF), 0.001) / uTan.x;
        c = landOver (xs, e, aaLand, hazeH, c, hitD);
    }
    return c;
}

vec3 lampPosition (int k)
{
    float sd = k == 0 ? -1.0 : 1.0;
    return uHR * 1.6 * sd + uHF * 1.2 + vec3 (0.0, uCamY - 1.4, 0.0);
}

float lampOn (vec3 q, int k, out vec3 l)
{
    float sd = k == 0 ? -1.0 : 1.0;
    vec3 from = lampPosition (k);
    vec3 axis = normalize (uHR * 5.5 * sd + uHF * 26.0 - from);
    vec3 d = q - from;
    float r2 = max (dot (d, d), 4.0);
    l = d / sqrt (r2);
    return smoothstep (0.9925, 0.9986, dot (l, axis)) * (26.0 * 26.0 / r2);
}

// The ripple texture over a pixel's footprint (gradients gx, gy). With uRipProbes 4 the
// anisotropy is taken here: up to four lookups spaced along the long axis, each with that
// axis shortened to its share, as a four-times anisotropic filter does.
vec4 rippleAt (vec2 uv, vec2 gx, vec2 gy)
{
    if (uRipProbes <= 1)
        return textureGrad (uRipple, uv, gx, gy);
    float lx = length (gx), ly = length (gy);
    vec2 major = lx > ly ? gx : gy, minor = lx > ly ? gy : gx;
    float n = clamp (ceil (max (lx, ly) / max (min (lx, ly), 1e-9)), 1.0, float (uRipProbes));
    vec4 sum = vec4 (0.0);
    for (int i = 0; i < 4; ++i)
        if (float (i) < n)
            sum += textureGrad (uRipple, uv + major * ((float (i) + 0.5) / n - 0.5), major / n, minor);
    return sum / n;
}

vec2 ripLayer (vec2 offset, float L, float c, float s, float w, vec2 p, vec2 px, vec2 py, inout float var)
{
    vec2 uv = offset + rot (p, c, s) / L;
    vec2 gx = rot (px, c, s) / L, gy = rot (py, c, s) / L, gm = rot (uMotion, c, s) / L;
    if (dot (gm, gm) > dot (gy, gy))
        gy = gm;
    vec4 r = rippleAt (uv, gx, gy);
    vec2 sv = (2.0 * r.rg - 1.0) * w;
    var += max (2.0 * r.b * w * w - dot (sv, sv), 0.0);
    return rotT (sv, c, s);
}

float mistPatch (vec2 xz, float level)
{
    return 0.03 + 1.2 * smoothstep (0.5, 0.78, noiseAt (uFog + xz / MIST_L, level).g);
}

float mistSeg (vec3 dir, float a, float b, float pt)
{
    if (b <= a)
        return 0.0;
    float y0 = dir.y * a + uCamY;
    float kk = dir.y * (b - a) / MIST_HS;
    float g = abs (kk) < 0.001 ? 1.0 - 0.5 * kk : (1.0 - exp (-kk)) / kk;
    return MIST_DENS * pt * exp (-max (y0, 0.0) / MIST_HS) * (b - a) * g;
}

void main()
{
    vec2 pixel = gl_FragCoord.xy;
    vec2 ndc = pixel / uRes * 2.0 - 1.0;
    vec3 dir = normalize (uCamF + ndc.x * uTan.x * uCamR + (ndc.y - uShear) * uTan.y * uCamU);
    vec3 ddx = dFdx (dir), ddy = dFdy (dir);
    float pxT = 2.0 * uTan.y / uRes.y;
    vec3 dH = normalize (vec3 (dir.x, 0.0, dir.z));
    vec3 hazeH = skyBase (dH) + uGlow * CORE_AMP * sunCore (dH, CORE_W2, CORE_W2);
    float tEnd = 6000.0;
    float foamM = 0.0;
    vec3 col;

    if (dir.y > -0.0012)
    {
        float hitD = 6000.0;
        col = skyScene (dir, pxT, pxT, hazeH, 0.0, 0.0, hitD);
        if ((uFlags & 16) != 0 && dir.y > 0.012)
        {
            vec2 uv = uCloud + (dir.xz / dir.y) * (CLOUD_H / CLOUD_L) * vec2 (0.35, 1.0);
            float fp = pxT * CLOUD_H / (dir.y * dir.y) / CLOUD_L * 256.0;
            float n = noiseAt (uv, clamp (log2 (max (fp, 1.0)), 0.0, 7.0)).a;
            col += skyBase (dir) * smoothstep (0.02, 0.2, dir.y) * CLOUD_AMP * 2.0 * (n - 0.5);
        }
        tEnd = min (hitD, 6000.0);
    }
    else
    {
        float t = uCamY / -dir.y;
        vec2 p = dir.xz * t;
        vec2 px = dir.xz * (uCamY / (dir.y * dir.y)) * ddx.y + ddx.xz * t;
        vec2 py = dir.xz * (uCamY / (dir.y * dir.y)) * ddy.y + ddy.xz * t;
        float fpm = max (length (px), length (py)), fpg = sqrt (length (px) * length (py));

        float slick = 0.0, film = 0.5, sheen = 0.0;
        if (t < 1500.0)
        {
            vec4 fo = noiseAt (uOil + p / OIL_L, log2 (max (fpm / OIL_L * 256.0, 1.0)));
            slick = smoothstep (0.52, 0.7, fo.r) * (1.0 - smoothstep (500.0, 1500.0, t));
            if (t < 100.0)
            {
                float f2 = noiseAt (uOilN.xy + p / 23.0, log2 (max (fpm / 23.0 * 256.0, 1.0)) + 1.5).g;
                film = 1.6 * fo.g + 1.2 * f2;
                sheen = slick * (1.0 - smoothstep (35.0, 100.0, t));
            }
        }

        float bub = 0.0;
        if ((uFlags & 32) != 0)
            for (int i = 0; i < 2; ++i)
            {
                float w = uField[i].w;
                if (w <= 0.001)
                    continue;
                vec2 dq = p - uField[i].xy;
                float R = uField[i].z, sd = uFieldSeed[i];
                if (dot (dq, dq) > 1.7 * R * R)
                    continue;
                float n = noiseAt (dq / 80.0 + vec2 (sd, 1.7 * sd), 0.0).g;
                float m = (1.0 - smoothstep (0.45, 1.0, length (dq) / R + 0.6 * (n - 0.5))) * w;
                if (m <= 0.0)
                    continue;
                float lodF = log2 (max (sqrt (fpg * fpm) / 5.0 * 256.0, 1.0));
                float froth = 0.62 * noiseAt (dq / 5.0 + vec2 (3.1 * sd, 0.0) + uTime * vec2 (0.031, -0.023), lodF + 2.0).a
                              + 0.38 * noiseAt (dq / 1.9 + vec2 (0.0, 2.3 * sd) - uTime * vec2 (0.02, 0.05), lodF + 3.2).g;
                float bubble = 0.0;
                if (fpm < 0.25)
                {
                    ivec2 ci = ivec2 (floor (dq / 0.75)) + ivec2 (7919 * i, 131);
                    vec2 cf = fract (dq / 0.75);
                    float h1 = hcell (ci, 91u), h2 = hcell (ci, 92u), h3 = hcell (ci, 93u);
                    float ph = fract (uTime * (0.7 + 1.1 * h3) + h1);
                    float br = 0.06 + 0.3 * ph;
                    float dist = length (cf - (0.2 + 0.6 * vec2 (h1, h2)));
                    bubble = 0.6 * smoothstep (br + 0.14, br - 0.02, dist) * smoothstep (br - 0.26, br - 0.04, dist)
                             * (1.0 - ph * ph) * (1.0 - smoothstep (0.08, 0.25, fpm));
                }
                float wide = 0.22 + 0.1 * clamp (lodF / 6.0, 0.0, 1.0);
                float f = m * (0.45 + 0.55 * smoothstep (0.5 - wide, 0.6 + wide, froth));
                foamM = max (foamM, f);
                bub = max (bub, bubble * m);
            }

        if (uDash > 0.01 && t < 70.0)
        {
            float fw = dot (p, uHF.xz), lat = dot (p, uHR.xz);
            vec4 nz = noiseAt (uOilN.zw + p / 19.0, log2 (max (fpm / 19.0 * 256.0, 1.0)) + 1.0);
            float streak = (1.0 - smoothstep (0.6, 2.6, abs (lat) + 2.2 * (nz.g - 0.5))) * smoothstep (6.0, 12.0, fw)
                           * (1.0 - smoothstep (20.0, 45.0, fw + 15.0 * (nz.a - 0.5)));
            foamM = max (foamM, 0.7 * uDash * streak * smoothstep (0.3, 0.75, nz.a + 0.25 * nz.g));
        }

        float var = 0.0;
        vec2 sl = ripLayer (uRip0, RIP_L0, RIP_C0, RIP_S0, RIP_W0 * (1.0 - 0.7 * slick), p, px, py, var)
                  + ripLayer (uRip1, RIP_L1, RIP_C1, RIP_S1, RIP_W1 * (1.0 - 0.4 * slick), p, px, py, var)
                  + ripLayer (uRip2, RIP_L2, RIP_C2, RIP_S2, RIP_W2, p, px, py, var);

        if (uDown > 0.01 && t < 90.0)
        {
            float rr = length (p);
            vec2 rd = p / max (rr, 0.01);
            float env = uDown * exp (-rr / 28.0) * (1.0 - smoothstep (0.12, 0.4, fpm));
            sl += rd * env * (0.075 * sin (3.9 * rr - 5.5 * uTime) + 0.04 * sin (1.7 * rr - 3.1 * uTime + 1.3));
            var += 0.002 * env;
        }

        float magic = 0.0;
        if ((uFlags & 8) != 0 && t < 5000.0)
        {
            vec2 f = uMagicFrac + p / MAGIC_CELL;
            ivec2 C = uMagicBase + ivec2 (floor (f));
            vec2 lp = fract (f);
            if (hcell (C, 71u) < MAGIC_P)
            {
                vec2 centre = 0.3 + 0.4 * vec2 (hcell (C, 72u), hcell (C, 73u));
                float angle = 2.0 * PI * hcell (C, 74u);
                vec2 q = rot (lp - centre, cos (angle), sin (angle)) * MAGIC_CELL;
                float rad = 70.0 + 110.0 * hcell (C, 75u);
                float nn = noiseAt (0.37 * vec2 (C) + q / 260.0, 0.0).a;
                float r = length (q / vec2 (rad, 0.42 * rad)) + 0.45 * (nn - 0.5);
                float life = smoothstep (0.35, 0.85, sin (2.0 * PI * (uTime / MAGIC_T + hcell (C, 76u))));
                magic = (1.0 - smoothstep (0.55, 1.0, r)) * life;
            }
        }
        var += 0.03 * magic + 0.06 * foamM;

        vec3 n = normalize (vec3 (-sl.x, 1.0, -sl.y));
        vec3 R = reflect (dir, n);
        R.y = max (abs (R.y), 0.0012);
        float hit = 6000.0;
        vec3 refl = skyScene (normalize (R), pxT, pxT + 1.5 * sqrt (var), hazeH, var, -dir.y, hit);
        float cosi = clamp (-dot (dir, n), 0.0, 1.0);
        vec3 irid = 0.5 + 0.5 * cos (2.0 * PI * (0.75 * film + 0.01 * uTime + vec3 (0.0, 0.33, 0.67)));
        refl *= mix (vec3 (1.0), 0.4 + 1.2 * irid, 0.45 * sheen);
        float Fr = 0.018 + 0.982 * pow (1.0 - cosi, 5.0);
        col = uBody * (1.0 - Fr) + 0.62 * Fr * refl;
        col += 0.07 * magic * hazeH;

        col = mix (col, mix (0.62 * FOAM_SH, 0.68 * FOAM, smoothstep (0.2, 0.9, foamM)), clamp (1.1 * foamM, 0.0, 0.92));
        col += 0.6 * bub * FOAM;

        for (int k = 0; k < 2; ++k)
        {
            float on = uLamp[k];
            if (on <= 0.001)
                continue;
            vec3 l;
            float lit = lampOn (vec3 (p.x, 0.0, p.y), k, l);
            if (lit > 0.0)
            {
                float spec = pow (max (dot (n, normalize (-l - dir)), 0.0), 220.0);
                col += LAMP_C * on * lit * (0.07 * (1.0 - Fr) + 2.6 * spec + 0.3 * foamM);
            }
        }
        col = mix (col, hazeH, 1.0 - exp (-t / HAZE_L));
        tEnd = t;
    }

    if ((uFlags & 2) != 0 && dir.y < 0.2)
    {
        vec3 mistC = mix (uMist, hazeH, 0.3);
        float s0 = min (tEnd, 150.0), s1 = min (tEnd, 900.0), s2 = min (tEnd, 2500.0);
        float tau = mistSeg (dir, 0.0, s0, mistPatch (dir.xz * 0.4 * s0, 0.0) * (1.0 - 0.7 * uDown))
                    + mistSeg (dir, 150.0, s1, mistPatch (dir.xz * (150.0 + 0.4 * max (s1 - 150.0, 0.0)), 0.5))
                    + mistSeg (dir, 900.0, s2, mistPatch (dir.xz * (900.0 + 0.4 * max (s2 - 900.0, 0.0)), 1.5));
        col = mix (mistC, col, exp (-tau));
        col = mix (col, 1.15 * mistC, 0.22 * foamM);
    }

    if (uLamp.x + uLamp.y > 0.001)
    {
        float far = min (tEnd, 90.0);
        float beam = 0.0;
        for (int k = 0; k < 2; ++k)
        {
            float on = uLamp[k];
            if (on <= 0.001)
                continue;
            for (int i = 0; i < 10; ++i)
            {
                vec3 l;
                vec3 q = dir * far * (float (i) + 0.5) / 10.0 + vec3 (0.0, uCamY, 0.0);
                beam += on * lampOn (q, k, l) * far / 10.0;
            }
        }
        col += LAMP_C * mix (hazeH, vec3 (1.0), 0.5) * beam * 0.0005;
    }

    if (uWhite > 0.003)
    {
        vec2 sp = pixel / uRes;
        float n = noiseAt (vec2 (6.0 * sp.x, 1.2 * sp.y + 0.06 * uTime), 0.0).a;
        float n2 = noiseAt (vec2 (21.0 * sp.x + 0.3, 4.0 * sp.y - 0.13 * uTime), 0.0).g;
        float zone = smoothstep (0.5, 0.0, sp.y) * (0.6 + 0.4 * smoothstep (0.45, 0.0, min (sp.x, 1.0 - sp.x)));
        float blot = smoothstep (0.45, 0.7, 0.6 * n + 0.6 * n2);
        float w = clamp (uWhite * zone * (0.15 + 0.85 * blot), 0.0, 0.6);
        col = mix (col, 0.7 * mix (FOAM_SH, FOAM, 0.6), w);
    }

    ivec2 ip = ivec2 (pixel);
    float dither = (h01 (uint (ip.x + 8191 * ip.y), 3u) - 0.5) / 255.0;
    outColour = vec4 (toDisplay (col * uExposure) + dither, 1.0);
}
