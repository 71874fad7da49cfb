#pragma once

// The scan road's cost: windows of the current year scanned through the station driver (the
// core's whole road: lookup, recording with its log rows, counters), and, in the same run and
// on the same connection, the same statements sent directly without the core. Codes alternate
// between the two, so both see the same server, caches and table sizes.
#include "tools/StationDriver/StationDriver.h"

#include <QStringList>
#include <QTextStream>

#include <utility>
#include <vector>

namespace zr {

struct TRezultatBench {
    std::vector<double> Core; // milliseconds per scan
    std::vector<double> Direct;
    int CuMesaj = 0;  // core scans that showed a message (a defective window, a refusal)
    int Negasite = 0; // direct scans whose code was not found (should stay 0)
    std::vector<std::pair<QString, double>> PasiDirect; // mean milliseconds per kind of statement
    double InstructiuniCore = 0, DrumuriCore = 0;       // statements and round trips per measured core scan
    double DrumuriCoreMax = 0;
};

// Median and a percentile (0..100) of a sample, nearest rank; 0 for an empty sample.
double Percentila(std::vector<double> AValori, double AProcent);

// ANrScanari scans on each side after a few unmeasured ones; raises EDoNotSendException when
// the database has not enough windows this year or the server is neither PostgreSQL nor MySQL.
TRezultatBench RuleazaBenchScanare(TDriverPost& ADriver, int ANrScanari);

// The figures: median, 99th percentile and their ratios.
void ScrieRezultatBench(const TRezultatBench& R, QTextStream& AOut);

// Many stations at once: ANrStatii cores, each on its own thread and connection as in that many
// station programs (station ANrPost, workplaces "BENCH-1".., operator ABadge), each scanning
// ANrScanari windows of its own, over and over until ASecunde have passed (at least once). Then
// every window is checked to have been read, with one log row per scan.
struct TRezultatConcurent {
    int Statii = 0;
    double Secunde = 0;
    std::vector<double> Scanari; // milliseconds per scan, every station
    int Erori = 0;
    QStringList PrimeleErori;
    int NecititeSauDuble = 0; // windows not left read by the operator, or not logged once per scan
};
TRezultatConcurent RuleazaBenchConcurent(const TOptiuniDriverPost& AOptiuni, int ANrStatii, int ANrScanari,
                                         double ASecunde);
void ScrieRezultatConcurent(const TRezultatConcurent& R, QTextStream& AOut);

} // namespace zr
