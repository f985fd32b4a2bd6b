// Integer hash on wrapping 32-bit arithmetic; the processor computes the same bits.
uint ih (uint x)
{
    x ^= x >> 16u;
    x *= 0x7feb352du;
    x ^= x >> 15u;
    x *= 0x846ca68bu;
    x ^= x >> 16u;
    return x;
}
