// The check of the card's four ports with the UART loopback, as
// "ql4s-config check --loopback" runs it: wall time per check (goal: under
// 1 s). It needs the ports: on a machine with the card, or in the vm test's
// boot with emulated UARTs (tests/vm/serial.sh runs it there).
//
//   QL4S_BENCH_PORTS=280,288,3F8,2F8 QL4S_BENCH_IRQ=5 build/bin/bench_portcheck
#include "PortCheck.h"

#include <benchmark/benchmark.h>

#include <QString>

namespace {

bool ReadRequest(PortCheck::Request& request, QString& problem)
{
    const QString ports =
        qEnvironmentVariable("QL4S_BENCH_PORTS", QStringLiteral("280,288,3F8,2F8"));
    const QString irq = qEnvironmentVariable("QL4S_BENCH_IRQ", QStringLiteral("5"));
    QString invalid;
    if (!PortRules::ReadPortResources(ports.split(QLatin1Char(',')), irq, request.resources,
                                      invalid)) {
        problem = PortRules::InvalidSettingText(invalid);
        return false;
    }
    request.loopback = true;
    return true;
}

void CheckLoopback(benchmark::State& state)
{
    PortCheck::Request request;
    QString problem;
    if (!ReadRequest(request, problem)) {
        state.SkipWithError(qPrintable(problem));
        return;
    }
    for (auto _ : state) {
        const QList<PortCheck::PortResult> results = PortCheck::Run(request);
        if (!PortCheck::AllFine(results)) {
            // A port that does not answer waits out its timeout: no figure.
            for (const PortCheck::PortResult& r : results)
                if (!r.fine)
                    problem = PortCheck::ResultLine(r);
            state.SkipWithError(qPrintable(problem));
            return;
        }
    }
}
BENCHMARK(CheckLoopback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

BENCHMARK_MAIN();
