// The random source and the draw tick: reseeding, the generator, numbers in a range and the
// number on show trailing the draws by one tick. The generator's values below are worked out
// once from its rule (state := state × 214013 + 2531011 modulo 2^32, output := (state >> 16)
// AND 0x7FFF) and written down; the test never runs the rule itself.

#include "draw/random.h"
#include "draw/rolling_draw.h"

#include "support/fakes.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using support::FakeLabel;
using support::FixedTickClock;

namespace {

// A roll as the draw window runs it: its own generator, clock, number label and pending draw.
struct Roll {
  draw::RandomSource random;
  FixedTickClock clock{0};
  FakeLabel label{"0000"};
  std::int32_t pending = 0;

  // One tick with the clock at `ms`; returns the number drawn, held back for the next tick.
  std::int32_t tick(std::uint32_t ms, std::int32_t count) {
    clock.ms = ms;
    draw::drawTick(random, clock, pending, count, label);
    return pending;
  }
};

} // namespace

// A seed whose first output is the largest one: 3887973612 × 214013 + 2531011 = 0xFFFFFFFF
// (mod 2^32), and (0xFFFFFFFF >> 16) AND 0x7FFF = 32767. Its second step gives 0xFFFFFFFF ×
// 214013 + 2531011 = 2531011 - 214013 = 2316998 (mod 2^32), output 2316998 >> 16 = 35.
constexpr std::uint32_t kTopSeed = 3887973612u;

} // namespace

class TestRandom : public QObject {
  Q_OBJECT

private slots:
  void reseedFromClock_data();
  void reseedFromClock();
  void firstOutputAfterSeeding_data();
  void firstOutputAfterSeeding();
  void workedTicksInOrder();

  void rangeTakesAsManyOutputsAsItsSpanNeeds_data();
  void rangeTakesAsManyOutputsAsItsSpanNeeds();
  void nonPositiveCountDrawsZeroOrOne_data();
  void nonPositiveCountDrawsZeroOrOne();

  void everyNumberAbove32768IsReachable();
  void wideCountSpreadsEvenly();
  void largestCountReachesTheTopHalf();

  void tickShowsThePreviousDraw();
  void countChangeBoundsTheNextDraw();
};

void TestRandom::reseedFromClock_data() {
  QTest::addColumn<std::uint32_t>("accumulator");
  QTest::addColumn<std::uint32_t>("ticks");
  QTest::addColumn<std::uint32_t>("seed");
  QTest::addColumn<std::uint32_t>("accumulatorAfter");

  QTest::newRow("first tick at 1000") << 0u << 1000u << 1000u << 332u;
  QTest::newRow("second tick at 1020") << 332u << 1020u << 1352u << 504u;
  QTest::newRow("third tick still at 1020") << 504u << 1020u << 1524u << 848u;
  // 0xFFFFFFF0 + 0x20 = 0x10 (mod 2^32); 0x20 + 0x10 + 100 = 148.
  QTest::newRow("tick counter wraps") << 0x20u << 0xFFFFFFF0u << 0x10u << 148u;
  // 0xFFFFFFFF + 5 = 4 (mod 2^32); 0xFFFFFFFF + 4 + 100 = 103 (mod 2^32).
  QTest::newRow("accumulator wraps") << 0xFFFFFFFFu << 5u << 4u << 103u;
  QTest::newRow("largest step is 355") << 0u << 0xFFu << 0xFFu << 355u;
}

void TestRandom::reseedFromClock() {
  QFETCH(std::uint32_t, accumulator);
  QFETCH(std::uint32_t, ticks);
  QFETCH(std::uint32_t, seed);
  QFETCH(std::uint32_t, accumulatorAfter);
  draw::RandomSource random;
  random.accumulator = accumulator;
  random.reseed(ticks);
  QCOMPARE(random.state, seed);
  QCOMPARE(random.accumulator, accumulatorAfter);
}

void TestRandom::firstOutputAfterSeeding_data() {
  QTest::addColumn<std::uint32_t>("seed");
  QTest::addColumn<int>("output");

  QTest::newRow("seed 1") << 1u << 41;
  QTest::newRow("seed 0") << 0u << 38;
  QTest::newRow("seed 1000") << 1000u << 3304;
  QTest::newRow("seed 1352") << 1352u << 4453;
  QTest::newRow("seed 3887973612, the top bit of the state left out") << kTopSeed << 32767;
}

