// The chart pages as a reader sees them: drawn by Qt WebEngine at 1000×700, with no
// script error, something on the canvas and the texts a reader expects. Every picture
// is kept in build/test-artifacts/ to be looked at.
#include "ChartData.h"
#include "Extract.h"
#include "HostTestPrint.h"
#include "Pages.h"
#include "WebViewTestSupport.h"
#include "platform/qt/QtChartRenderer.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <gtest/gtest.h>

#include <functional>
#include <set>

using namespace shb::host;
using namespace Qt::StringLiterals;
using testsupport::RunJs;
using testsupport::WaitForLoad;
using testsupport::WaitUntil;

namespace {

class RecordingPage : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;
    QStringList errors;

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                  int line, const QString&) override {
        if (level == ErrorMessageLevel) errors.append(u"%1 (line %2)"_s.arg(message).arg(line));
    }
};

// Runs before the page's own script: notes every text drawn and every colour filled.
const QString kSpy =
    uR"(
window.drawn = { texts: [], fills: [], boxes: [], path: [] };
const proto = CanvasRenderingContext2D.prototype, fillText = proto.fillText, fill = proto.fill;
const lineTo = proto.lineTo, beginPath = proto.beginPath;
proto.fillText = function (t, x, y, ...rest) {
  drawn.texts.push(String(t));
  const m = this.getTransform();
  if (!m.b && !m.c && !m.e && !m.f) {
    drawn.boxes.push({ text: String(t), x, y, width: this.measureText(t).width,
                       height: parseFloat(this.font.match(/([\d.]+)px/)[1]), align: this.textAlign });
  }
  return fillText.call(this, t, x, y, ...rest);
};
proto.fill = function (...rest) { drawn.fills.push(this.fillStyle); return fill.apply(this, rest); };
proto.lineTo = function (x, y) { drawn.path.push([x, y]); return lineTo.call(this, x, y); };
proto.beginPath = function () { drawn.path.push(null); return beginPath.call(this); };
)"_s;

// Share of the canvas's pixels that hold some paint.
const QString kPainted =
    uR"((() => {
  const c = document.querySelector('canvas'), d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let n = 0;
  for (let i = 3; i < d.length; i += 4) if (d[i]) n++;
  return n / (c.width * c.height);
})())"_s;

// A text drawn without a transform but the page's scale, in CSS pixels.
struct TextBox {
    QString text;
    QRectF box;
};

struct Drawn {
    QStringList texts;
    QStringList fills;  // as the canvas gives them back: #rrggbb, or rgba(…) when translucent
    QList<TextBox> boxes;
    QList<QLineF> segments;  // of the paths drawn with lineTo
    QStringList errors;
    double painted = 0;
};

// The stored chart file as the program writes it: CR LF, two ideographic spaces after
// every line break, everything before the first "<" dropped.
QString AsStored(const QString& answer) {
    QString text = answer;
    text.replace(u"\n"_s, u"\r\n　　"_s);
    return text;
}

// Sampled pixels that are not white.
int Inked(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8) n += image.pixel(x, y) != 0xffffffff;
    return n;
}

Drawn Render(const QString& html, const QString& name) {
    QWebEngineView view;
    auto* page = new RecordingPage(&view);
    view.setPage(page);
    QWebEngineScript spy;
    spy.setSourceCode(kSpy);
    spy.setInjectionPoint(QWebEngineScript::DocumentCreation);
    spy.setWorldId(QWebEngineScript::MainWorld);
    page->scripts().insert(spy);
    view.resize(1000, 700);
    view.show();
    Drawn d;
    EXPECT_TRUE(WaitForLoad(view, [&] { page->setHtml(html, QUrl(u"http://chart.test/"_s)); }));
    d.painted = RunJs(view, kPainted).toDouble();
    d.texts = RunJs(view, u"drawn.texts"_s).toStringList();
    d.fills = RunJs(view, u"drawn.fills"_s).toStringList();
    for (const QVariant& item : RunJs(view, u"drawn.boxes"_s).toList()) {
        const QVariantMap b = item.toMap();
        const double w = b[u"width"_s].toDouble(), h = b[u"height"_s].toDouble();
        const QString align = b[u"align"_s].toString();
        const double left = b[u"x"_s].toDouble() - (align == u"center"  ? w / 2
                                                    : align == u"right" ? w
                                                                        : 0);
        d.boxes.append({b[u"text"_s].toString(), QRectF(left, b[u"y"_s].toDouble() - h / 2, w, h)});
    }
    QPointF from;
    bool open = false;
    for (const QVariant& point : RunJs(view, u"drawn.path"_s).toList()) {
        const QVariantList xy = point.toList();
        if (xy.size() != 2) {
            open = false;
            continue;
        }
        const QPointF to(xy[0].toDouble(), xy[1].toDouble());
        if (open) d.segments.append(QLineF(from, to));
        from = to;
        open = true;
    }
    // The compositor shows the first frame a moment after the load.
    QImage shot;
    WaitUntil(
        [&] {
            shot = view.grab().toImage();
            return Inked(shot) > 100;
        },
        5000);
    const QString dir = QStringLiteral(SHB_ARTIFACT_DIR);
    QDir().mkpath(dir);
    shot.save(dir + u"/chart-"_s + name + u".png"_s);
    d.errors = page->errors;
    return d;
}

