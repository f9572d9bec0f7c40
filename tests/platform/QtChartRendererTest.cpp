/*
 * These tests run QtChartRenderer::TryChart on HTML files and check the ChartTrial it returns:
 * whether the run completed, whether anything visible was drawn, the console errors, the scripts
 * that failed to load, and an optional PNG. The fixture stores each page in a temporary folder. It
 * also serves two scripts from a loopback server: /bars.js defines drawBars, and /slow.js holds
 * its answer until TearDown releases it. One table test covers what counts as drawn. Other tests
 * cover local file access, the run's lifetime ending, scripts that never load, and the picture's
 * size, content and sharpness. A last test round-trips EncodePng through Qt's decoder.
 */
#include "LoopbackServer.h"

#include "platform/qt/FastPng.h"
#include "platform/qt/Lifetime.h"
#include "platform/qt/QtChartRenderer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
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

// Two filled bars on the canvas with id c, which only Page supplies. The colours are not white, so
// they count as drawing.
const QString kBars = QStringLiteral(
    "<script>const g = document.getElementById('c').getContext('2d');"
    "g.fillStyle = '#4e79a7'; g.fillRect(20, 40, 60, 200);"
    "g.fillStyle = '#f28e2b'; g.fillRect(100, 90, 60, 150);</script>");

// Body goes after a heading and a 400×300 canvas with id c, which is where kBars and the other
// scripts draw.
QString Page(const QString& body) {
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>统计图</title></head>"
               "<body><h3>各类水果销量</h3><canvas id=\"c\" width=\"400\" "
               "height=\"300\"></canvas>") +
           body + QStringLiteral("</body></html>");
}

class QtChartRendererTest : public testing::Test {
  protected:
    // The routes must be added before Start, since LoopbackServer starts listening only once they
    // are in place.
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        server_.Routes().Get("/bars.js", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                "window.drawBars = (g) => { g.fillStyle = '#59a14f'; g.fillRect(10, 10, 50, 120); "
                "};",
                "text/javascript");
        });
        // Blocks the server's handler until release_ turns true. This keeps a page's script load
        // pending for as long as a test needs.
        server_.Routes().Get("/slow.js", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            released_.wait(lock, [this] { return release_; });
            res.set_content("", "text/javascript");
        });
        server_.Start();
    }

    // Release any waiting /slow.js handler before stopping the server. The flag is set under the
    // mutex, so the wait's predicate can't miss it.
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
        // count_ makes every call write a new file, chart1.html, chart2.html and so on, so no
        // trial reads an earlier page.
        const QString path = folder_.filePath(QStringLiteral("chart%1.html").arg(++count_));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF");
        file.write(html.toUtf8());
        return path;
    }

    // Without a picture, which only the picture_ tests ask for.
    ChartTrial Try(const QString& html) { return renderer_.TryChart(Store(html), false); }

    QTemporaryDir folder_;
    LoopbackServer server_;
    QtChartRenderer renderer_;
    int count_ = 0;
    std::mutex mutex_;
    std::condition_variable released_;
    // Guarded by mutex_ and only ever set to true, once, in TearDown.
    bool release_ = false;
};

