// A faint sheen, darker on one side.
in float vS;
in float vA;
out vec4 outColour;

void main()
{
    float a = vA * (1.0 - vS * vS);
    outColour = vec4 (vec3 (0.075, 0.062, 0.05) * a * (0.6 + 0.4 * vS), 0.06 * a);
}
