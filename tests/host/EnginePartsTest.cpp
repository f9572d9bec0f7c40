// The parts of the offline engine on their own: the lexicon, the literal reader, the
// tokenizer and the grid reader.
#include "Extract.h"
#include "HostTestPrint.h"
#include "engine/Grid.h"
#include "engine/Lexicon.h"
#include "engine/Literal.h"
#include "engine/Records.h"
#include "engine/Tokens.h"

#include <gtest/gtest.h>

using namespace shb::host::engine;
using namespace Qt::StringLiterals;

namespace {

TEST(Lexicon, noWordIsFiledInTwoClasses) {
    const Lexicon& lex = Lexicon::Builtin();
    ASSERT_FALSE(lex.Words(u"total"_s).isEmpty()) << "the lexicon resource is missing";
    EXPECT_EQ(lex.Conflicts(), QStringList{}) << lex.Conflicts().join(u"\n"_s).toStdString();
}

TEST(Lexicon, conflictsAreFound) {
    const Lexicon lex = Lexicon::Parse(u"# note\ntotal: 合计 共\nremainder: 其余 共\n"_s);
    EXPECT_EQ(lex.Conflicts(), QStringList{u"共: total, remainder"_s});
    EXPECT_TRUE(lex.Is(u"remainder"_s, u"其余"_s));
    EXPECT_EQ(lex.FindIn(u"total"_s, u"本月合计8000元"_s), u"合计"_s);
}

TEST(Lexicon, englishKeysAreSaidInChineseAndFileNoWord) {
    const Lexicon lex =
        Lexicon::Parse(u"key-销量/销售额: sales sale\nkey-收入: income sales\nflow: sales\n"_s);
    EXPECT_EQ(lex.SaidAs(u"Sales"_s), (QStringList{u"销量"_s, u"销售额"_s, u"收入"_s}));
    EXPECT_TRUE(lex.SaidAs(u"refund"_s).isEmpty());
    EXPECT_EQ(lex.Conflicts(), QStringList{});
    EXPECT_TRUE(lex.Words(u"key-收入"_s).isEmpty());
}

TEST(Literal, readsJsonAndScriptForms) {
    qsizetype end = 0;
    const QString text = u"{a: 'x', \"b\": [1, 2.5, -3,], c: True, d: None, e: {f: \"y\"}} 后面"_s;
    const std::optional<Value> v = ParseLiteral(text, 0, &end);
    ASSERT_TRUE(v);
    EXPECT_EQ(text.mid(end), u" 后面"_s);
    ASSERT_EQ(v->fields.size(), 5);
    EXPECT_EQ(v->fields[0].second.text, u"x"_s);
    EXPECT_EQ(v->fields[1].second.items[2].number, -3);
    EXPECT_EQ(v->fields[2].second.kind, Value::Kind::Bool);
    EXPECT_EQ(v->fields[3].second.kind, Value::Kind::Null);
    EXPECT_EQ(v->fields[4].second.fields[0].first, u"f"_s);
}

TEST(Literal, brokenOrDeepTextIsNoLiteral) {
    for (const QString& text : {u"{"_s, u"[1, 2"_s, u"{'a': }"_s, u"{'a' 1}"_s, u"['x\n']"_s,
                                QString(5000, u'['), u"[1 2]"_s})
        EXPECT_FALSE(ParseLiteral(text, 0, nullptr)) << text.left(20).toStdString();
    EXPECT_FALSE(FindLiteral(u"[注] 数据来自 {统计局}"_s));
}

// Records keep their layout; where the periods go is the chart type's to say: along the
// axis of a line, series of the stores' bars.
TEST(Records, periodsStandWhereTheChartTypePutsThem) {
    const QString byQuarter =
        u"[{\"季度\":\"Q1\",\"A\":1,\"B\":2},{\"季度\":\"Q2\",\"A\":3,\"B\":4}]"_s;
    for (const QString& text :
         {byQuarter, u"{\"A\":{\"Q1\":1,\"Q2\":3},\"B\":{\"Q1\":2,\"Q2\":4}}"_s,
          u"[{\"店\":\"A\",\"Q1\":1,\"Q2\":3},{\"店\":\"B\",\"Q1\":2,\"Q2\":4}]"_s}) {
        const std::optional<FoundLiteral> found = FindLiteral(text);
        ASSERT_TRUE(found) << text.toStdString();
        const shb::host::ChartData records = ChartFromRecords(*RecordsOf(found->value));
        EXPECT_EQ(records.labels.first(), text == byQuarter ? u"Q1"_s : u"A"_s);
        const shb::host::ChartData line = shb::host::ExtractChartData(text, u"line"_s);
        EXPECT_EQ(line.labels, (QStringList{u"Q1"_s, u"Q2"_s})) << text.toStdString();
        ASSERT_EQ(line.series.size(), 2);
        EXPECT_EQ(line.series[1].name, u"B"_s);
        EXPECT_EQ(line.series[1].values, (QList<double>{2, 4}));
        if (text == byQuarter) continue;
        const shb::host::ChartData bar = shb::host::ExtractChartData(text, u"bar"_s);
        EXPECT_EQ(bar.labels, (QStringList{u"A"_s, u"B"_s})) << text.toStdString();
        ASSERT_EQ(bar.series.size(), 2);
        EXPECT_EQ(bar.series[1].values, (QList<double>{3, 4}));
    }
}

}  // namespace

