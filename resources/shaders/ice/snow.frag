// A flake: soft across, tapered at both ends, brighter on a pulse.
uniform float uGlint;

in vec2 vCorner;
in float vOpacity;
out vec4 fragColour;

void main()
{
    float a = vOpacity * pow (1.0 - abs (2.0 * vCorner.y - 1.0), 1.4) * smoothstep (0.0, 0.25, vCorner.x)
              * smoothstep (1.0, 0.75, vCorner.x);
    fragColour = vec4 (0.95, 0.97, 1.0, min (1.0, a * (1.0 + uGlint)));
}
