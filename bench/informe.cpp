/*
 * Prints each batch of runs as the usual table, then keeps the real seconds per iteration of each
 * successful non-aggregate run by name. segundos looks a name up and gives 0 when it is absent.
 */
#include "bench/informe.h"

void Informe::ReportRuns(const std::vector<Run>& runs)
{
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs)
        if (r.run_type == Run::RT_Iteration && r.iterations > 0 && !r.error_occurred)
            m_segundos[r.benchmark_name()] =
                r.real_accumulated_time / static_cast<double>(r.iterations);
}

double Informe::segundos(const std::string& nombre) const
{
    const auto it = m_segundos.find(nombre);
    return it == m_segundos.end() ? 0.0 : it->second;
}
