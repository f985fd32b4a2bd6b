// The sky is one quad over the glass: corners in clip space.
attribute vec2 position;

void main()
{
    gl_Position = vec4 (position, 0.0, 1.0);
}
