// Trying a chart that draws must add little CPU to a turn (about 0.5 s at
// most), and taking its picture in the same trial at most 100 ms more: the
// time reported is the CPU of the whole process tree (the program and its web
// engine processes) per trial, not the wall time, which is mostly waiting.
// Pages: the host's reference pages, as a faithful model answers, with 20 items.
#include "Pages.h"

#include "platform/qt/QtChartRenderer.h"
#include "platform/qt/QtWebView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <map>

namespace {

// User and system CPU seconds of this process and all its descendants.
double TreeCpuSeconds() {
    std::map<long, long> parent;
    std::map<long, double> cpu;
    const double tick = double(sysconf(_SC_CLK_TCK));
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const long pid = entry.toLong(&number);
        if (!number) continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        const QByteArray line = stat.readAll();
        // Fields after the command name, which may hold blanks: state ppid ... utime stime.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() < 13) continue;
        parent[pid] = fields[1].toLong();
        cpu[pid] = (fields[11].toDouble() + fields[12].toDouble()) / tick;
    }
    const long self = long(getpid());
    double total = 0;
    for (const auto& [pid, seconds] : cpu) {
        for (long p = pid; p > 1; p = parent.count(p) ? parent[p] : 0) {
            if (p == self) {
                total += seconds;
                break;
            }
        }
    }
    return total;
}

const char* const kStyles[] = {"bar", "line", "pie"};

// The style's page drawing 20 items.
QByteArray TwentyItems(int style) {
    shb::host::ChartData data;
    data.type = QString::fromLatin1(kStyles[style]);
    data.title = QStringLiteral("20个城市的指数");
    QList<double> values;
    for (int i = 0; i < 20; ++i) {
        data.labels << QStringLiteral("城市%1").arg(i + 1);
        values << 120 + (i * 37) % 90;
    }
    data.series = {shb::host::Series{QStringLiteral("指数"), values}};
    return shb::host::OwnPage(data).toUtf8();
}

QString StoredPage(const QTemporaryDir& folder, int style) {
    const QString path = folder.filePath(QStringLiteral("chart%1.html").arg(style));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write("\xEF\xBB\xBF");
        file.write(TwentyItems(style));
    }
    return path;
}

void Trial(benchmark::State& state, shb::qtport::QtChartRenderer& renderer, const QString& path,
           bool picture) {
    QElapsedTimer wall;
    wall.start();
    const double before = TreeCpuSeconds();
    const shb::ChartTrial trial = renderer.TryChart(path, picture);
    state.SetIterationTime(TreeCpuSeconds() - before);
    benchmark::Counter& wallMs = state.counters["wall_ms"];
    wallMs.flags = benchmark::Counter::kAvgIterations;
    wallMs.value += double(wall.elapsed());
    if (!trial.Completed || !trial.Drawn || !trial.ScriptErrors.isEmpty() ||
        !trial.FailedScripts.isEmpty())
        state.SkipWithError("the reference page did not pass its trial");
    if (picture != !trial.Picture.isEmpty())
        state.SkipWithError("no picture, or one not asked for");
}

// Every trial has a hidden page and a web engine process of its own. Second
// argument 1: with the picture; its cost is the difference to 0.
void BM_TryChart(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = StoredPage(folder, int(state.range(0)));
    shb::qtport::QtChartRenderer renderer;
    state.SetLabel(kStyles[state.range(0)]);
    for (auto _ : state) Trial(state, renderer, path, state.range(1) != 0);
}
BENCHMARK(BM_TryChart)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    shb::qtport::RegisterPageScheme();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
