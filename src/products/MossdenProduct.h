#pragma once

#include "processor/Product.h"
#include "products/Channels.h"

namespace tonewell::mossden
{
const channels::Channels& channels();
const Product& product();
} // namespace tonewell::mossden
