// Hash of an index and a seed in 0..1 (needs ih).
float hs (uint i, uint s)
{
    return float (ih (i * 0x9E3779B1u ^ ih (s * 0x85EBCA77u))) / 4294967296.0;
}