ChartData Data(const QString& type, const QString& title, const QString& unit,
               const QStringList& labels, QList<Series> series) {
    ChartData d;
    d.type = type;
    d.title = title;
    d.unit = unit;
    d.labels = labels;
    d.series = std::move(series);
    return d;
}

// The chart the offline engine reads from a text for the given type, as the host does.
ChartData Extracted(const QString& type, const QString& text) {
    return shb::host::ExtractChartData(text, type);
}

QStringList Split(const QString& words) {
    return words.split(u' ');
}

const QStringList kProvinces = Split(
    u"广东 江苏 山东 浙江 河南 四川 湖北 福建 湖南 安徽 上海 河北 北京 陕西 江西 辽宁 重庆 云南 广西 内蒙古"_s);

const QStringList kCities = Split(
    u"北京 上海 广州 深圳 天津 重庆 成都 杭州 武汉 西安 南京 苏州 郑州 长沙 东莞 沈阳 青岛 合肥 "
    u"佛山 宁波 "
    u"昆明 福州 无锡 厦门 济南 大连 哈尔滨 温州 石家庄 南宁 长春 泉州 贵阳 南昌 金华 常州 惠州 "
    u"嘉兴 南通 徐州 "
    u"太原 台州 绍兴 烟台 兰州 潍坊 临沂 珠海 海口 扬州"_s);

QList<double> Fifty() {
    QList<double> v;
    for (int i = 0; i < 50; ++i) v.append(1234.5 + (i * 317.3 - 2000 * int(i * 317.3 / 2000)));
    return v;
}

std::string Texts(const Drawn& d) {
    return d.texts.join(u'|').toStdString();
}

bool HasText(const Drawn& d, const QString& text) {
    return d.texts.contains(text);
}

// Every one of the texts is drawn.
void ExpectTexts(const Drawn& d, const QStringList& texts) {
    for (const QString& text : texts) EXPECT_TRUE(HasText(d, text)) << Texts(d);
}

struct Case {
    const char* name;
    std::function<QString()> page;
    std::function<void(const Drawn&)> check = [](const Drawn&) {};
};

QString Own(const ChartData& data) {
    return OwnPage(data);
}

// A fill colour as it shows on white.
QColor OnWhite(const QString& fill) {
    static const QRegularExpression rgba(u"rgba\\((\\d+), (\\d+), (\\d+), ([\\d.]+)\\)"_s);
    const QRegularExpressionMatch m = rgba.match(fill);
    if (!m.hasMatch()) return QColor::fromString(fill);
    const double a = m.captured(4).toDouble();
    const auto mix = [&](int i) { return qRound(255 - a * (255 - m.captured(i).toInt())); };
    return QColor(mix(1), mix(2), mix(3));
}

double Distance(const QColor& p, const QColor& q) {
    return std::hypot(p.red() - q.red(), p.green() - q.green(), p.blue() - q.blue());
}

// Three names of 20 characters each.
const QStringList kLongNames{u"华东区域线上渠道新客户月度成交金额合计"_s + u"值"_s,
                             u"华南区域线下门店老客户季度复购金额合计"_s + u"值"_s,
                             u"西北区域直播带货渠道单月退货金额统计表"_s + u"值"_s};