void TestRandom::firstOutputAfterSeeding() {
  QFETCH(std::uint32_t, seed);
  QFETCH(int, output);
  draw::RandomSource random;
  random.seed(seed);
  QCOMPARE(random.next(), output);
}

// Three ticks with person count 10 from a fresh start: the clock reads 1000, 1020, 1020.
void TestRandom::workedTicksInOrder() {
  Roll roll;

  QCOMPARE(roll.tick(1000, 10), 5);
  QCOMPARE(roll.random.accumulator, 332u);

  QCOMPARE(roll.tick(1020, 10), 4);
  QCOMPARE(roll.random.accumulator, 504u);

  // Seed 1524: 1524 × 214013 + 2531011 = 328686823, output 328686823 >> 16 = 5015, and
  // 1 + 5015 mod 10 = 6.
  QCOMPARE(roll.tick(1020, 10), 6);
  QCOMPARE(roll.random.accumulator, 848u);
  QCOMPARE(roll.random.state, 328686823u);

  QCOMPARE(roll.label.history, (std::vector<std::string>{"0", "5", "4"}));
}

// The number drawn for given bounds from a given seed, and the generator's state after it,
// which tells how many outputs were taken: none for equal bounds, one for a span of up to
// 32768 numbers (mn + r mod span), two joined first one highest up to 2^30, three above.
//
// Seed 1000 gives the states 216544011 (1000 × 214013 + 2531011), 538833314 and 1759629789
// (each the one before × 214013 + 2531011, modulo 2^32), so the outputs 3304, 8221 and 26849
// (each state >> 16).
void TestRandom::rangeTakesAsManyOutputsAsItsSpanNeeds_data() {
  QTest::addColumn<std::uint32_t>("seed");
  QTest::addColumn<std::optional<std::int32_t>>("lo");
  QTest::addColumn<std::optional<std::int32_t>>("hi");
  QTest::addColumn<std::int32_t>("result");
  QTest::addColumn<std::uint32_t>("stateAfter");

  const std::optional<std::int32_t> absent;
  auto b = [](std::int32_t v) { return std::optional<std::int32_t>(v); };

  // Equal bounds (after raising negative ones to 0): that bound, the generator untouched.
  QTest::newRow("person count 1") << 12345u << b(1) << b(1) << 1 << 12345u;
  QTest::newRow("both bounds 7") << 12345u << b(7) << b(7) << 7 << 12345u;
  QTest::newRow("negative bounds raised to 0") << 12345u << b(-4) << b(-9) << 0 << 12345u;
  QTest::newRow("absent low bound and 0") << 12345u << absent << b(0) << 0 << 12345u;
  QTest::newRow("absent high bound is 2147483647") << 12345u << b(2147483647) << absent << 2147483647 << 12345u;

  // One output, r = 3304 from seed 1000 and 32767 from kTopSeed.
  QTest::newRow("person count 2") << 1000u << b(1) << b(2) << 1 << 216544011u;         // 1 + 3304 mod 2
  QTest::newRow("person count 10") << 1000u << b(1) << b(10) << 5 << 216544011u;       // 1 + 3304 mod 10
  QTest::newRow("person count 1000") << 1000u << b(1) << b(1000) << 305 << 216544011u; // 1 + 304
  QTest::newRow("person count 32767") << 1000u << b(1) << b(32767) << 3305 << 216544011u;
  QTest::newRow("person count 32768") << 1000u << b(1) << b(32768) << 3305 << 216544011u;
  QTest::newRow("bounds swapped") << 1000u << b(30) << b(5) << 7 << 216544011u;             // 5 + 3304 mod 26 = 5 + 2
  QTest::newRow("negative low bound raised") << 1000u << b(-50) << b(3) << 0 << 216544011u; // 3304 mod 4
  QTest::newRow("absent low bound") << 1000u << absent << b(99) << 4 << 216544011u;         // 3304 mod 100
  QTest::newRow("whole output range") << 1000u << b(0) << b(32767) << 3304 << 216544011u;
  QTest::newRow("person count 2, top output") << kTopSeed << b(1) << b(2) << 2 << 0xFFFFFFFFu;
  QTest::newRow("person count 32767, top output") << kTopSeed << b(1) << b(32767) << 1 << 0xFFFFFFFFu;
  QTest::newRow("person count 32768, top output") << kTopSeed << b(1) << b(32768) << 32768 << 0xFFFFFFFFu;
  QTest::newRow("whole output range, top output") << kTopSeed << b(0) << b(32767) << 32767 << 0xFFFFFFFFu;

  // Two outputs: r = 3304 × 32768 + 8221 = 108273693 from seed 1000, and 32767 × 32768 + 35 =
  // 1073709091 from kTopSeed. 108273693 = 3304 × 32769 + 4917.
  QTest::newRow("person count 32769") << 1000u << b(1) << b(32769) << 4918 << 538833314u;
  QTest::newRow("person count 100000") << 1000u << b(1) << b(100000) << 73694 << 538833314u;
  QTest::newRow("person count 2^30") << 1000u << b(1) << b(1 << 30) << 108273694 << 538833314u;
  QTest::newRow("person count 2^30, top output") << kTopSeed << b(1) << b(1 << 30) << 1073709092 << 2316998u;

  // Three outputs from seed 1000: r = (3304 × 32768 + 8221) × 32768 + 26849 = 3304 × 2^30 +
  // 269412577. As 2^30 leaves -1 over 2^30 + 1, r mod (2^30 + 1) = 269412577 - 3304 =
  // 269409273; as 3304 × 2^30 = 1652 × 2^31 and 2^31 leaves 1 over 2^31 - 1, r mod 2147483647
  // = 269412577 + 1652 = 269414229.
  QTest::newRow("person count 2^30 + 1") << 1000u << b(1) << b((1 << 30) + 1) << 269409274 << 1759629789u;
  QTest::newRow("largest person count") << 1000u << b(1) << b(2147483647) << 269414230 << 1759629789u;
  // 0 .. 2147483647 would be 2^31 numbers; the span is lowered to 2147483647 of them.
  QTest::newRow("both bounds absent") << 1000u << absent << absent << 269414229 << 1759629789u;
}

