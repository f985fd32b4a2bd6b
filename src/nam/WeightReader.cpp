/*
 * Unpacks a flat weight list into padded matrices and bias rows, with every value taken through
 * one shared position, so calls must follow the list's order.
 */
#include "nam/WeightReader.h"

#include <stdexcept>

namespace nam
{
float WeightReader::next()
{
    if (position >= values.size())
        throw std::runtime_error ("the model file has too few weights");
    // The position moves on only after a successful read.
    return values[position++];
}

void WeightReader::convolution (AlignedBuffer& into, int out, int in, int kernel, int groups, int rowsPadded,
                                RowMap map)
{
    into.resize (static_cast<std::size_t> (kernel) * static_cast<std::size_t> (in) * static_cast<std::size_t> (rowsPadded));
    const int outPerGroup = out / groups;
    const int inPerGroup = in / groups;
    for (int g = 0; g < groups; ++g)
        for (int o = 0; o < outPerGroup; ++o)
            for (int i = 0; i < inPerGroup; ++i)
                for (int k = 0; k < kernel; ++k)
                {
                    const int row = map (g * outPerGroup + o);
                    const int column = g * inPerGroup + i;
                    // With 4 inputs, 4 outputs, 2 groups, 8 padded rows and the default map, tap 1
                    // of group 1's first weight lands at (1 * 4 + 2) * 8 + 2 = 50.
                    into[(static_cast<std::size_t> (k) * in + column) * rowsPadded + row] = next();
                }
}

void WeightReader::bias (AlignedBuffer& into, int out, int rowsPadded, RowMap map)
{
    into.resize (static_cast<std::size_t> (rowsPadded));
    for (int o = 0; o < out; ++o)
        into[static_cast<std::size_t> (map (o))] = next();
}
} // namespace nam
