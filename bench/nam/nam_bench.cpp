// nam_bench MODEL.nam IN.raw [REF.raw] [--block N] [--out OUT.raw] [--repeat N] [--slim X]
//           [--baseline] [--kernels baseline|avx2|avx512]
// Runs a model over a mono float32 raw file the way a host does (load, optional slimmable
// size, Reset at the model's rate or 48000 with prewarm, blocks of N) and prints
// `key: value` lines: samples, rtf, rtf_cpu (by this thread's processor time, which other
// programs on a busy machine disturb less), instructions_per_sample (user-space instructions of the
// process() loop, where the kernel's performance counters may be read), and with a
// reference max_abs_diff and error_db. Under valgrind (which runs no AVX-512), instructions
// per sample: valgrind --tool=callgrind --toggle-collect='*runProcessLoop*'.
#include "InstructionCounter.h"

#include "nam/GetDsp.h"
#include "nam/Kernels.h"
#include "nam/SlimmableModel.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace
{
// Reads headerless floats in the machine's own byte order. The length comes from the file size,
// and the integer division drops an incomplete last sample: 10 bytes give 2 samples. A file that
// cannot be opened throws, which main turns into exit code 1.
std::vector<float> readRaw (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    if (! in)
        throw std::runtime_error ("cannot read " + path);
    in.seekg (0, std::ios::end);
    const auto bytes = static_cast<std::size_t> (in.tellg());
    in.seekg (0);
    std::vector<float> samples (bytes / sizeof (float));
    in.read (reinterpret_cast<char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (float)));
    return samples;
}

// Writes the same bare layout readRaw takes, so the output of one run can serve as REF.raw for a
// later one.
void writeRaw (const std::string& path, const std::vector<float>& samples)
{
    std::ofstream out (path, std::ios::binary);
    out.write (reinterpret_cast<const char*> (samples.data()), static_cast<std::streamsize> (samples.size() * sizeof (float)));
}

// Counts only the calling thread's time, so work a model handed to another thread would not show.
// Only the difference of two readings means anything.
double threadSeconds()
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1e-9 * static_cast<double> (now.tv_nsec);
}

// The measured part: every block of the input through the model.
__attribute__((noinline)) void runProcessLoop (nam::DSP& dsp, const float* in, float* out, std::size_t count, int block)
{
    // 150 samples in blocks of 64 give calls of 64, 64 and 22. The last call may be shorter, but
    // none is longer than the block size Reset was given. An empty input makes no call.
    for (std::size_t done = 0; done < count; done += static_cast<std::size_t> (block))
    {
        const int n = static_cast<int> (std::min<std::size_t> (static_cast<std::size_t> (block), count - done));
        dsp.process (in + done, out + done, n);
    }
}