void TestRandom::rangeTakesAsManyOutputsAsItsSpanNeeds() {
  QFETCH(std::uint32_t, seed);
  QFETCH(std::optional<std::int32_t>, lo);
  QFETCH(std::optional<std::int32_t>, hi);
  QFETCH(std::int32_t, result);
  QFETCH(std::uint32_t, stateAfter);
  draw::RandomSource random;
  random.seed(seed);
  QCOMPARE(random.inRange(lo, hi), result);
  QCOMPARE(random.state, stateAfter);
}

void TestRandom::nonPositiveCountDrawsZeroOrOne_data() {
  QTest::addColumn<std::int32_t>("count");
  QTest::newRow("0") << 0;
  QTest::newRow("-1") << -1;
  QTest::newRow("-5") << -5;
  QTest::newRow("INT_MIN") << std::numeric_limits<std::int32_t>::min();
}

// The bounds become 1 and 0: r mod 2. The first three ticks, at 1000, 1020 and 1020, seed
// 1000, 1352 and 1524, whose outputs 3304, 4453 and 5015 give 0, 1 and 1; a long roll after
// them shows 0 and 1 only, both.
void TestRandom::nonPositiveCountDrawsZeroOrOne() {
  QFETCH(std::int32_t, count);
  Roll roll;
  std::vector<std::int32_t> drawn;
  for (const std::uint32_t ms : {1000u, 1020u, 1020u})
    drawn.push_back(roll.tick(ms, count));
  QCOMPARE(drawn, (std::vector<std::int32_t>{0, 1, 1}));

  int seen[2] = {0, 0};
  for (std::uint32_t i = 0; i < 2000; ++i) {
    const std::int32_t drawnNow = roll.tick(1040 + 20 * i, count);
    QVERIFY2(drawnNow == 0 || drawnNow == 1, qPrintable(QString::number(drawnNow)));
    ++seen[drawnNow];
  }
  QVERIFY(seen[0] > 0 && seen[1] > 0);
  for (const std::string &text : roll.label.history)
    QVERIFY(text == "0" || text == "1");
}

