#pragma once

#include "nam/ContainerModel.h"
#include "nam/ConvNet.h"
#include "nam/LSTM.h"
#include "nam/Linear.h"
#include "nam/WaveNetConfig.h"

#include <string>
#include <variant>

namespace nam
{
// A parsed and checked "config" of one architecture, ready for create_dsp().
struct ModelConfig
{
    std::string architecture;
    double expectedSampleRate = -1.0;
    std::variant<Linear::Config, LSTM::Config, ConvNet::Config, WaveNetConfig, container::ContainerModel::Config>
        settings;
};
} // namespace nam
