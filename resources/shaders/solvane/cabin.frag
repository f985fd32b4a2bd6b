#include <precision>
// A cabin layer: the clean picture mixed toward the dirty and flash ones; a note drum is
// wrapped on its cylinder.
uniform sampler2D uClean;
uniform sampler2D uDirty;
uniform sampler2D uFlash;
uniform vec2 uMix;
uniform vec4 uDrum;
in vec2 vUv;
out vec4 fragColour;

vec4 lit (vec2 uv, vec2 dx, vec2 dy)
{
    vec4 c = textureGrad (uClean, uv, dx, dy);
    if (uMix.x > 0.0) c = mix (c, textureGrad (uDirty, uv, dx, dy), uMix.x);
    if (uMix.y > 0.0) c = mix (c, textureGrad (uFlash, uv, dx, dy), uMix.y);
    return c;
}

void main()
{
    if (uDrum.y > 0.0)
    {
        float th = asin (clamp ((vUv.y - 0.5) * uDrum.z, -1.0, 1.0));
        vec2 u = vec2 (vUv.x, (uDrum.x + 0.5 + uDrum.w * th) / uDrum.y);
        vec2 dx = dFdx (u), dy = dFdy (u);
        u.y = fract (u.y);
        vec4 c = lit (u, dx, dy);
        float k = cos (th);
        fragColour = vec4 (c.rgb * (0.3 + 0.7 * k * k * k), 1.0);
        return;
    }
    vec4 c = texture (uClean, vUv, -0.3);
    if (uMix.x > 0.0) c = mix (c, texture (uDirty, vUv, -0.3), uMix.x);
    if (uMix.y > 0.0) c = mix (c, texture (uFlash, vUv, -0.3), uMix.y);
    fragColour = c;
}
