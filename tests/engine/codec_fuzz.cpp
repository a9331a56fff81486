// Fuzz target for the decoder. With CODEC_FUZZ_STANDALONE it runs a bounded
// number of random and mutated inputs instead of libFuzzer.
#include "veyra/codec.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

// Takes any bytes, including none. Input the decoder rejects is a normal outcome; the failures are
// a crash inside the codec or an encoding that can't be read back, which aborts so that the fuzzer
// records the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    auto v = veyra::Codec::standard().decode(bytes);
    if (v) {
        // Whatever decodes must encode to bytes that decode again.
        if (!veyra::Codec::standard().decode(veyra::Codec::standard().encode(*v)))
            std::abort();
    }
    return 0;
}

#ifdef CODEC_FUZZ_STANDALONE
int main(int argc, char **argv)
{
    const long runs = argc > 1 ? std::atol(argv[1]) : 100000;
    // The fixed seed makes each run use the same inputs, so a failure can be repeated.
    std::mt19937_64 rng(12345);
    // One value of many kinds, nested in a list and maps, so that mutations reach many decoder
    // branches. The byte string needs its length because it starts with NUL.
    veyra::ValueMap seed{{"a", veyra::ValueList{1, 2.0, "ශ්‍රී", QByteArray("\0x", 2)}},
                         {"b", veyra::ValueMap{{"c", true}}}};
    const QByteArray base = veyra::Codec::standard().encode(veyra::Value(seed));
    for (long i = 0; i < runs; ++i) {
        QByteArray input;
        // Odd rounds damage a valid encoding in 1 to 4 places and cut about a third of them short.
        // Even rounds use 0 to 63 random bytes.
        if (i % 2) {
            input = base;
            const int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips; ++f)
                input[qsizetype(rng() % input.size())] = char(rng());
            if (rng() % 3 == 0)
                input.truncate(qsizetype(rng() % input.size()));
        } else {
            input.resize(qsizetype(rng() % 64));
            for (char &c : input)
                c = char(rng());
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
    }
    std::printf("%ld inputs decoded without a fault\n", runs);
    return 0;
}
#endif
