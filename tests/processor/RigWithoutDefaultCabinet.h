#pragma once

#include "processor/Product.h"

namespace tonewell::test
{
// The rig without its default drawn cabinet. A fresh rig builds that cabinet in the
// background and plays it at once when an earlier rig of the process has built it; tests
// of other stages use this record so that no cabinet plays before their own choice.
inline const Product& rigWithoutDefaultCabinet()
{
    static const Product product = [] {
        Product p = rigProduct();
        p.defaultCabText = nullptr;
        return p;
    }();
    return product;
}
} // namespace tonewell::test
