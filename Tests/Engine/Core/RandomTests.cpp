/*
 * Checks the random source: fixed seeds give fixed sequences, draws stay within their documented
 * ends, and the shared source can be swapped. The tests seed their generators with constants, so
 * even the statistical checks give the same result on each run. Apart from the last test, which
 * redirects the shared source and puts it back, they work on local generators.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

#include "Engine/Core/Random.h"

namespace {

using Engine::Random;

TEST(RandomTest, SeedGivesAFixedSequenceOnEveryPlatform) {
    // Pinned outputs of the xorshift128 generator: a change here changes every seeded run.
    Random random(42);
    EXPECT_EQ(random.NextUInt(), 4076870683u);
    EXPECT_EQ(random.NextUInt(), 2922739962u);
    EXPECT_EQ(random.NextUInt(), 1700172395u);
    EXPECT_EQ(random.NextUInt(), 2620808347u);
    Random zero(0);
    EXPECT_EQ(zero.NextUInt(), 1900725526u);  // seed 0 still gives a working generator
    EXPECT_EQ(zero.NextUInt(), 1900725046u);
}

TEST(RandomTest, SameSeedRepeatsAndInitStateRestarts) {
    Random a(7), b(7), c(8);
    std::vector<float> first, second, other;
    for (int i = 0; i < 20; ++i) {
        first.push_back(a.Range(0.8f, 1.2f));
        second.push_back(b.Range(0.8f, 1.2f));
        other.push_back(c.Range(0.8f, 1.2f));
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // Reseeding discards the 20 draws made so far, so the next one equals the first.
    a.InitState(7);
    EXPECT_EQ(a.Range(0.8f, 1.2f), first[0]);
}

TEST(RandomTest, FloatRangeStaysInsideBothEnds) {
    Random random(1);
    for (int i = 0; i < 100000; ++i) {
        float v = random.Range(1.0f, 2.0f);
        ASSERT_GE(v, 1.0f);
        ASSERT_LE(v, 2.0f);
        float u = random.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        double d = random.NextDouble();
        ASSERT_GE(d, 0.0);
        // Unlike the two float draws above, which may return their upper end, this one stays
        // strictly below 1.
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(random.Range(3.5f, 3.5f), 3.5f);
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversTheRest) {
    Random random(2);
    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        int v = random.Range(-2, 3);
        ASSERT_GE(v, -2);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    EXPECT_EQ(random.Range(5, 5), 5);
    // A maximum below the minimum yields the minimum instead of failing.
    EXPECT_EQ(random.Range(5, 1), 5);
    for (int i = 0; i < 100; ++i) {
        // The span is 4294967295, which does not fit in an int, so max - min must not be computed
        // in int.
        int v = random.Range(INT_MIN, INT_MAX);  // the full span must not overflow
        ASSERT_LT(v, INT_MAX);
    }
}

TEST(RandomTest, GaussianHasTheRequestedMeanAndSpread) {
    Random random(3);
    const int n = 20000;
    double sum = 0, sumSquares = 0;
    for (int i = 0; i < n; ++i) {
        double v = random.Gaussian(10.0f, 2.0f);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        sumSquares += v * v;
    }
    double mean = sum / n;
    // The variance is the mean of the squares less the square of the mean, ideally 104 - 100 = 4,
    // so sigma is 2.
    double sigma = std::sqrt(sumSquares / n - mean * mean);
    // The standard error of the mean is 2 / sqrt(20000), about 0.014, which leaves a wide margin.
    EXPECT_NEAR(mean, 10.0, 0.1);
    EXPECT_NEAR(sigma, 2.0, 0.1);
}

TEST(RandomTest, SharedSourceCanBeRedirectedAndRestored) {
    Random injected(99);
    Random expected(99);
    Random::SetShared(&injected);
    EXPECT_EQ(&Random::Shared(), &injected);
    EXPECT_EQ(Random::Shared().value(), expected.value());
    // Null brings back the built-in source. This must come before injected leaves scope, as Shared
    // would otherwise return a dead object.
    Random::SetShared(nullptr);
    EXPECT_NE(&Random::Shared(), &injected);
}

}  // namespace
