// Numbers as typed: one reader for the chart engine and the check of drawn figures.
#include "codec/Numerals.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace shb::numerals;
using namespace Qt::StringLiterals;

namespace {

struct Typed {
    const char16_t* text;
    std::optional<double> value;
};

TEST(Numerals, readsOneFigureInEveryForm) {
    const Typed cases[] = {{u"1,234.5", 1234.5},
                           {u"-3", -3},
                           {u"−3", -3},
                           {u"负3", -3},
                           {u"１２", 12},
                           {u"１２．５％", 12.5},
                           {u"一万零五百", 10500},
                           {u"两百", 200},
                           {u"三千五", 3500},
                           {u"四千六", 4600},
                           {u"八千二", 8200},
                           {u"一万三", 13000},
                           {u"十二", 12},
                           {u"一百二十", 120},
                           {u"三点五", 3.5},
                           {u"零点九", 0.9},
                           {u"二〇二三", 2023},
                           {u"2.4w", 24000},
                           {u"2.4W", 24000},
                           {u"9.8k", 9800},
                           {u"12K", 12000},
                           {u"1.2万", 12000},
                           {u"3亿", 3e8},
                           {u"百分之四十五", 45},
                           {u"百分之4.5", 4.5},
                           {u"百分之百", 100},
                           {u"七成", 70},
                           {u"三成五", 35},
                           {u"两成", 20},
                           {u"七成半", 75},
                           {u"两分半", 2.5},
                           {u"3分半", 3.5},
                           {u"负两万", -20000},
                           {u"零下七", -7},
                           {u"零下12", -12},
                           {u"12a", std::nullopt},
                           {u"abc", std::nullopt},
                           {u"3.1.0", std::nullopt},
                           {u"", std::nullopt}};
    for (const Typed& c : cases)
        EXPECT_EQ(ParseNumber(QStringView(c.text)), c.value)
            << QString::fromUtf16(c.text).toStdString();
}

QList<double> Values(const QString& text) {
    QList<double> out;
    for (const Figure& f : FiguresIn(text)) out.append(f.value);
    return out;
}

TEST(Numerals, findsTheFiguresOfAText) {
    // A weekday's numeral counts nothing; the figure after it does.
    EXPECT_EQ(Values(u"周一八千二 周二一万零五百 周三九千三 周四一万二 周五一万五"_s),
              (QList<double>{8200, 10500, 9300, 12000, 15000}));
    EXPECT_EQ(Values(u"周一百分之五十 星期二七成 礼拜天三成五"_s), (QList<double>{50, 70, 35}));
    // A dash after a word is a minus, between numbers a range.
    EXPECT_EQ(Values(u"1日5 2日-3 3日-12"_s), (QList<double>{1, 5, 2, -3, 3, -12}));
    EXPECT_EQ(Values(u"1-3月 120"_s), (QList<double>{1, 3, 120}));
    EXPECT_EQ(Values(u"哈尔滨零下七度，利润负两万"_s), (QList<double>{-7, -20000}));
    // Half as much again before a unit of time; half an hour alone.
    EXPECT_EQ(Values(u"小王六个半小时 小李5个半月 小张半小时"_s), (QList<double>{6.5, 5.5, 0.5}));
    // "第一周五场": after an ordinal week the numeral is a figure.
    EXPECT_EQ(Values(u"第一周五场"_s), (QList<double>{1, 5}));
    // Commas typed between figures list them; groups of three make one figure.
    EXPECT_EQ(Values(u"120,135,110,142"_s), (QList<double>{120, 135, 110, 142}));
    EXPECT_EQ(Values(u"共 12,345 元"_s), (QList<double>{12345}));
    // A scale letter that starts a word is none.
    EXPECT_EQ(Values(u"5kg 4K电视 65W"_s), (QList<double>{5, 4, 65}));
    // Before a unit word it scales: after a fraction, or a lower-case k before a measure.
    EXPECT_EQ(Values(u"9.8k度 3k步 2.4w度 4k电视"_s), (QList<double>{9800, 3000, 24000, 4}));
    const QList<Figure> f = FiguresIn(u"约1.2 万人，占 45 %"_s);
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0].written, 1.2);
    EXPECT_TRUE(f[0].scaled);
    EXPECT_TRUE(f[1].percent);
}

}  // namespace
