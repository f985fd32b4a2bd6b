#pragma once

#include "dashboard/DashLayout.h"

namespace tonewell
{
struct ProductSpec;
}

namespace tonewell::brasslark
{
// The dashboard layout of a wherry product, found by the descriptor's name (the records sit
// below the dashboard and cannot name its layouts). An unknown name gets BrassLark's.
const DashLayout& dashLayout (const ProductSpec& spec);
} // namespace tonewell::brasslark
