// Hash of a cell and a seed in 0..1 (needs ih). Negative cells wrap as unsigned, as on the
// processor; the division by 2^32 is exact.
float hcell (ivec2 c, uint s)
{
    return float (ih (uint (c.x) * 0x9E3779B1u ^ ih (uint (c.y) * 0x85EBCA77u ^ s))) / 4294967296.0;
}