TEST_F(QtChartRendererTest, fixtures_areJudgedByWhatTheyDrawTheirErrorsAndTheirScripts) {
    struct Row {
        const char* name;
        QString html;
        bool drawn;
        QString error;  // a part of the first console error; empty: none
        // URLs that must appear, in this order, as scripts that did not load. Empty means every
        // script loaded.
        QStringList failedScripts;
    };
    // The rows fix what counts as drawn. A white fill over the whole canvas does not count, nor
    // does drawing on a hidden canvas. SVG shapes do count. A blocking alert must not stop the
    // bars after it. An unreachable script host shows up twice: as a failed script, and as the
    // error from the code that needed it.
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
    // Every row must complete. Only Drawn, the errors and the failed scripts vary between rows.
    for (const Row& row : rows) {
        const ChartTrial trial = Try(row.html);
        EXPECT_TRUE(trial.Completed) << row.name;
        EXPECT_EQ(trial.Drawn, row.drawn) << row.name;
        // An empty expected error means there must be no console error at all, not just none that
        // matches.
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

// A script next to the page, reached through a file URL, must not load. So drawBars stays
// undefined, nothing is drawn, and the URL is listed as failed.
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
    const ChartTrial trial =
        renderer_.TryChart(folder_.filePath(QStringLiteral("gone.html")), false);
    EXPECT_FALSE(trial.Completed);
}

// A script host that never answers holds the load; the run ending stops the
// trial long before the load's own bound.
TEST_F(QtChartRendererTest, runEnding_endsATrialAtOnce) {
    // A renderer of its own, tied to this lifetime, so that ending the lifetime touches neither
    // renderer_ nor the other tests.
    Lifetime lifetime(false);
    QtChartRenderer renderer(&lifetime);
    const QString path =
        Store(Page(QStringLiteral("<script src=\"%1\"></script>").arg(server_.Url("/slow.js"))));
    // The timer can only fire while TryChart runs if TryChart processes events as it waits. So the
    // 300 ms end lands in the middle of the held /slow.js load.
    QTimer::singleShot(300, &lifetime, [&] { lifetime.End(); });
    QElapsedTimer clock;
    clock.start();
    const ChartTrial trial = renderer.TryChart(path, false);
    EXPECT_FALSE(trial.Completed);
    // A bound of 4000 ms allows for start-up. It is still far below what the load would take on
    // its own.
    EXPECT_LT(clock.elapsed(), 4000);
    // Once the lifetime has ended, even a page that draws is not tried to completion.
    EXPECT_FALSE(
        renderer.TryChart(Store(Page(kBars)), false).Completed);  // nothing more once ending
}

// /slow.js is released only in TearDown, so here the trial must give up on it. It still completes
// and lists the script as not loaded.
TEST_F(QtChartRendererTest, scriptHostThatNeverAnswers_countsAsNotLoaded) {
    const QString slow = server_.Url("/slow.js");
    const ChartTrial trial =
        Try(Page(QStringLiteral("<script src=\"%1\"></script>").arg(slow) + kBars));
    EXPECT_TRUE(trial.Completed);
    EXPECT_EQ(trial.FailedScripts, QStringList{slow});
}

}  // namespace

namespace {

// A canvas of 400×300 CSS pixels (drawn at the page's devicePixelRatio) with
// two bars on a transparent ground; extra goes before it.
QString Bars(const QString& extra = {}, const QString& script = {}) {
    // The canvas's backing store is 400×300 times devicePixelRatio, and the context is scaled by
    // the same ratio, so scripts draw in CSS pixels. %1 is extra markup before the canvas, %2 the
    // drawing script. By default these are the two bars of kBars.
    return QStringLiteral(
               "<!DOCTYPE html><html><body style=\"margin:40px\">%1"
               "<canvas id=\"c\" style=\"width:400px;height:300px;display:block\"></canvas>"
               "<script>const c = document.getElementById('c'), r = devicePixelRatio;"
               "c.width = 400 * r; c.height = 300 * r; const g = c.getContext('2d'); g.scale(r, r);"
               "%2</script></body></html>")
        .arg(extra, script.isEmpty()
                        ? QStringLiteral("g.fillStyle = '#4e79a7'; g.fillRect(20, 40, 60, 200);"
                                         "g.fillStyle = '#f28e2b'; g.fillRect(100, 90, 60, 150);")
                        : script);
}

// A null image when the trial has no picture, so size checks fail instead of crashing.
QImage PictureOf(const ChartTrial& trial) {
    return QImage::fromData(trial.Picture, "PNG");
}

}  // namespace