// With more people than one output can tell apart, the people above 32768 must still have
// their chance: over all seeds below 2^21 every number from 1 to 40000 comes up.
void TestRandom::everyNumberAbove32768IsReachable() {
  const std::int32_t count = 40000;
  std::vector<bool> seen(count + 1, false);
  std::int32_t missing = count;
  for (std::uint32_t seed = 0; seed < (1u << 21) && missing > 0; ++seed) {
    draw::RandomSource random;
    random.seed(seed);
    const std::int32_t v = random.inRange(1, count);
    QVERIFY(v >= 1 && v <= count);
    if (!seen[v]) {
      seen[v] = true;
      --missing;
    }
  }
  QCOMPARE(missing, 0);
}

// A roll of 200000 ticks, 20 ms apart, with 100000 people. Each bound is five standard
// deviations of an ideal uniform draw; a draw capped at 32768 leaves 67 of the buckets
// empty, and one that drops the low output reaches at most 32768 different people.
void TestRandom::wideCountSpreadsEvenly() {
  const std::int32_t count = 100000;
  const int draws = 200000;
  const int bucketCount = 100;
  Roll roll;
  std::vector<int> buckets(bucketCount, 0);
  std::vector<bool> seen(count + 1, false);
  int above32768 = 0;
  int distinct = 0;
  for (int i = 0; i < draws; ++i) {
    const std::int32_t pending = roll.tick(1000u + 20u * static_cast<std::uint32_t>(i), count);
    QVERIFY(pending >= 1 && pending <= count);
    ++buckets[(pending - 1) / (count / bucketCount)];
    if (pending > 32768)
      ++above32768;
    if (!seen[pending]) {
      seen[pending] = true;
      ++distinct;
    }
  }

  const double perBucket = double(draws) / bucketCount;
  const double bucketSpread = 5 * std::sqrt(perBucket * (1 - 1.0 / bucketCount));
  for (int b = 0; b < bucketCount; ++b)
    if (std::abs(buckets[b] - perBucket) > bucketSpread)
      QFAIL(qPrintable(QStringLiteral("bucket %1 holds %2, expected %3 +- %4")
                           .arg(b)
                           .arg(buckets[b])
                           .arg(perBucket)
                           .arg(bucketSpread)));

  const double p = double(count - 32768) / count;
  const double expectedAbove = draws * p;
  QVERIFY2(std::abs(above32768 - expectedAbove) <= 5 * std::sqrt(draws * p * (1 - p)),
           qPrintable(QString::number(above32768)));

  // Ideal: count * (1 - e^-2) = 86466 different people, standard deviation about 90.
  const double expectedDistinct = count * (1 - std::exp(-double(draws) / count));
  QVERIFY2(distinct >= expectedDistinct - 450, qPrintable(QString::number(distinct)));
}

// The widest span needs a third output: two give at most 2^30 different values.
void TestRandom::largestCountReachesTheTopHalf() {
  const int draws = 10000;
  Roll roll;
  int above = 0;
  for (int i = 0; i < draws; ++i) {
    const std::int32_t pending =
        roll.tick(20u * static_cast<std::uint32_t>(i), std::numeric_limits<std::int32_t>::max());
    QVERIFY(pending >= 1);
    if (pending > (1 << 30))
      ++above;
  }
  const double p = (2147483647.0 - (1 << 30)) / 2147483647.0;
  QVERIFY2(std::abs(above - draws * p) <= 5 * std::sqrt(draws * p * (1 - p)), qPrintable(QString::number(above)));
}

void TestRandom::tickShowsThePreviousDraw() {
  Roll roll;
  std::vector<std::string> drawn{"0"};
  for (std::uint32_t i = 0; i < 50; ++i) {
    const std::int32_t pending = roll.tick(5000 + 20 * i, 1000);
    QVERIFY(pending >= 1 && pending <= 1000);
    drawn.push_back(std::to_string(pending));
  }
  drawn.pop_back();
  QCOMPARE(roll.label.history, drawn);
}

void TestRandom::countChangeBoundsTheNextDraw() {
  Roll roll;
  QCOMPARE(roll.tick(1000, 10), 5);

  // Person count 1 from here on: no generator step, and 1 shown from the tick after next.
  QCOMPARE(roll.tick(1020, 1), 1);
  QCOMPARE(roll.random.state, 1352u);
  roll.tick(1020, 1);
  roll.tick(1020, 1);
  QCOMPARE(roll.label.history, (std::vector<std::string>{"0", "5", "1", "1"}));
}

QTEST_APPLESS_MAIN(TestRandom)
#include "test_random.moc"
