// Items told apart by blanks only: "周一 156 周二 132 周三 148".
#pragma once

#include <QString>

namespace shb::host::engine {

// "周一 156 周二 132", "一月 收入8500 支出6200 二月 收入9000 支出6500": one line of
// blank-separated items becomes one item a line, figures glued to words a clause each.
QString BlankPairsAsLines(const QString& text);
// "型号 15 有320台，型号 16 有410台", "机房1有24个": a number after a name and before a verb
// and a figure is part of the name (no figure has a figure right after it); the verb becomes
// a colon. "苹果：320台 香蕉：410台": items of a colon each, parted by blanks only, become
// clauses. Only when items alike say so twice or more. "行政 上半年 32000 下半年 28500 销售
// 上半年 86000 下半年 91000": groups of a name and the same keys in the same order, a figure
// each, become sentences ("行政 上半年32000，下半年28500；销售 …").
QString NamesAndFiguresParted(const QString& text);
// "上月各渠道引流：百度2300…；本月百度2100…": a period that opens a heading of "各…" is the
// first sentence's subject: "各渠道引流，上月百度2300…".
QString PeriodOutOfHeading(const QString& text);

// "销售部预算50万实际56万，市场部预算35万实际29万": clauses alike, each with the same number
// of figures (two or more), are sentences of their own.
QString AlikeClausesAsSentences(const QString& text);

// "项目 预算 实际；绿化 12 10.5；保洁 30 31.2": rows parted by semicolons under a header row,
// cells by blanks, as lines of tabs.
QString SemicolonRowsAsLines(const QString& text);

}  // namespace shb::host::engine