int usage()
{
    std::cerr << "usage: nam_bench MODEL.nam IN.raw [REF.raw] [--block N] [--out OUT.raw] [--repeat N] [--slim X] [--baseline] [--kernels NAME]\n";
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    std::vector<std::string> positional;
    int block = 64;
    int repeat = 1;
    std::string outPath;
    // Negative means no size was asked for; 0.0 is a real request.
    double slim = -1.0;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // Moves the outer loop's index on to the value, so the value is not read again as an
        // argument: with --block at 3 it returns argv[4] and the loop goes on at 5.
        auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::runtime_error ("missing value after " + arg);
            return argv[++i];
        };
        if (arg == "--block")
            block = std::stoi (value());
        else if (arg == "--repeat")
            repeat = std::stoi (value());
        else if (arg == "--out")
            outPath = value();
        else if (arg == "--slim")
            slim = std::stod (value());
        else if (arg == "--baseline")
            nam::kernels::useBaselineOnly (true);
        else if (arg == "--kernels")
        {
            const std::string wanted = value();
            bool found = false;
            for (int k = 0; k < nam::kernels::availableCount(); ++k)
                if (wanted == nam::kernels::name (nam::kernels::available (k)))
                {
                    nam::kernels::use (&nam::kernels::available (k));
                    found = true;
                }
            if (! found)
            {
                std::cerr << "nam_bench: this processor does not run the " << wanted << " kernels\n";
                return 2;
            }
        }
        else
            positional.push_back (arg);
    }
    // Unknown options land among the positional arguments, so MODEL IN --foo 32 counts four and
    // ends here. A block of 0 would keep runProcessLoop from ever advancing.
    if (positional.size() < 2 || positional.size() > 3 || block < 1 || repeat < 1)
        return usage();

    try
    {
        std::unique_ptr<nam::DSP> dsp = nam::get_dsp (std::filesystem::path (positional[0]));
        // The size is chosen before Reset, so that Reset already works on the model as it will
        // run.
        if (slim >= 0.0)
        {
            auto* slimmable = dynamic_cast<nam::SlimmableModel*> (dsp.get());
            if (slimmable == nullptr)
                throw std::runtime_error ("the model is not slimmable");
            slimmable->SetSlimmableSize (slim);
        }
        // A rate of zero or less means the model names none, and 48000 stands in here and in the
        // audio length below. The input is never resampled to it.
        const double modelRate = dsp->GetExpectedSampleRate();
        dsp->Reset (modelRate > 0 ? modelRate : 48000.0, block);

        const std::vector<float> input = readRaw (positional[1]);
        std::vector<float> output (input.size());
        // Repeats write here, so the output keeps the first pass. The model is not reset between
        // passes and carries its state on, so a later pass could differ from the reference.
        std::vector<float> scratch (input.size());
        InstructionCounter instructions;
        // The files are read and the buffers allocated before this point, which keeps them out of
        // all three measurements.
        instructions.start();
        const double cpuStart = threadSeconds();
        const auto start = std::chrono::steady_clock::now();
        runProcessLoop (*dsp, input.data(), output.data(), input.size(), block);
        for (int r = 1; r < repeat; ++r)
            runProcessLoop (*dsp, input.data(), scratch.data(), input.size(), block);
        const double seconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
        const double cpuSeconds = threadSeconds() - cpuStart;
        const std::uint64_t retired = instructions.stop();
        const double rate = modelRate > 0 ? modelRate : 48000.0;
        // 480000 samples at 48000 with three passes make 30 seconds of audio; done in 0.5 seconds,
        // that is an rtf of 60.
        const double audioSeconds = static_cast<double> (input.size()) * repeat / rate;

        std::printf ("samples: %zu\n", input.size());
        std::printf ("kernels: %s\n", nam::kernels::name (nam::kernels::active()));
        std::printf ("rtf: %.2f\n", seconds > 0 ? audioSeconds / seconds : 0.0);
        std::printf ("rtf_cpu: %.2f\n", cpuSeconds > 0 ? audioSeconds / cpuSeconds : 0.0);
        if (retired > 0)
            std::printf ("instructions_per_sample: %.0f\n",
                         static_cast<double> (retired) / (static_cast<double> (input.size()) * repeat));
        if (positional.size() == 3)
        {
            const std::vector<float> reference = readRaw (positional[2]);
            // The loop below indexes both by the same position, so the lengths must match.
            // Throwing here also skips writing the output file, though the timing lines are
            // already printed.
            if (reference.size() != output.size())
                throw std::runtime_error ("the reference has a different length");
            double maxDiff = 0, errorSum = 0, refSum = 0;
            for (std::size_t i = 0; i < output.size(); ++i)
            {
                const double d = static_cast<double> (output[i]) - reference[i];
                maxDiff = std::max (maxDiff, std::fabs (d));
                errorSum += d * d;
                refSum += static_cast<double> (reference[i]) * reference[i];
            }
            std::printf ("max_abs_diff: %.3g\n", maxDiff);
            // Error energy over reference energy: a constant 1 % deviation gives a ratio of
            // 0.0001, so -40 dB. An exact match would need the logarithm of zero and prints -400
            // instead.
            std::printf ("error_db: %.1f\n", errorSum > 0 ? 10.0 * std::log10 (errorSum / refSum) : -400.0);
        }
        if (! outPath.empty())
            writeRaw (outPath, output);
    }
    catch (const std::exception& e)
    {
        // Errors go to stderr, so stdout holds nothing but key and value lines.
        std::cerr << "nam_bench: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
