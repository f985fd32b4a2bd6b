#pragma once

#include "processor/Product.h"
#include "products/ProductSpec.h"

namespace tonewell::brasslark
{
// A dashboard amp's channel table around its entries: paired channels, twelve cabinets.
channels::Channels wherryChannels (std::vector<channels::Channel> entries);

const channels::Channels& channels();
const Product& product();

// The world factories of the three descriptors: BrassLark's plains, TinFinch's ice and
// CopperWren's titan.
WorldFactory mars();
WorldFactory ice();
WorldFactory titan();
} // namespace tonewell::brasslark

namespace tonewell::tinfinch
{
const channels::Channels& channels();
const Product& product();
} // namespace tonewell::tinfinch

namespace tonewell::copperwren
{
const channels::Channels& channels();
const Product& product();
} // namespace tonewell::copperwren
