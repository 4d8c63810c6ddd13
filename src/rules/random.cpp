#include "rules/random.h"

#include <limits>

namespace vontrel {

Rng Rng::from_entropy() {
    std::random_device device;
    std::uint64_t seed = (static_cast<std::uint64_t>(device()) << 32) ^ device();
    return Rng(seed);
}

Rng Rng::at(std::uint64_t seed, std::uint64_t draws) {
    Rng rng(seed);
    rng.engine_.discard(draws);
    rng.draws_ = draws;
    return rng;
}

double Rng::random() {
    // The top 53 bits give every representable multiple of 2^-53 in [0, 1).
    return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

double Rng::uniform(double a, double b) {
    return a + (b - a) * random();
}

std::uint64_t Rng::below(std::uint64_t n) {
    // Rejection keeps every result equally likely.
    const std::uint64_t limit =
        std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % n;
    std::uint64_t x = next();
    while (x >= limit) x = next();
    return x % n;
}

std::int64_t Rng::randrange(std::int64_t a, std::int64_t b) {
    const auto span = static_cast<std::uint64_t>(b) - static_cast<std::uint64_t>(a);
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + below(span));
}

std::size_t Rng::weighted_index(std::span<const double> weights) {
    double total = 0;
    for (double w : weights) total += w;
    const double r = random() * total;
    double acc = 0;
    for (std::size_t i = 0; i < weights.size(); ++i) {
        acc += weights[i];
        if (r < acc) return i;
    }
    // Rounding can leave r at the very top: the last item with weight takes it.
    for (std::size_t i = weights.size(); i > 0; --i)
        if (weights[i - 1] > 0) return i - 1;
    return 0;
}

}  // namespace vontrel