TEST_F(QtChartRendererTest, picture_isTheDrawingAtTwiceItsCssSizeOnWhite) {
    const ChartTrial trial = renderer_.TryChart(Store(Bars()), true);
    ASSERT_TRUE(trial.Drawn);
    const QImage picture = PictureOf(trial);
    // 800×600 is the canvas alone at twice its CSS size. The body's 40px margin is not in it.
    ASSERT_EQ(picture.size(), QSize(800, 600));
    // What the page drew, where it drew it, at twice the scale; white where it drew nothing.
    EXPECT_EQ(picture.pixelColor(2 * 50, 2 * 140).name(), QStringLiteral("#4e79a7"));
    EXPECT_EQ(picture.pixelColor(2 * 130, 2 * 200).name(), QStringLiteral("#f28e2b"));
    EXPECT_EQ(picture.pixelColor(2 * 130, 2 * 60).name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(picture.pixelColor(799, 599).name(), QStringLiteral("#ffffff"));
    // Sharp: the edge of a bar goes from white to its colour within two pixels.
    EXPECT_EQ(picture.pixelColor(2 * 20 - 1, 2 * 140).name(), QStringLiteral("#ffffff"));
    EXPECT_EQ(picture.pixelColor(2 * 20 + 1, 2 * 140).name(), QStringLiteral("#4e79a7"));
}

TEST_F(QtChartRendererTest, picture_takesTheWholeContentAndTheEndOfAnAnimation) {
    // A title above the chart, the chart far below the window, a bar that grows for 600 ms.
    const QString grow = QStringLiteral(
        "const start = performance.now(); (function step(now) {"
        "const k = Math.min(1, (now - start) / 600); g.clearRect(0, 0, 400, 300);"
        "g.fillStyle = '#59a14f'; g.fillRect(20, 280 - 240 * k, 60, 240 * k);"
        "if (k < 1) requestAnimationFrame(step); })(start);");
    // The heading's 1200px bottom margin pushes the canvas far below the window. The picture must
    // still reach from the heading to the canvas.
    const ChartTrial trial = renderer_.TryChart(
        Store(Bars(QStringLiteral("<h1 style=\"margin:0 0 1200px\">各门店销售额</h1>"), grow)),
        true);
    ASSERT_TRUE(trial.Drawn);
    const QImage picture = PictureOf(trial);
    // From the title's top to the canvas's bottom, 16 CSS pixels of room around.
    EXPECT_GT(picture.height(), 2 * (1200 + 300));
    EXPECT_LT(picture.height(), 2 * (1200 + 300 + 100));
    // 400 CSS pixels of canvas plus 16 on each side, doubled: 864 pixels wide.
    EXPECT_EQ(picture.width(), 2 * (400 + 2 * 16));
    // The bar as it stands at the end: its top 40 CSS pixels below the canvas's.
    const auto at = [&](int x, int y) {  // canvas coordinates
        return picture.pixelColor(2 * (16 + x), picture.height() - 2 * (16 + 300 - y)).name();
    };
    // 45 lies below the final top at 40, and 35 above it. A picture taken mid-animation would show
    // white at both.
    EXPECT_EQ(at(50, 45), QStringLiteral("#59a14f"));
    EXPECT_EQ(at(50, 35), QStringLiteral("#ffffff"));
}

TEST_F(QtChartRendererTest, picture_onlyWhenAskedAndDrawn) {
    // Drawn pages give no picture unless one is asked for, and a page that draws nothing gives
    // none even when asked.
    EXPECT_TRUE(renderer_.TryChart(Store(Bars()), false).Picture.isEmpty());
    const ChartTrial empty = renderer_.TryChart(
        Store(Page(QStringLiteral("<script>const data = [120, 80, 95];</script>"))), true);
    EXPECT_FALSE(empty.Drawn);
    EXPECT_TRUE(empty.Picture.isEmpty());
}

TEST(FastPng, decodesToTheSamePixels) {
    // Widths and heights that are not multiples of four would show any wrong row stride in the
    // encoder.
    QImage image(301, 97, QImage::Format_RGB32);  // odd sizes: no row padding assumed
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x, y * 2, (x * y) % 256));
    // A solid block in the gradient gives both runs of one colour and changing pixels to compress.
    QPainter(&image).fillRect(20, 10, 100, 50, QColor(QStringLiteral("#4e79a7")));
    const QImage decoded = QImage::fromData(shb::qtport::EncodePng(image), "PNG");
    // Converting back to RGB32 lets the images compare equal whatever format the decoder chooses.
    EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32), image);
}
