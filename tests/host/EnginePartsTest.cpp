// The parts of the offline engine on their own: the lexicon and the literal reader.
#include "HostTestPrint.h"
#include "engine/Lexicon.h"
#include "engine/Literal.h"
#include "engine/Records.h"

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

TEST(Records, periodsAreLabelsWhicheverWayTheyStand) {
    for (const QString& text :
         {u"[{\"季度\":\"Q1\",\"A\":1,\"B\":2},{\"季度\":\"Q2\",\"A\":3,\"B\":4}]"_s,
          u"{\"A\":{\"Q1\":1,\"Q2\":3},\"B\":{\"Q1\":2,\"Q2\":4}}"_s,
          u"[{\"店\":\"A\",\"Q1\":1,\"Q2\":3},{\"店\":\"B\",\"Q1\":2,\"Q2\":4}]"_s}) {
        const std::optional<FoundLiteral> found = FindLiteral(text);
        ASSERT_TRUE(found) << text.toStdString();
        const shb::host::ChartData d = ChartFromRecords(*RecordsOf(found->value));
        EXPECT_EQ(d.labels, (QStringList{u"Q1"_s, u"Q2"_s})) << text.toStdString();
        ASSERT_EQ(d.series.size(), 2);
        EXPECT_EQ(d.series[1].name, u"B"_s);
        EXPECT_EQ(d.series[1].values, (QList<double>{2, 4}));
    }
}

}  // namespace