const Case kCases[] = {
    {"reference-bar", [] { return ReferencePage(u"bar"_s); },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"2024年各水果销量"_s)) << Texts(d); }},
    {"reference-line", [] { return ReferencePage(u"line"_s); }},
    {"reference-pie", [] { return ReferencePage(u"pie"_s); },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"华为 25%"_s)) << Texts(d); }},
    {"bar-negatives",
     [] {
         return Own(Data(u"bar"_s, u"2024年上半年各月利润"_s, u"万元"_s,
                         Split(u"1月 2月 3月 4月 5月 6月"_s),
                         {{u"利润"_s, {120, -35, 48, -12.5, 86, 30}}}));
     },
     [](const Drawn& d) {
         EXPECT_TRUE(HasText(d, u"-35"_s) && HasText(d, u"-12.5"_s)) << Texts(d);
         EXPECT_TRUE(HasText(d, u"单位：万元"_s));
     }},
    // Population in the millions: shortened with 万, the axis near the data rather than at 0.
    {"line-millions",
     [] {
         return Own(Data(
             u"line"_s, u"某市常住人口"_s, u"人"_s, Split(u"2018 2019 2020 2021 2022 2023 2024"_s),
             {{u"人口"_s,
               {21536000, 21705000, 21886000, 21893000, 21843000, 21858000, 21850000}}}));
     },
     [](const Drawn& d) {
         EXPECT_TRUE(HasText(d, u"2153.6万"_s)) << Texts(d);
         EXPECT_FALSE(HasText(d, u"0"_s)) << "the axis starts at 0";
         for (const QString& t : d.texts) EXPECT_FALSE(t.contains(u","_s)) << t.toStdString();
     }},
    // Several series told in a sentence, as the offline engine reads them: last year and
    // this year compared over the shops are grouped bars.
    {"bar-read-from-text",
     [] {
         return Own(Extracted(
             u"bar"_s,
             u"各分店客单价（元）：南山店 去年68 今年75；福田店 去年72 今年70；宝安店 去年55 今年63"_s));
     },
     [](const Drawn& d) {
         ExpectTexts(
             d, {u"■ 去年"_s, u"■ 今年"_s, u"南山店"_s, u"福田店"_s, u"宝安店"_s, u"单位：元"_s});
     }},
    // A table pasted without its header, its columns named in a note below it.
    {"bar-columns-named-by-note",
     [] {
         return Own(Extracted(
             u"bar"_s,
             u"1号地 410 468\n2号地 395 450\n3号地 430 472\n第一列施肥前，第二列施肥后（亩产，公斤）"_s));
     },
     [](const Drawn& d) {
         ExpectTexts(d, {u"■ 施肥前"_s, u"■ 施肥后"_s, u"1号地"_s, u"3号地"_s, u"单位：公斤"_s});
     }},
    // Rows under a heading line each, then a unit written alone: one line a heading.
    {"line-sections-under-headings",
     [] {
         return Own(Extracted(
             u"line"_s,
             u"【计划】\n1月 500\n2月 520\n3月 560\n【实际】\n1月 480\n2月 535\n3月 590\n钢材产量 万吨 折线"_s));
     },
     [](const Drawn& d) {
         ExpectTexts(d, {u"■ 计划"_s, u"■ 实际"_s, u"1月"_s, u"3月"_s, u"单位：万吨"_s});
     }},
    // Two measures of the same places, each in a unit of its own: two series, no shared
    // unit written under the chart.
    {"bar-two-measures-own-units",
     [] {
         return Own(Extracted(
             u"bar"_s,
             u"6月几个区的降雨情况：江北区降雨量186毫米、降雨天数12天，渝中区降雨量172毫米、降雨天数11天，南岸区降雨量201毫米、降雨天数14天"_s));
     },
     [](const Drawn& d) {
         ExpectTexts(d, {u"■ 降雨量"_s, u"■ 降雨天数"_s, u"江北区"_s, u"南岸区"_s});
         EXPECT_FALSE(std::any_of(d.texts.begin(), d.texts.end(), [](const QString& t) {
             return t.startsWith(u"单位"_s);
         })) << Texts(d);
     }},
    {"line-readings",
     [] {
         return Own(Data(u"line"_s, u"一周血压读数"_s, u"mmHg"_s,
                         Split(u"周一 周二 周三 周四 周五 周六 周日"_s),
                         {{u"收缩压"_s, {118, 132, 150, 141, 125, 137, 129}}}));
     },
     [](const Drawn& d) { EXPECT_FALSE(HasText(d, u"0"_s)) << Texts(d); }},
    {"line-two-series",
     [] {
         return Own(Data(u"line"_s, u"两店月销售额"_s, u"元"_s, Split(u"1月 2月 3月 4月 5月 6月"_s),
                         {{u"东门店"_s, {182000, 195000, 176000, 210000, 232000, 228000}},
                          {u"西门店"_s, {150000, 149000, 168000, 171000, 190000, 205000}}}));
     },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"■ 东门店"_s) && HasText(d, u"■ 西门店"_s)); }},
    {"bar-two-series",
     [] {
         return Own(Data(u"bar"_s, u"2023与2024年各季度营业收入"_s, u"元"_s,
                         Split(u"一季度 二季度 三季度 四季度"_s),
                         {{u"2023年"_s, {235000000, 268000000, 251000000, 302000000}},
                          {u"2024年"_s, {256000000, 281000000, 299000000, 335000000}}}));
     },
     [](const Drawn& d) {
         EXPECT_TRUE(HasText(d, u"■ 2023年"_s) && HasText(d, u"■ 2024年"_s)) << Texts(d);
         EXPECT_TRUE(HasText(d, u"3.35亿"_s)) << Texts(d);
     }},
    // A pasted table without a heading.
    {"bar-no-title",
     [] {
         return Own(Data(u"bar"_s, QString(), QString(), Split(u"张三 李四 王五 赵六"_s),
                         {{u"得分"_s, {86, 92, 78, 95}}}));
     },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"数据对比"_s)); }},
    {"bar-20-provinces",
     [] {
         return Own(Data(
             u"bar"_s, u"2023年各省地区生产总值"_s, u"元"_s, kProvinces,
             {{u"生产总值"_s,
               {13567300000000, 12822200000000, 9206900000000, 8255300000000, 5913200000000,
                6013300000000,  5580300000000,  5435500000000, 5001300000000, 4705000000000,
                4721900000000,  4394400000000,  4376100000000, 3378600000000, 3207500000000,
                3020900000000,  3014600000000,  3002100000000, 2720200000000, 2462700000000}}}));
     },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"10万亿"_s)) << Texts(d); }},
    {"bar-50-items",
     [] {
         return Own(
             Data(u"bar"_s, u"50个城市的指数"_s, QString(), kCities, {{u"指数"_s, Fifty()}}));
     }},
    {"pie-20-slices",
     [] {
         return Own(Data(u"pie"_s, u"2023年各省地区生产总值"_s, u"亿元"_s, kProvinces,
                         {{u"生产总值"_s, {135673, 128222, 92069, 82553, 59132, 60133, 55803,
                                           54355,  50013,  47050, 47219, 43944, 43761, 33786,
                                           32075,  30209,  30146, 30021, 27202, 24627}}}));
     },
     [](const Drawn& d) {
         EXPECT_EQ(std::set<QString>(d.fills.begin(), d.fills.end()).size(), 20u)
             << d.fills.join(u' ').toStdString();
     }},
    // Given percentages are shown as given even when they do not add up to 100.
    {"pie-given-percentages",
     [] {
         return Own(Data(u"pie"_s, u"研发投入占比"_s, u"%"_s, Split(u"研发 市场 行政 其他"_s),
                         {{u"占比"_s, {40, 25, 15, 10}}}));
     },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"研发 40%"_s)) << Texts(d); }},
    {"pie-tiny-slices",
     [] {
         return Own(Data(u"pie"_s, u"办公室月支出"_s, u"元"_s,
                         Split(u"工资 房租 电费 网费 水费 快递 文具 茶水 绿植"_s),
                         {{u"支出"_s, {30000, 12000, 5200, 80, 60, 45, 30, 25, 20}}}));
     }},
    {"pie-stated-total",
     [] {
         ChartData d = Data(u"pie"_s, u"期末成绩等级"_s, u"人"_s, Split(u"优秀 良好 及格 不及格"_s),
                            {{u"人数"_s, {12, 20, 10, 3}}});
         d.subtitle = u"全班共45人"_s;
         return Own(d);
     },
     [](const Drawn& d) {
         EXPECT_TRUE(HasText(d, u"全班共45人"_s));
         EXPECT_TRUE(HasText(d, u"优秀 26.7%"_s)) << Texts(d);
     }},
    // A colour wish for a pie of six: six colours of that hue, neighbours clearly apart.
    {"pie-one-colour-wish",
     [] {
         ChartData d =
             Data(u"pie"_s, u"各部门人数"_s, u"人"_s, Split(u"研发 市场 销售 行政 财务 客服"_s),
                  {{u"人数"_s, {30, 22, 18, 12, 10, 8}}});
         d.colors = {u"#1e88e5"_s};
         return Own(d);
     },
     [](const Drawn& d) {
         ASSERT_EQ(d.fills.size(), 6) << d.fills.join(u' ').toStdString();
         const int hue = QColor(u"#1e88e5"_s).hsvHue();
         for (int i = 0; i < 6; ++i) {
             const QColor c = OnWhite(d.fills[i]);
             EXPECT_NEAR(c.hsvHue(), hue, 4) << d.fills[i].toStdString();
             EXPECT_GT(Distance(c, OnWhite(d.fills[(i + 1) % 6])), 50) << "neighbours " << i;
             for (int j = 0; j < i; ++j)
                 EXPECT_GT(Distance(c, OnWhite(d.fills[j])), 25) << i << " and " << j;
         }
     }},
    // Values on a zig-zag: the line crosses no label, at a peak nor in a trough.
    {"line-zigzag-values",
     [] {
         ChartData d = Data(u"line"_s, u"每日访问量"_s, u"次"_s,
                            Split(u"周一 周二 周三 周四 周五 周六 周日"_s),
                            {{u"访问量"_s, {120, 480, 150, 520, 100, 460, 210}}});
         d.showValues = true;
         return Own(d);
     },
     [](const Drawn& d) {
         int labels = 0;
         for (const TextBox& label : d.boxes) {
             if (!QStringList{u"120"_s, u"480"_s, u"150"_s, u"520"_s, u"100"_s, u"460"_s, u"210"_s}
                      .contains(label.text) ||
                 label.box.left() < 80)
                 continue;  // the axis's own figures stand left of the plot
             ++labels;
             const QRectF clear = label.box.adjusted(-1.5, -1.5, 1.5, 1.5);  // the line's width
             for (const QLineF& segment : d.segments) {
                 for (double t = 0; t <= 1; t += 1 / std::max(1.0, segment.length()))
                     EXPECT_FALSE(clear.contains(segment.pointAt(t)))
                         << label.text.toStdString() << " crossed";
             }
         }
         EXPECT_EQ(labels, 7);
     }},
    // Three series with names of 20 characters: their legend entries do not overlap.
    {"line-long-series-names",
     [] {
         return Own(Data(u"line"_s, u"各渠道月度金额"_s, u"万元"_s, Split(u"1月 2月 3月 4月"_s),
                         {{kLongNames[0], {120, 135, 150, 160}},
                          {kLongNames[1], {80, 95, 90, 110}},
                          {kLongNames[2], {20, 25, 18, 30}}}));
     },
     [](const Drawn& d) {
         QList<QRectF> legend;
         for (const TextBox& t : d.boxes)
             if (t.text.startsWith(u"■ "_s)) legend.append(t.box);
         ASSERT_EQ(legend.size(), 3);
         for (int i = 0; i < 3; ++i) {
             EXPECT_EQ(kLongNames[i].size(), 20);
             EXPECT_TRUE(QRectF(0, 0, 960, 600).contains(legend[i])) << i;
             for (int j = 0; j < i; ++j) EXPECT_FALSE(legend[i].intersects(legend[j])) << i << j;
         }
     }},
    // The stored file, indented by the program after every line break.
    {"stored-bar",
     [] {
         return AsStored(Own(Data(u"bar"_s, u"2024年上半年各月利润"_s, u"万元"_s,
                                  Split(u"1月 2月 3月"_s), {{u"利润"_s, {120, -35, 48}}})));
     },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"-35"_s)); }},
    // A model may write the data block over several lines.
    {"stored-multiline-data",
     [] {
         const QString page = ReferencePage(u"line"_s);
         const std::optional<BlockRange> block = FindChartDataBlock(page);
         const QString json = page.mid(block->start, block->end - block->start);
         const QString pretty = QString::fromUtf8(QJsonDocument::fromJson(json.toUtf8()).toJson());
         return AsStored(QString(page).replace(block->start, block->end - block->start, pretty));
     },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"某市2024年上半年月平均气温"_s)) << Texts(d); }},
    {"stored-pie", [] { return AsStored(ReferencePage(u"pie"_s)); },
     [](const Drawn& d) { EXPECT_TRUE(HasText(d, u"华为 25%"_s)); }},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class ChartPicture : public testing::TestWithParam<Case> {};