namespace {

// Tokens as "K:2023年 F:45亿 W:手机 , L" for one line of comparison.
QString Sketch(const QString& text) {
    QStringList out;
    for (const Token& t : Tokenize(text)) {
        switch (t.kind) {
            case Token::Word:
                if (!t.text.isEmpty()) out.append(u"W:"_s + t.text);  // connectors only: none
                break;
            case Token::Key:
                out.append(u"K:"_s + t.text);
                break;
            case Token::Figure:
                out.append(u"F:"_s + QString::number(t.value) + t.multiplier + t.unit);
                break;
            case Token::List:
                out.append(u"L"_s);
                break;
            case Token::Blank:
                out.append(u"_"_s);
                break;
            case Token::Clause:
                out.append(u","_s);
                break;
            case Token::Colon:
                out.append(u":"_s);
                break;
        }
    }
    return out.join(u' ');
}

TEST(Tokens, namesFiguresAndSeparators) {
    const struct {
        const char16_t* text;
        const char16_t* sketch;
    } cases[] = {
        // Periods, bands and ordinals are names; connectors go; a unit stays with its figure.
        {u"手机2021年是45亿、2022年52亿", u"W:手机 K:2021年 F:45亿 L K:2022年 F:52亿"},
        {u"18-24岁男性320人", u"K:18-24岁 W:男性 F:320人"},
        {u"数学 第一次78", u"W:数学 _ K:第一次 F:78"},
        // Full-width digits, Chinese numerals and a currency sign.
        {u"周一１２毫米，周三两百毫米", u"K:周一 F:12毫米 , K:周三 F:200毫米"},
        {u"香蕉：¥3.2/斤", u"W:香蕉 : F:3.2元/斤"},
        // No week, month or grade has these numbers: they are figures.
        {u"工作日1200周末2600", u"W:工作日 F:1200 K:周末 F:2600"},
        // A bare number between names may be a year or a value: the grid decides.
        {u"语文 本班 103 年级 98", u"W:语文 _ W:本班 _ K:103 _ W:年级 _ F:98"},
        // A name after a blank is the next item, not the figure's suffix.
        {u"周一 -18.2 周二 -18.0", u"K:周一 _ F:-18.2 _ K:周二 _ F:-18"},
        // A comma between bare figures lists them; a time that names a group is a word.
        {u"北区: 36, 41", u"W:北区 : F:36 L F:41"},
        {u"周末班40人", u"W:周末班 F:40人"},
        // A version names an item; no part of it is a figure.
        {u"3.1.0是0.42%", u"W:3.1.0是 F:0.42%"},
        // Weekdays glued to figures; a year-like number listed among figures is one.
        {u"周一52周二47", u"K:周一 F:52 K:周二 F:47"},
        {u"1250、2100、1320", u"F:1250 L F:2100 L F:1320"},
        // Tiers, bands with a counted word, numbered places and rounds are names.
        {u"39元档5200人", u"K:39元档 F:5200人"},
        {u"30级以上600人", u"K:30级以上 F:600人"},
        {u"1号楼赞成48户", u"K:1号楼 W:赞成 F:48户"},
        {u"A轮2000万元", u"K:A轮 F:2000万元"},
        // 百 that starts a word is no multiplier; M and G after a figure are units.
        {u"玫瑰35百合28", u"W:玫瑰 F:35 W:百合 F:28"},
        {u"早上 280M 5G套餐", u"K:早上 _ F:280M _ K:5G W:套餐"},
        // Numbered routes and groups name the figures glued after them; a numbered thing
        // before a blank is one name.
        {u"1路56人2路43人", u"K:1路 F:56人 K:2路 F:43人"},
        {u"1班第1周86.5", u"K:1班 K:第1周 F:86.5"},
        {u"1号主变 改造前 38.6", u"K:1号主变 _ W:改造前 _ F:38.6"},
        // 负 after a named item names the next one; in a bare list it is a sign.
        {u"胜18场、平5场、负7场", u"W:胜 F:18场 L W:平 F:5场 L W:负 _ F:7场"},
        {u"3、负2、1", u"F:3 L F:-2 L F:1"},
        // After a blank, one character that starts the next figure's name is no unit.
        {u"打包组 85 分拣组 120", u"W:打包组 _ F:85 _ W:分拣组 _ F:120"},
        {u"320 盒感冒药、150 盒降压药", u"F:320盒 W:感冒药 L F:150盒 W:降压药"},
        // Colloquial numerals without a unit, decimals and tenths.
        {u"第一周三千二第二周两千八", u"K:第一周 F:3200 K:第二周 F:2800"},
        {u"三体卖了一万二 活着卖了八千五", u"W:三体 F:12000 _ W:活着 F:8500"},
        {u"央视一套一点二 湖南卫视零点九", u"W:央视一套 F:1.2 _ W:湖南卫视 F:0.9"},
        {u"其他垃圾占三成五", u"W:其他垃圾 F:35%"},
        // Commas group thousands, but not in a list typed with commas.
        {u"南区 2,050", u"W:南区 _ F:2050"},
        {u"二病区 98,105,112,120,99", u"W:二病区 _ F:98 L F:105 L F:112 L F:120 L F:99"},
        // A year before a figure with its unit names it.
        {u"2021 24辆、2022 28辆", u"K:2021 _ F:24辆 L K:2022 _ F:28辆"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Sketch(QString::fromUtf16(c.text)), QString::fromUtf16(c.sketch))
            << QString::fromUtf16(c.text).toStdString();
}

// Labels, then each series as "name=v,v".
QString GridSketch(const QString& text) {
    const std::optional<shb::host::ChartData> d = ReadGrid(text);
    if (!d) return u"none"_s;
    QStringList out{d->labels.join(u'/')};
    for (const shb::host::Series& s : d->series) {
        QStringList values;
        for (double v : s.values) values.append(QString::number(v));
        out.append(s.name + u'=' + values.join(u','));
    }
    return out.join(u' ');
}

TEST(Grid, laysFactsOutByEvidence) {
    const struct {
        const char16_t* text;
        const char16_t* grid;
    } cases[] = {
        // Subject first, periods as keys: the periods go on the axis.
        {u"北京周一20度，周二22度；上海周一18度，周二19度", u"周一/周二 北京=20,22 上海=18,19"},
        // Names after their figures; the subjects are the items.
        {u"湖人47胜35负，勇士46胜36负", u"湖人/勇士 胜=47,46 负=35,36"},
        // A list said first gives the keys of the bare lists after it, by place.
        {u"2023年一季度、二季度，华为手机出货量分别为1130、1280万台，苹果分别为1200、990万台",
         u"一季度/二季度 华为=1130,1280 苹果=1200,990"},
        // States of one thing are series; a word differing by one end is the other state.
        {u"牛肉面调价前28元调价后32元，酸辣粉调价前15元调价后15元",
         u"牛肉面/酸辣粉 调价前=28,15 调价后=32,15"},
        // Choices after the figures are the items, the groups the series.
        {u"一店：60人选拿铁、35人选美式；二店：48人选拿铁、52人选美式",
         u"拿铁/美式 一店=60,35 二店=48,52"},
        // A range gives the keys of bare lists as long as it.
        {u"周一到周三：美元 7.12 7.15 7.18；欧元 7.71 7.69 7.75",
         u"周一/周二/周三 美元=7.12,7.15,7.18 欧元=7.71,7.69,7.75"},
        // An empty item between list marks is passed over.
        {u"张三、、李四、王五三人1月分别为3、4、5，2月分别为6、7、8",
         u"1月/2月 张三=3,6 李四=4,7 王五=5,8"},
        // A name before a colon heads the clauses of its sentence; periods, relative ones
        // too, go on the axis.
        {u"本月：沪杭线96.2%，沪宁线94.8%；上月：沪杭线95%，沪宁线95.6%",
         u"本月/上月 沪杭线=96.2,95 沪宁线=94.8,95.6"},
        // A range in the head of a bare list gives its keys and leaves the subject.
        {u"金殿厅7月到9月分别是8、6、12场，玉兰厅分别是5、4、9场",
         u"7月/8月/9月 金殿厅=8,6,12 玉兰厅=5,4,9"},
        // Heading, subject and key parted by blanks before the first figure.
        {u"各课程上课人次 瑜伽 3月380 4月420，动感单车 3月560 4月510",
         u"3月/4月 瑜伽=380,420 动感单车=560,510"},
        // A verb taken for a connector is a key beside another key's figure.
        {u"主论坛报名600人实到540人，AI论坛报名320人实到298人",
         u"主论坛/AI论坛 报名=600,320 实到=540,298"},
        // A clause that names its own subject ends the heading's reach.
        {u"问卷结果：男生 42人选拿铁，30人选美式；女生 58人选拿铁，20人选美式",
         u"拿铁/美式 男生=42,30 女生=58,20"},
        // Clauses parted by blanks only: periods that name their figures, runs of bare
        // figures, groups that name their later figures alike.
        {u"男女报名人数 2022年男6200女2800 2023年男7100女3500",
         u"2022年/2023年 男=6200,7100 女=2800,3500"},
        {u"新车和二手车Q1到Q4的成交台数 新车 210 245 260 310 二手车 95 102 130 128",
         u"Q1/Q2/Q3/Q4 新车=210,245,260,310 二手车=95,102,130,128"},
        {u"张师傅派件86揽件34 李师傅派件92揽件41 王师傅派件70揽件52",
         u"张师傅/李师傅/王师傅 派件=86,92,70 揽件=34,41,52"},
        // Numbered routes are entities: the dimension with more members goes on the axis.
        {u"人民广场站1路56人2路43人，火车站1路88人2路71人，体育馆站1路34人2路52人",
         u"人民广场站/火车站/体育馆站 1路=56,88,34 2路=43,71,52"},
        // Series of their own units share no unit; what is measured after a key names no
        // subject; a state alone before a colon is the first subject.
        {u"江北区降雨量186毫米、降雨天数12天，渝中区降雨量172毫米、降雨天数11天",
         u"江北区/渝中区 降雨量=186,172 降雨天数=12,11"},
        {u"A酒店一季度入住率62%，二季度78%；B酒店依次是58%、74%",
         u"一季度/二季度 A酒店=62,78 B酒店=58,74"},
        {u"计划：一到三季度分别是300、320、350台；实际：分别为285、330、342台",
         u"一季度/二季度/三季度 计划=300,320,350 实际=285,330,342"},
        // Words the first names say more than the same names later are no part of them.
        {u"第1周 小张约面 12 小李约面 9；第2周 小张 15 小李 11",
         u"第1周/第2周 小张=12,15 小李=9,11"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridSketch(QString::fromUtf16(c.text)), QString::fromUtf16(c.grid))
            << QString::fromUtf16(c.text).toStdString();
}

TEST(Grid, leavesOtherTextsToTheOtherReaders) {
    for (const char16_t* text : {
             u"北京20，上海30，广州25",                 // one series, names first
             u"A、B、C三个方案的得分依次为85、92、78",  // one list
             u"全班45人，男生24人，女生21人",           // a total
             u"一班比二班多5人，二班40人",              // a comparison
             u"北京周一20度，周二22度；上海周一18度",   // a hole in the grid
             u"",
         })
        EXPECT_EQ(GridSketch(QString::fromUtf16(text)), u"none"_s)
            << QString::fromUtf16(text).toStdString();
}

}  // namespace
