// A soft round glow in the lamp's colour, added to the picture.
uniform vec3 uLamp;

in vec2 vCorner;
in float vFade;
out vec4 fragColour;

void main()
{
    float r2 = dot (vCorner, vCorner);
    float g = exp (-5.0 * r2) * (1.0 - smoothstep (0.7, 1.0, r2));
    fragColour = vec4 (uLamp * 0.55 * g * vFade, 1.0);
}
