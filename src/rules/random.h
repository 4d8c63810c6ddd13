// Seedable random generator with its own draw arithmetic: a seed gives the same match with
// every standard library, because the standard distributions differ between them.
#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace vontrel {

class Rng {
  public:
    explicit Rng(std::uint64_t seed) : seed_(seed), engine_(seed) {}
    // The generator as it stands after `draws` raw draws from `seed`.
    static Rng at(std::uint64_t seed, std::uint64_t draws);
    // Seeded from the platform's entropy.
    static Rng from_entropy();

    // The seed it started from: the same seed gives the same draws.
    std::uint64_t seed() const { return seed_; }
    // Raw draws taken from the engine so far: with the seed, the generator's whole state.
    std::uint64_t draws() const { return draws_; }

    // Uniform fraction in [0, 1).
    double random();
    // Uniform in [a, b].
    double uniform(double a, double b);
    // Integer in [a, b); a must be below b.
    std::int64_t randrange(std::int64_t a, std::int64_t b);
    // Integer in [0, n); n must be positive.
    std::uint64_t below(std::uint64_t n);

    template <class T>
    const T& choice(std::span<const T> items) {
        return items[below(items.size())];
    }
    template <class T>
    const T& choice(const std::vector<T>& items) {
        return choice(std::span<const T>(items));
    }

    // Index drawn with probability proportional to its weight; weights are non-negative and
    // their sum is positive.
    std::size_t weighted_index(std::span<const double> weights);

    // Fisher-Yates, walking from the back as the classic algorithm does.
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::size_t j = static_cast<std::size_t>(below(i));
            std::swap(items[i - 1], items[j]);
        }
    }

  private:
    std::uint64_t next() {
        ++draws_;
        return engine_();
    }

    std::uint64_t seed_;
    std::uint64_t draws_ = 0;
    std::mt19937_64 engine_;  // fully specified by the standard: identical everywhere
};

}  // namespace vontrel
