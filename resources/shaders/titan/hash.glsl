#include "common/ih.glsl"
#include "common/hcell.glsl"

// Item a of stream s in [0, 1).
float h01 (uint a, uint s)
{
    return float (ih (a * 0x9E3779B1u ^ ih (s * 0x85EBCA77u + 0x632BE5ABu))) / 4294967296.0;
}

float sq (float x)
{
    return x * x;
}
