#pragma once
#include <QString>

namespace velmo::bench {

// Sizes of the generated club. The default is the large club the front desk
// must stay fast on.
struct ClubSize {
    int members = 100000;
    int visits = 5000000;
    int sales = 1000000;
    int payments = 300000;
    int packages = 200000;
    int lessons = 1000000;
    int exchanges = 20000;
    int leaves = 200000;
    int events = 50000;
    int lockers = 3000;
    int rentedLockers = 1500;
    // Past rentals in the ledger, half of them 租用 rows and half their 退柜 rows.
    int rentals = 300000;
    // Goods: the catalogue (three-level tree) and the purchase and return movements.
    int products = 2000;
    int stockMoves = 50000;
};

// The password the benchmark database is keyed with.
inline const QString kBenchPassword = QStringLiteral("bench-club-key");
// The day the data is built around (the benchmark's fixed "today").
inline const char* kBenchToday = "2026-12-20 10:00:00";

// Returns the path of the club database in `cacheDir`, generating it first
// when it is missing or was made by another generator version. The same sizes
// give the same rows on every machine (own PRNG, no clock); only the cipher's
// random salts make the bytes of two files differ.
QString ensureClub(const QString& cacheDir, const ClubSize& size = {});

// Card number of member i (0-based): "20000000" + i.
QString cardOf(int i);

} // namespace velmo::bench
