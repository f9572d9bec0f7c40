// Prose as tokens: figures with their units, names of items (periods, bands, ordinals),
// words and separators, read in one pass so that later stages look at neighbours, not
// at string positions.
#pragma once

#include <QList>
#include <QString>

namespace shb::host::engine {

struct Token {
    enum Kind {
        Word,    // words ("北京", "官网", "最喜欢拿铁"), connectors stripped
        Key,     // a name built on a number or time word: "2021年", "Q1", "第一次", "20-29岁"
        Figure,  // a value with its unit
        List,    // "、": between items of one list
        Blank,   // a blank between two words or names
        Clause,  // "，", "；", "。", a new line …
        Colon,   // "：" ending a heading or a name
    };
    Kind kind = Word;
    QString text;  // as written, blanks inside names dropped
    double value = 0;
    QString multiplier;  // "万", "亿" …
    QString unit;        // "元", "%", "人" …
    bool bareUnit = false;
    bool maybeFigure = false;  // a bare number read as a name ("2019")
    int parts = 1;             // names glued into one key ("2023年" + "一季度")
    QString tail;              // the last of them ("一季度")
    QString raw;               // words as written, connectors kept (empty text: connectors only)
};

// "在抖音", "发往南京", "参加绘画班": a name without the verb or place word before it;
// "在读博士生" keeps its 在.
QString WithoutLeadVerb(QString name);

// The nearest token from i in the direction of step (+1 or -1) that is no blank; an index
// outside the list when there is none.
qsizetype NonBlank(const QList<Token>& tokens, qsizetype i, int step);

// The text through the engine's normalisation (full-width forms, Chinese numerals as
// digits, "三成" as 30%), then cut into tokens.
QList<Token> Tokenize(const QString& text);

}  // namespace shb::host::engine
