#include "LoopbackServer.h"

#include "platform/qt/Lifetime.h"
#include "platform/qt/QtChartRenderer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

using shb::ChartTrial;
using shb::qtport::Lifetime;
using shb::qtport::QtChartRenderer;

namespace {

// Nothing listens on port 1 of the loopback address: refused at once.
const QString kUnreachableScript = QStringLiteral("http://127.0.0.1:1/chart.umd.min.js");

const QString kBars = QStringLiteral(
    "<script>const g = document.getElementById('c').getContext('2d');"
    "g.fillStyle = '#4e79a7'; g.fillRect(20, 40, 60, 200);"
    "g.fillStyle = '#f28e2b'; g.fillRect(100, 90, 60, 150);</script>");

QString Page(const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>统计图</title></head>"
               "<body><h3>各类水果销量</h3><canvas id=\"c\" width=\"400\" "
               "height=\"300\"></canvas>") +
           body + QStringLiteral("</body></html>");
}

class QtChartRendererTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        server_.Routes().Get("/bars.js", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "window.drawBars = (g) => { g.fillStyle = '#59a14f'; g.fillRect(10, 10, 50, 120); "
                "};",
                "text/javascript");
        });
        server_.Routes().Get("/slow.js", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            res.set_content("", "text/javascript");
        });
        server_.Start();
    }

    void TearDown() override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.Stop();
    }

    // Stored as the program stores charts: UTF-8 with a byte-order mark.
    QString Store(const QString& html) {
        const QString path = folder_.filePath(QStringLiteral("chart%1.html").arg(++count_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF");
        file.write(html.toUtf8());
        return path;
    }

    ChartTrial Try(const QString& html) { return renderer_.TryChart(Store(html)); }

    QTemporaryDir folder_;
    LoopbackServer server_;
    QtChartRenderer renderer_;
    int count_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
};

TEST_F(QtChartRendererTest, fixtures_areJudgedByWhatTheyDrawTheirErrorsAndTheirScripts) {
    struct Row {
        const char* name;
        QString html;
        bool drawn;
        QString error;  // a part of the first console error; empty: none
        QStringList failedScripts;
    };
    const Row rows[] = {
        {"drawsBars", Page(kBars), true, {}, {}},
        {"drawsInAnimationFrames",
         Page(QStringLiteral("<script>requestAnimationFrame(() => requestAnimationFrame(() => {"
                             "const g = document.getElementById('c').getContext('2d');"
                             "g.fillStyle = '#e15759'; g.fillRect(0, 0, 30, 30); }));</script>")),
         true,
         {},
         {}},
        {"drawsSvgShapes",
         QStringLiteral(
             "<html><body><svg width=\"300\" height=\"200\"><rect x=\"10\" y=\"20\" "
             "width=\"40\" height=\"150\" fill=\"#4e79a7\"/></svg><canvas></canvas></body></html>"),
         true,
         {},
         {}},
        {"scriptError",
         Page(QStringLiteral("<script>const g = document.getElementById('c').getContext('2d');"
                             "drawChart(g, [120, 80, 95]);</script>")),
         false,
         QStringLiteral("drawChart is not defined"),
         {}},
        {"emptyCanvas",
         Page(QStringLiteral("<script>const data = [120, 80, 95];</script>")),
         false,
         {},
         {}},
        {"backgroundFillOnly",
         Page(QStringLiteral("<script>const g = document.getElementById('c').getContext('2d');"
                             "g.fillStyle = '#ffffff'; g.fillRect(0, 0, 400, 300);</script>")),
         false,
         {},
         {}},
        {"hiddenCanvasDrawn",
         QStringLiteral(
             "<html><body><canvas id=\"c\" width=\"400\" height=\"300\" style=\"display:none\">"
             "</canvas>") +
             kBars + QStringLiteral("</body></html>"),
         false,
         {},
         {}},
        {"unreachableScriptHost",
         Page(QStringLiteral(
                  "<script src=\"%1\"></script><script>new Chart(document.getElementById('c'), "
                  "{type: 'bar'});</script>")
                  .arg(kUnreachableScript)),
         false,
         QStringLiteral("Chart is not defined"),
         {kUnreachableScript}},
        // The parser drops a script that the end of the file cuts off: it
        // never runs, so the canvas stays empty without an error.
        {"cutOffMidScript",
         Page(QString()).replace(QStringLiteral("</body></html>"), QString()) +
             QStringLiteral("<script>const g = document.getElementById('c').getContext('2d');\n"
                            "g.fillStyle = '#4e79a7';\ng.fillRect(20, 40, 60,"),
         false,
         {},
         {}},
        {"loadedScriptDraws",
         Page(QStringLiteral("<script src=\"%1\"></script><script>"
                             "drawBars(document.getElementById('c').getContext('2d'));</script>")
                  .arg(server_.Url("/bars.js"))),
         true,
         {},
         {}},
        {"alertDoesNotWait",
         Page(QStringLiteral("<script>alert('注意');</script>") + kBars),
         true,
         {},
         {}},
    };
    for (const Row& row : rows) {
        const ChartTrial trial = Try(row.html);
        EXPECT_TRUE(trial.Completed) << row.name;
        EXPECT_EQ(trial.Drawn, row.drawn) << row.name;
        if (row.error.isEmpty()) {
            EXPECT_TRUE(trial.ScriptErrors.isEmpty())
                << row.name << ": " << trial.ScriptErrors.join(u'|').toStdString();
        } else {
            ASSERT_FALSE(trial.ScriptErrors.isEmpty()) << row.name;
            EXPECT_TRUE(trial.ScriptErrors.first().contains(row.error))
                << row.name << ": " << trial.ScriptErrors.first().toStdString();
        }
        EXPECT_EQ(trial.FailedScripts, row.failedScripts) << row.name;
    }
}

TEST_F(QtChartRendererTest, pageReachesNoLocalFile) {
    const QString script = folder_.filePath(QStringLiteral("bars.js"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("window.drawBars = (g) => g.fillRect(0, 0, 50, 50);");
    file.close();
    const QString url = QUrl::fromLocalFile(script).toString();

    const ChartTrial trial =
        Try(Page(QStringLiteral("<script src=\"%1\"></script><script>"
                                "drawBars(document.getElementById('c').getContext('2d'));"
                                "</script>")
                     .arg(url)));

    EXPECT_TRUE(trial.Completed);
    EXPECT_FALSE(trial.Drawn);
    EXPECT_EQ(trial.FailedScripts, QStringList{url});
}

TEST_F(QtChartRendererTest, missingFile_isNotJudged) {
    const ChartTrial trial = renderer_.TryChart(folder_.filePath(QStringLiteral("gone.html")));
    EXPECT_FALSE(trial.Completed);
}

// A script host that never answers holds the load; the run ending stops the
// trial long before the load's own bound.
TEST_F(QtChartRendererTest, runEnding_endsATrialAtOnce) {
    Lifetime lifetime(false);
    QtChartRenderer renderer(&lifetime);
    const QString path =
        Store(Page(QStringLiteral("<script src=\"%1\"></script>").arg(server_.Url("/slow.js"))));
    QTimer::singleShot(300, &lifetime, [&] { lifetime.End(); });
    QElapsedTimer clock;
    clock.start();
    const ChartTrial trial = renderer.TryChart(path);
    EXPECT_FALSE(trial.Completed);
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_FALSE(renderer.TryChart(Store(Page(kBars))).Completed);  // nothing more once ending
}

TEST_F(QtChartRendererTest, scriptHostThatNeverAnswers_countsAsNotLoaded) {
    const QString slow = server_.Url("/slow.js");
    const ChartTrial trial =
        Try(Page(QStringLiteral("<script src=\"%1\"></script>").arg(slow) + kBars));
    EXPECT_TRUE(trial.Completed);
    EXPECT_EQ(trial.FailedScripts, QStringList{slow});
}

}  // namespace
