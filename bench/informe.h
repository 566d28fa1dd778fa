// Console reporter shared by the benchmark programs: prints the usual table and keeps the time
// of each run so that main can print ratios after it. Google Benchmark only.
#pragma once
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

class Informe : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    /// Real seconds per iteration of the run named `nombre` ("BM_Lee/1000", as the table shows
    /// it); 0 when it did not run or failed.
    double segundos(const std::string& nombre) const;
    /// Every run kept, by name.
    const std::map<std::string, double>& segundos() const { return m_segundos; }

private:
    std::map<std::string, double> m_segundos;
};
