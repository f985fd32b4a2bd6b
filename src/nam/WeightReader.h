#pragma once

#include "nam/AlignedBuffer.h"

#include <cstddef>
#include <vector>

namespace nam
{
// Where logical output row r lands in a padded frame: rows from `split` on move to
// `splitTo` (the gate half of a gated layer starts on its own vector).
// A FiLM's shift rows repeat the same layout from `repeatAt` on, placed at `repeatTo`.
struct RowMap
{
    int split = 1 << 30;
    int splitTo = 0;
    int repeatAt = 1 << 30;
    int repeatTo = 0;

    int operator() (int row) const noexcept
    {
        if (row >= repeatAt)
            return repeatTo + within (row - repeatAt);
        return within (row);
    }

private:
    int within (int row) const noexcept { return row < split ? row : splitTo + (row - split); }
};

// Reads a model's flat weight list in file order into padded, column-major matrices.
class WeightReader
{
public:
    explicit WeightReader (const std::vector<float>& weights) : values (weights) {}

    // Throws when the list is used up.
    float next();
    std::size_t remaining() const noexcept { return values.size() - position; }

    // A (grouped) convolution [out][in/groups][kernel] into `kernel` matrices laid out
    // [tap][input column][padded row]; zeros outside the groups.
    void convolution (AlignedBuffer& into, int out, int in, int kernel, int groups, int rowsPadded,
                      RowMap map = {});
    // `out` biases into padded rows.
    void bias (AlignedBuffer& into, int out, int rowsPadded, RowMap map = {});

private:
    const std::vector<float>& values;
    std::size_t position = 0;
};
} // namespace nam
