// The night sky behind the cockpit glass: two nebula clouds swelling past and four layers
// of star streaks flowing out of a vanishing point, banked by the steering.
uniform vec2 uOrigin;      // the windshield's lower left corner, window pixels, y up
uniform vec2 uSize;        // the windshield's size in pixels
uniform float uTravel;     // distance flown, modulo 1000
uniform float uSpeed;
uniform float uWarp;       // 0..1, the glow of high speed
uniform float uFocus;      // vanishing point right of centre, in windshield heights
uniform float uRoll;       // bank angle, radians
uniform float uSlide;      // sideways streak
uniform vec4 uDrift;       // per star layer
uniform vec2 uCloudDrift;  // per cloud layer
uniform float uShine;      // the playing's flare of the stars
uniform float uCloudShine; // and of the clouds

float hash (vec2 p)
{
    p = fract (p * vec2 (123.34, 456.21));
    p += dot (p, p + 45.32);
    return fract (p.x * p.y);
}

float noise (vec2 p)
{
    vec2 i = floor (p);
    vec2 f = fract (p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    float a = hash (i);
    float b = hash (i + vec2 (1.0, 0.0));
    float c = hash (i + vec2 (0.0, 1.0));
    float d = hash (i + vec2 (1.0, 1.0));
    return mix (mix (a, b, u.x), mix (c, d, u.x), u.y);
}

float fbm (vec2 p)
{
    float sum = 0.0;
    float a = 0.5;
    for (int k = 0; k < 5; k++)
    {
        sum += a * noise (p);
        a *= 0.5;
        p = p * 2.03 + vec2 (1.7, 9.2);
    }
    return sum;
}

void main()
{
    vec2 uv = (gl_FragCoord.xy - uOrigin - uSize * 0.5) / uSize.y - vec2 (uFocus, 0.0);
    mat2 bank = mat2 (cos (uRoll), -sin (uRoll), sin (uRoll), cos (uRoll));
    float r = length (uv);

    vec3 colour = mix (vec3 (0.028, 0.024, 0.086), vec3 (0.004, 0.004, 0.016), clamp (0.8 * r, 0.0, 1.0));

    for (int i = 0; i < 2; i++)
    {
        float fi = float (i);
        float ph = fract (0.12 * uTravel + 0.5 * fi);
        float zoom = mix (2.6, 0.35, ph * ph);
        float cloudDrift = i == 0 ? uCloudDrift.x : uCloudDrift.y;
        vec2 p = bank * (uv * zoom + vec2 (cloudDrift, 0.0)) + vec2 (7.3 * fi + 3.0, 3.1 * fi + 1.0);
        vec2 q = vec2 (fbm (1.1 * p), fbm (1.1 * p + vec2 (5.2, 1.3)));
        float d = fbm (1.4 * p + 3.2 * q);
        vec3 c = mix (vec3 (0.16, 0.07, 0.38), vec3 (0.42, 0.17, 0.72), smoothstep (0.45, 0.72, d));
        c = mix (c, vec3 (0.69, 0.29, 0.66), smoothstep (0.68, 0.9, d));
        c += vec3 (1.0, 0.54, 0.24) * smoothstep (0.80, 0.95, fbm (2.6 * p + 9.0)) * 0.45;
        colour += c * smoothstep (0.42, 0.80, d) * sin (3.14159 * ph) * 0.8 * (1.0 + uCloudShine);
    }

    colour += vec3 (0.81, 0.77, 1.0) * uWarp * 0.32 * exp (-5.0 * r * r);

    vec2 dir = uv / max (r, 0.0001);
    vec2 back = bank * (-dir);
    vec2 aside = bank * vec2 (1.0, 0.0);

    for (int l = 0; l < 4; l++)
    {
        float fl = float (l);
        float z = fract (0.25 * fl + 0.45 * uTravel);
        float fade = smoothstep (0.0, 0.3, z) * (1.0 - smoothstep (0.86, 1.0, z));
        float scale = mix (16.0, 1.2, z);
        float drift = l == 0 ? uDrift.x : (l == 1 ? uDrift.y : (l == 2 ? uDrift.z : uDrift.w));
        vec2 p = bank * (uv * scale + vec2 (drift, 0.0)) + vec2 (17.1 * fl, 31.7 * fl);
        vec2 home = floor (p);
        float streak = 0.004 + 0.18 * uSpeed * z * z;
        float size = 0.010 + 0.035 * z * z;
        vec2 trail = 2.0 * streak * back + 0.035 * uSlide * aside;
        float reach = dot (trail, trail);
        int span = sqrt (reach) + size > 0.15 ? 1 : 0;
        for (int dy = -1; dy <= 1; dy++)
        {
            for (int dx = -1; dx <= 1; dx++)
            {
                if (span == 0 && (dx != 0 || dy != 0))
                    continue;
                vec2 cell = home + vec2 (float (dx), float (dy));
                float h = hash (cell);
                if (h < 0.62)
                    continue;
                vec2 star = cell + 0.5 + (vec2 (hash (cell + 3.1), hash (cell + 7.7)) - 0.5) * 0.7;
                vec2 at = p - star;
                float d = length (at - trail * clamp (dot (at, trail) / max (reach, 1e-8), 0.0, 1.0));
                float light = (1.0 - smoothstep (0.0, size, d)) * fade * (0.55 + 0.45 * fract (13.0 * h));
                float pick = fract (7.0 * h);
                vec3 tint = pick < 0.12 ? vec3 (0.72, 0.61, 1.0) : (pick < 0.18 ? vec3 (1.0, 0.78, 0.6) : vec3 (0.91, 0.93, 1.0));
                colour += tint * light * 1.4 * (1.0 + uShine);
            }
        }
    }

    gl_FragColor = vec4 (colour, 1.0);
}