TEST_P(ChartPicture, drawsWithoutScriptErrors) {
    const Drawn d = Render(GetParam().page(), QString::fromLatin1(GetParam().name));
    EXPECT_TRUE(d.errors.isEmpty()) << d.errors.join(u'\n').toStdString();
    EXPECT_GT(d.painted, 0.01) << "the canvas is (nearly) blank";
    GetParam().check(d);
}

INSTANTIATE_TEST_SUITE_P(Pages, ChartPicture, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace

namespace {

// The canvas of a page as it draws itself at devicePixelRatio 2, on white.
QImage CanvasAtTwice(const QString& html) {
    QWebEngineView view;
    QWebEngineScript scale;
    scale.setSourceCode(u"Object.defineProperty(window, 'devicePixelRatio', { get: () => 2 });"_s);
    scale.setInjectionPoint(QWebEngineScript::DocumentCreation);
    scale.setWorldId(QWebEngineScript::MainWorld);
    view.page()->scripts().insert(scale);
    view.resize(1280, 800);
    view.show();
    EXPECT_TRUE(WaitForLoad(view, [&] { view.setHtml(html, QUrl(u"http://chart.test/"_s)); }));
    const QString url = RunJs(view, u"document.querySelector('canvas').toDataURL()"_s).toString();
    const QImage canvas =
        QImage::fromData(QByteArray::fromBase64(url.mid(url.indexOf(u',') + 1).toLatin1()), "PNG");
    QImage out(canvas.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter(&out).drawImage(0, 0, canvas);
    return out;
}

// Share of the pixels whose channels differ by at most a few levels.
double Alike(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return 0;
    qint64 alike = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            alike += std::abs(qRed(p) - qRed(q)) <= 8 && std::abs(qGreen(p) - qGreen(q)) <= 8 &&
                     std::abs(qBlue(p) - qBlue(q)) <= 8;
        }
    }
    return double(alike) / (double(a.width()) * a.height());
}

// The picture the program keeps beside a stored chart, taken by the hidden page
// that tries it: the whole chart (a canvas of 960×600 CSS pixels) at twice the size,
// as the page drew it. The reference pages, and a bar chart of 20 items.
TEST(ChartPagePicture, chartsAreTakenAtTwiceTheirSizeAsTheyDrew) {
    QTemporaryDir folder;
    shb::qtport::QtChartRenderer renderer;
    for (const std::string name :
         {"reference-bar", "reference-line", "reference-pie", "bar-20-provinces"}) {
        SCOPED_TRACE(name);
        const Case& chart = *std::find_if(std::begin(kCases), std::end(kCases),
                                          [&](const Case& c) { return c.name == name; });
        const QString html = AsStored(chart.page());
        const QString path = folder.filePath(QString::fromStdString(name) + u".html"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" + html.toUtf8());
        file.close();

        const shb::ChartTrial trial = renderer.TryChart(path, true);
        ASSERT_TRUE(trial.Drawn);
        const QImage picture = QImage::fromData(trial.Picture, "PNG");
        picture.save(QStringLiteral(SHB_ARTIFACT_DIR "/picture-") + QString::fromStdString(name) +
                     u".png"_s);
        EXPECT_EQ(picture.size(), QSize(1920, 1200));
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); y += 4)
            for (int x = 0; x < picture.width(); x += 4) colours.insert(picture.pixel(x, y));
        EXPECT_GT(colours.size(), 20u) << "blank, or nearly";
        EXPECT_GT(Alike(picture, CanvasAtTwice(html)), 0.995);
    }
}

}  // namespace
