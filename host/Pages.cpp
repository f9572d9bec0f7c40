/*
 * Builds the three chart pages once, on first use, from embedded resources. Each page is the shell
 * HTML with scripts spliced in, then filled with demonstration data. Type names map to indices
 * 0–2, and unknown names fall back to bar. Callers get references into one function-local static,
 * so the pages, the welcome page and the picture last for the whole program. OwnPage refills a
 * reference page with the caller's data.
 */
#include "Pages.h"

#include <QFile>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace {

const QString kTypes[] = {u"bar"_s, u"line"_s, u"pie"_s};

QByteArray Resource(const QString& name) {
    QFile file(u":/host/"_s + name);
    // A missing embedded file ends the process instead of yielding an empty page.
    if (!file.open(QIODevice::ReadOnly)) qFatal("embedded file %s is missing", qPrintable(name));
    return file.readAll();
}

struct Assets {
    QString pages[3];
    QByteArray pagesUtf8[3];
    QByteArray welcome;
    QByteArray picture;

    Assets() {
        const QString shell = QString::fromUtf8(Resource(u"chart.html"_s));
        const QString common = QString::fromUtf8(Resource(u"common.js"_s));
        const QString axes = QString::fromUtf8(Resource(u"axes.js"_s));
        for (int i = 0; i < 3; ++i) {
            QString script = common + u'\n';
            // Pie charts have no axes, so only bar and line get axes.js between common.js and
            // their own script.
            if (kTypes[i] != u"pie") script += axes + u'\n';
            script += QString::fromUtf8(Resource(kTypes[i] + u".js"_s));
            QString page = shell;
            // The marker is matched together with its trailing newline, so the shell must contain
            // exactly that text.
            page.replace(u"/*@SCRIPT@*/\n"_s, script);
            pages[i] = *ReplaceChartData(page, DemoData(kTypes[i]));
            pagesUtf8[i] = pages[i].toUtf8();
        }
        welcome = Resource(u"welcome.html"_s);
        picture = Resource(u"ChartAI.png"_s);
    }
};

const Assets& TheAssets() {
    // A function-local static is initialized once, on the first call, and C++ makes that
    // initialization thread-safe.
    static const Assets assets;
    return assets;
}

Series MakeSeries(const QString& name, std::initializer_list<double> values) {
    return Series{name, QList<double>(values)};
}

}  // namespace

QString NormalizedType(const QString& type) {
    return kTypes[TypeIndex(type)];
}

int TypeIndex(const QString& type) {
    for (int i = 0; i < 3; ++i)
        if (type == kTypes[i]) return i;
    // An unknown type such as "area" yields 0, so NormalizedType("area") returns "bar".
    return 0;
}

const QString& ReferencePage(const QString& type) {
    return TheAssets().pages[TypeIndex(type)];
}

// The index must be 0–2, as TypeIndex yields.
const QByteArray& ReferencePageUtf8(int index) {
    return TheAssets().pagesUtf8[index];
}

ChartData DemoData(const QString& type) {
    ChartData d;
    // Normalizing first gives unknown types the bar demonstration.
    d.type = NormalizedType(type);
    if (d.type == u"line") {
        d.title = u"某市2024年上半年月平均气温"_s;
        d.unit = u"℃"_s;
        for (int m = 1; m <= 6; ++m) d.labels.append(u"%1月"_s.arg(m));
        d.series = {MakeSeries(u"平均气温"_s, {-6, -3, 4, 13, 20, 25})};
    } else if (d.type == u"pie") {
        d.title = u"手机品牌市场份额"_s;
        d.unit = u"%"_s;
        d.labels = QStringList{u"华为"_s, u"苹果"_s, u"小米"_s, u"OPPO"_s, u"vivo"_s, u"其他"_s};
        d.series = {MakeSeries(u"份额"_s, {25, 20, 16, 13, 12, 14})};
    } else {
        d.title = u"2024年各水果销量"_s;
        d.unit = u"吨"_s;
        d.labels = QStringList{u"苹果"_s, u"香蕉"_s, u"橘子"_s, u"葡萄"_s, u"西瓜"_s};
        d.series = {MakeSeries(u"销量"_s, {120, 85, 96, 64, 150})};
    }
    return d;
}

QString OwnPage(const ChartData& data) {
    return *ReplaceChartData(ReferencePage(data.type), data);
}

const QByteArray& WelcomePageUtf8() {
    return TheAssets().welcome;
}

const QByteArray& PicturePng() {
    return TheAssets().picture;
}

}  // namespace shb::host
