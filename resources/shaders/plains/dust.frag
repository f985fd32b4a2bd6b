in float vA;
in vec2 vCorner;
out vec4 fragColour;

void main()
{
    float across = 1.0 - abs (2.0 * vCorner.y - 1.0);
    float alpha = vA * pow (across, 1.5) * smoothstep (0.0, 0.2, vCorner.x) * (1.0 - smoothstep (0.8, 1.0, vCorner.x));
    fragColour = vec4 (0.92, 0.76, 0.56, alpha);
}
