#include "Blanks.h"

#include "Lexicon.h"
#include "Parallel.h"
#include "ProseParts.h"
#include "Records.h"

#include "codec/Numerals.h"

#include <QHash>
#include <QRegularExpression>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

enum class Piece { Figure, Word, Glued };

Piece PieceOf(const QString& token) {
    static const QRegularExpression figure(uR"(^[-+−]?[¥$]?\d[\d,.]*(?:%|％|[^\d\s]{0,3})$)"_s);
    if (IsPeriodText(token)) return Piece::Word;
    if (figure.match(token).hasMatch()) return Piece::Figure;
    static const QRegularExpression digit(u"\\d"_s);
    return token.contains(digit) ? Piece::Glued : Piece::Word;
}

// "周一3.5", "2019年350", "收入8500": a name or a period with its figure, an item alone.
bool NamedFigure(const QString& token) {
    static const QRegularExpression named(
        uR"(^(?:(?:19|20)\d\d年|\d{1,2}月|[^\d\s.,+\-−¥$])[^\s]*\d(?:\.\d+)?[^\d\s]{0,3}$)"_s);
    return named.match(token).hasMatch();
}

// One line of blank-separated pieces in groups, each starting at a word that follows
// figures: "周一 156 周二 132" → [周一 156] [周二 132]; empty when the line is no such line.
QList<QStringList> BlankGroups(const QString& line) {
    static const QRegularExpression punctuation(u"[，,、；;：:。|\\t]"_s);
    if (line.contains(punctuation)) return {};
    QList<QStringList> groups;
    bool figureSeen = false;
    bool namedItems = false;
    static const QRegularExpression blanks(u"[ \\x{3000}]+"_s);
    for (const QString& token : line.split(blanks, Qt::SkipEmptyParts)) {
        const Piece piece = PieceOf(token);
        // "周一3.5 周二2.8": a line that starts with a named figure has one an item.
        const bool named = piece == Piece::Glued && NamedFigure(token);
        if (groups.isEmpty()) namedItems = named;
        if ((piece == Piece::Word || (named && namedItems)) && (figureSeen || groups.isEmpty())) {
            groups.append({token});
            figureSeen = named;
            continue;
        }
        if (groups.isEmpty()) return {};
        groups.last().append(token);
        figureSeen = figureSeen || piece != Piece::Word;
    }
    return figureSeen ? groups : QList<QStringList>{};
}

// A group as a clause: "一月 收入8500 支出6200" → "一月 收入8500，支出6200".
QString GroupText(const QStringList& group) {
    QString out = group.first();
    for (qsizetype i = 1; i < group.size(); ++i) {
        const bool glued =
            PieceOf(group[i]) == Piece::Glued && PieceOf(group[i - 1]) == Piece::Glued;
        out += (glued ? u"，"_s : u" "_s) + group[i];
    }
    return out;
}

// Figures in a clause, periods ("2021年", "3月"), ages and the starts of ranges not counted.
qsizetype FigureCount(const QString& clause) {
    static const QRegularExpression figure(
        uR"(\d+(?:\.\d+)?(?![\d.]|\s*(?:年|月|日|号|季|周|岁|[-~～到至]\d)))"_s);
    qsizetype n = 0;
    for (auto it = figure.globalMatch(clause); it.hasNext(); it.next()) ++n;
    return n;
}

}  // namespace

QString AlikeClausesAsSentences(const QString& text) {
    static const QRegularExpression sentenceStop(u"[；;。\\n]"_s);
    static const QRegularExpression clauseStop(u"[，,]"_s);
    const qsizetype colon = std::max(text.indexOf(u'：'), text.indexOf(u':'));
    const QString body = text.mid(colon + 1);
    if (body.contains(sentenceStop)) return text;
    QStringList clauses = body.split(clauseStop, Qt::SkipEmptyParts);
    // "首页改版前后的几个数据，改版前…，改版后…，想看下改版效果": clauses without figures
    // before the data head it, those after it are remarks.
    QStringList heading;
    static const QRegularExpression digit(u"\\d"_s);
    while (colon < 0 && !clauses.isEmpty() && !clauses.first().contains(digit))
        heading.append(clauses.takeFirst());
    while (!clauses.isEmpty() && FigureCount(clauses.last()) == 0 && !heading.isEmpty())
        clauses.removeLast();
    if (clauses.size() < 2) return text;
    const qsizetype k = FigureCount(clauses.first());
    for (const QString& clause : clauses)
        if (k < 2 || FigureCount(clause) != k) return text;
    if (!heading.isEmpty()) return heading.join(u'，') + u'：' + clauses.join(u'；');
    return text.left(colon + 1) + clauses.join(u'；');
}

QString PeriodOutOfHeading(const QString& text) {
    static const QString period =
        uR"(((?:19|20)\d\d年|[上本下]个?月|[前去今明]年|[上本下]周|\d{1,2}月|[QH][1-4]|第?[一二三四1-4]季度))"_s;
    static const QRegularExpression heading(u"^\\s*"_s + period +
                                            uR"((各[^\d：:，,；;。]{1,12})[：:])"_s);
    // Only when a later sentence opens with a period of its own.
    static const QRegularExpression next(u"[；;\\n]\\s*"_s + period);
    const QRegularExpressionMatch m = heading.match(text);
    if (!m.hasMatch() || !next.match(text, m.capturedEnd()).hasMatch()) return text;
    return m.captured(2) + u'，' + m.captured(1) + text.mid(m.capturedEnd());
}

namespace {

// "型号 15 有320台，型号 16 有410台": the verb between a numbered name and its figure as a colon.
QString NumberedNamesBeforeFigures(const QString& text) {
    // (The verbs that give an item's figure: "有", "卖了"; those of the lexicon, "完成", after
    // a model's letters only: "小王目标 30 完成 34.5" pairs two keys.)
    static const QStringList plainVerbs = QStringList{
        u"有"_s, u"是"_s, u"为"_s, u"卖了"_s, u"卖出了"_s, u"售出了"_s, u"共有"_s, u"共"_s};
    static const QString verbs = plainVerbs.join(u'|');
    static const QString keyVerbs = Lexicon::Builtin().Words(u"figure-verb"_s).join(u'|');
    static const QRegularExpression link(u"(?<=[\\dA-Za-z])\\s*("_s + verbs + u'|' + keyVerbs +
                                         u")\\s*(?=-?\\d)"_s);
    static const QRegularExpression anyLink(u"\\S\\s*(?:"_s + verbs + u'|' + keyVerbs +
                                            u")\\s*-?\\d"_s);
    const auto code = [](QChar c) {
        return c.isDigit() || c == u'.' || c == u' ' || (c.unicode() < 0x80 && c.isLetter());
    };
    QList<std::pair<qsizetype, qsizetype>> links;
    struct Maybe {
        qsizetype at, length;
        QString verb;
    };
    QList<Maybe> maybe;
    QStringList lettered;
    for (auto it = link.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        qsizetype start = m.capturedStart();
        while (start > 0 && code(text[start - 1])) --start;
        const QStringView run = QStringView(text).mid(start, m.capturedStart() - start).trimmed();
        // A number alone after a clause's start is a figure ("共 12 有…"); one with letters
        // ("iPhone 15") or set apart from a name ("型号 15") is the name's. Glued to a name, it
        // is one only before 有/是 and when short ("机房1有24个", not "库存500售出486").
        const bool letters =
            std::any_of(run.begin(), run.end(), [](QChar c) { return c.isLetter(); });
        const bool afterName = start > 0 && prose::IsIdeograph(text[start - 1]);
        const bool apart = afterName && text[start] == u' ';
        const bool glued = afterName && prose::In(m.captured(1).front(), u"有是为") &&
                           run.size() <= 3 && !run.contains(u'.');
        // ("小组 1 完成 18 单": with a verb that could be a key, only a name that opens its
        // clause and is no state; "城关厅 指标 1200 完成 1350", "小王目标 30 完成 34.5" pair
        // two keys.)
        qsizetype word = start;
        while (word > 0 && prose::IsIdeograph(text[word - 1])) --word;
        static const QStringList states = Lexicon::Builtin().Words(u"state"_s);
        const QStringView name = QStringView(text).mid(word, start - word);
        qsizetype before = word;
        while (before > 0 && prose::IsBlank(text[before - 1])) --before;
        const bool opens = (before == 0 || prose::In(text[before - 1], u"，,；;。\n、：:")) &&
                           std::none_of(states.begin(), states.end(), [&](const QString& w) {
                               return w.size() >= 2 && name.endsWith(w);
                           });
        const bool keyVerb = !plainVerbs.contains(m.captured(1));
        if (std::none_of(run.begin(), run.end(), [](QChar c) { return c.isDigit(); })) continue;
        // ("小米14卖了39台" beside "Mate 60 Pro卖了58台": a short number glued to a name before
        // a plain verb that models' names have too.)
        if (!(letters || ((apart || glued) && (!keyVerb || (apart && opens))))) {
            if (!keyVerb && afterName && opens && run.size() <= 3 && !run.contains(u'.'))
                maybe.append({m.capturedStart(), m.capturedLength(), m.captured(1)});
            continue;
        }
        links.append({m.capturedStart(), m.capturedLength()});
        if (letters) lettered.append(m.captured(1));
    }
    for (const auto& [at, length, verb] : maybe)
        if (lettered.contains(verb)) links.append({at, length});
    std::sort(links.begin(), links.end());
    // (Items alike: two or more said so, not all of them numbered: "Model Y 卖了 320 台，Model 3
    // 卖了 210 台".)
    if (links.isEmpty() || (links.size() < 2 && text.count(anyLink) < 2)) return text;
    QString out = text;
    for (auto it = links.rbegin(); it != links.rend(); ++it)
        out.replace(it->first, it->second, u"："_s);
    return out;
}

// "iPhone 15 Pro 210台，Mate 60 185台": a clause of a model's name (Latin letters, digits and
// blanks; one number of three digits at most) and a figure after a blank: the last number is the
// figure, the rest the name, as if typed with a colon. ("Q1 120 Q2 150", with no marks between
// the items, and "Week1 PV 12000 UV 3400" stay.)
QString ModelNamesBeforeFigures(const QString& text) {
    static const QRegularExpression clause(
        uR"((?<=^|[，,；;、：:\n])( *\p{Han}{0,4}[A-Za-z][A-Za-z\d]*(?: +(?:[A-Za-z][A-Za-z\d]*|\d{1,3}))*?) +(?=-?\d[\d,]*(?:\.\d+)?[ ]*[^\s\dA-Za-z.，,；;、：:\n]{0,3} *(?:$|[，,；;、。\n])))"_s);
    QList<qsizetype> ends;
    for (auto it = clause.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // (One part with digits at most: "Q1 450 462", "A 10 20 30" are rows of figures.)
        static const QRegularExpression numbered(u"[A-Za-z]*\\d[A-Za-z\\d]*"_s);
        qsizetype parts = 0;
        for (auto part = numbered.globalMatch(m.captured(1)); part.hasNext(); part.next()) ++parts;
        // ("小鹏P7 13.6" with a brand before its code; "Q1 5000" is a period and a figure.)
        const QString name = m.captured(1).trimmed();
        if (parts <= 1 && (name.contains(u' ') || (parts == 1 && prose::IsIdeograph(name[0]))))
            ends.append(m.capturedEnd(1));
    }
    if (ends.size() < 2) return text;
    QString out = text;
    for (auto it = ends.rbegin(); it != ends.rend(); ++it) out.insert(*it, u'：');
    return out;
}

// "1月是368，2月是412，3月295 4月 240，5月是263": two items of a list of clauses typed with a
// blank between them are two clauses, when both are named alike to the items of two or more
// clauses of one figure each.
QString BlankBetweenListedItems(const QString& text) {
    static const QRegularExpression clauseMark(u"[，,]"_s);
    // (The size first: counting by a pattern matches again from every place it matched.)
    if (text.size() > 2000 || text.count(clauseMark) < 2) return text;
    static const QRegularExpression item(
        uR"(^\s*(\d{1,4}[年月日号]|[^\d\s，,；;、。：:]{1,8}?)\s*(?:是|为|有)?\s*-?\d)"_s);
    static const QRegularExpression blank(uR"((?<=\d)[^\s\d，,；;、。：:.]{0,2}( +)(?=\S))"_s);
    QStringList clauses = text.split(clauseMark);
    // (Each clause's item and figures are read once, for both passes.)
    QList<QRegularExpressionMatch> items;
    QList<qsizetype> figures;
    QHash<QString, int> alike;  // clauses of one figure, by the form of their item's name
    for (const QString& clause : clauses) {
        items.append(item.match(clause));
        figures.append(items.back().hasMatch() ? FigureCount(clause) : 0);
        if (items.back().hasMatch() && figures.back() == 1)
            ++alike[FormOf(items.back().captured(1))];
    }
    bool changed = false;
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        QString& clause = clauses[i];
        const QRegularExpressionMatch& own = items[i];
        if (!own.hasMatch() || figures[i] != 2 || alike.value(FormOf(own.captured(1))) < 2)
            continue;
        const QRegularExpressionMatch m = blank.match(clause);
        const QRegularExpressionMatch next =
            m.hasMatch() ? item.match(QStringView(clause).mid(m.capturedEnd(1)))
                         : QRegularExpressionMatch();
        if (!next.hasMatch() || FormOf(next.captured(1)) != FormOf(own.captured(1))) continue;
        clause.replace(m.capturedStart(1), m.capturedLength(1), u"，"_s);
        changed = true;
    }
    return changed ? clauses.join(u'，') : text;
}

// "Model X：2100\nCybertruck：450\nModel Y：3200": lines of a name and its figure, some names
// with blanks inside, are clauses of one line (so that no blank reads as a table's cell).
QString ColonLinesAsClauses(const QString& text) {
    static const QRegularExpression item(
        uR"(^[^：:\d\t\s][^：:\t\n]{0,24}[：:][ \t]*-?\d[\d,.]*%?[^\s\d，,；;。]{0,4}$)"_s);
    const QStringList lines = text.trimmed().split(u'\n');
    if (lines.size() < 2 || lines.size() > 200) return text;
    bool blank = false;
    for (const QString& line : lines) {
        const QString t = line.trimmed();
        if (!item.match(t).hasMatch()) return text;
        blank = blank || t.left(std::max(t.indexOf(u'：'), t.indexOf(u':'))).contains(u' ');
    }
    if (!blank) return text;
    QStringList clauses;
    for (const QString& line : lines) clauses.append(line.trimmed());
    return clauses.join(u'，');
}

// "苹果：320台 香蕉：410台 梨：200台": items typed with a colon each and blanks between
// them are clauses.
QString BlankColonItemsParted(const QString& text) {
    static const QRegularExpression item(
        uR"([：:]([ \t]*-?(?:\d{1,3}(?:,\d{3})+|\d+)(?:\.\d+)?[ \t]*+[^\s\d，,；;。：:、\-]{0,4}+)[ \x{3000}]+(?=[^，,、；;。：:\n]{1,16}[：:]\s*-?\d))"_s);
    QList<qsizetype> blanks;
    for (auto it = item.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (!prose::IsClockColon(text, m.capturedStart())) blanks.append(m.capturedEnd(1));
    }
    if (blanks.isEmpty()) return text;
    QString out = text;
    for (auto it = blanks.rbegin(); it != blanks.rend(); ++it) {
        qsizetype end = *it;
        while (end < out.size() && prose::IsBlank(out[end])) ++end;
        out.replace(*it, end - *it, u"，"_s);
    }
    return out;
}

// "行政 上半年 32000 下半年 28500 销售 上半年 86000 下半年 91000", "我 周一6.5 周二7 老婆
// 周一8 周二7.5": groups, each a name and then the same keys in the same order with a
// figure each, as clauses of their own ("行政 上半年32000，下半年28500；销售 …"); the line
// unchanged when it is no such line.
QString RepeatedKeysAsGroups(const QString& line) {
    static const QRegularExpression blanks(u"[ \\x{3000}]+"_s);
    static const QRegularExpression glued(
        uR"(^(\D\S*?|(?:19|20)\d\d年|\d{1,2}月)(-?\d[\d.]*\S{0,3})$)"_s);
    QStringList tokens;
    // ("周一6.5": a key glued to its figure is said as a key and a figure.)
    for (const QString& t : line.split(blanks, Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = glued.match(t);
        if (PieceOf(t) == Piece::Glued && NamedFigure(t) && m.hasMatch() &&
            PieceOf(m.captured(2)) == Piece::Figure)
            tokens << m.captured(1) << m.captured(2);
        else
            tokens << t;
    }
    const auto word = [&](qsizetype i) {
        return i < tokens.size() && PieceOf(tokens[i]) == Piece::Word;
    };
    const auto figure = [&](qsizetype i) {
        return i < tokens.size() && PieceOf(tokens[i]) == Piece::Figure;
    };
    QStringList groups;
    QStringList keys;
    qsizetype i = 0;
    while (i + 2 < tokens.size() && word(i) && word(i + 1)) {
        QString group = tokens[i] + u' ';
        QStringList own;
        for (++i; word(i) && figure(i + 1); i += 2) {
            own.append(tokens[i]);
            group += (own.size() > 1 ? u"，"_s : QString()) + tokens[i] + tokens[i + 1];
        }
        if (own.size() < 2 || (!keys.isEmpty() && own != keys) || own.contains(tokens[0]))
            return line;
        keys = own;
        groups.append(group);
    }
    // (Words after the groups, "画柱状图", stay as a sentence of their own.)
    for (qsizetype k = i; k < tokens.size(); ++k)
        if (!word(k)) return line;
    if (groups.size() < 2) return line;
    const QString rest = tokens.mid(i).join(u' ');
    return groups.join(u'；') + (rest.isEmpty() ? QString() : u'。' + rest);
}

QString GroupsOfPairsParted(const QString& text) {
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        // ("各部门费用：行政 上半年 32000 …": a heading before a colon stays.)
        const qsizetype colon = std::max(line.lastIndexOf(u'：'), line.lastIndexOf(u':'));
        static const QRegularExpression punctuation(u"[，,、；;。|\\t]"_s);
        const QString body = line.mid(colon + 1).trimmed();
        if (body.contains(punctuation)) continue;
        if (const QString groups = RepeatedKeysAsGroups(body); groups != body)
            line = line.left(colon + 1) + groups;
    }
    return lines.join(u'\n');
}

// "昨天各门店营业额 一店12860 二店9740 … 画柱子", "近一周步数 周一 8000 周二 9000 嗯就这些":
// a line typed with blanks only whose items are alike (each a name glued to its figure, or
// a name and a figure), the words before the first item heading them and those after the
// last figure a remark: the heading before a colon, the items as clauses, the remark left
// out. The line unchanged when it is no such line.
QString ItemsApartFromTheirWords(const QString& line) {
    static const QRegularExpression blanks(u"[ \\x{3000}]+"_s);
    static const QRegularExpression punctuation(u"[，,、；;：:。|\\t]"_s);
    if (line.contains(punctuation)) return line;
    const QStringList tokens = line.trimmed().split(blanks, Qt::SkipEmptyParts);
    // (A name and its figure in one piece: "一店12860", "包子卖了三百二十个".)
    const auto named = [](const QString& token) {
        if (PieceOf(token) != Piece::Word)
            return PieceOf(token) == Piece::Glued && NamedFigure(token);
        const QList<numerals::Figure> said = numerals::FiguresIn(token);
        return !said.isEmpty() && said.back().chinese && said.back().start > 0 &&
               (said.back().end == token.size() ||
                prose::ReadUnit(token, said.back().end).end == token.size());
    };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < tokens.size(); ++i)
        if (PieceOf(tokens[i]) != Piece::Word || named(tokens[i])) {
            if (first < 0) first = i;
            last = i;
        }
    if (first < 0) return line;
    const bool glued = PieceOf(tokens[first]) != Piece::Figure;
    if (glued ? !named(tokens[first]) : first == 0) return line;
    const qsizetype start = glued ? first : first - 1;
    QStringList items;
    for (qsizetype i = start; i <= last; i += glued ? 1 : 2) {
        const bool alike = glued ? named(tokens[i])
                                 : i + 1 <= last && PieceOf(tokens[i]) == Piece::Word &&
                                       PieceOf(tokens[i + 1]) == Piece::Figure;
        if (!alike) return line;
        items.append(glued ? tokens[i] : tokens[i] + u' ' + tokens[i + 1]);
    }
    if (items.size() < 2 || (start == 0 && last + 1 == tokens.size())) return line;
    // ("平板支撑 周一2.5分钟 周二3.5分钟 周三四分钟": a figure in words is no remark, nor
    // "剩下的都归到其他" a rest to compute.)
    for (qsizetype i = last + 1; i < tokens.size(); ++i)
        if (!numerals::FiguresIn(tokens[i]).isEmpty() ||
            !Lexicon::Builtin().FindIn(u"remainder"_s, tokens[i]).isEmpty())
            return line;
    const QString heading = tokens.mid(0, start).join(u' ');
    return (heading.isEmpty() ? QString() : heading + u'：') + items.join(u'，');
}

// "市场部超支1.5万，研发部节余8200", "城东店盈3.2万 城西店亏1.1万": words of gain and of loss
// between items and their figures, both kinds said, are the figures' signs ("研发部-8200"),
// turned round when the heading names the loss's side ("这几个月的结余").
// A difference from another ("小王比小李多了500") keeps its words.
QString SignWordsAsSigns(const QString& text) {
    const Lexicon& lex = Lexicon::Builtin();
    const auto alternatives = [&](const QString& wordClass) {
        QStringList words = lex.Words(wordClass);
        std::sort(words.begin(), words.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return words.join(u'|');
    };
    static const QRegularExpression said(
        u"(?<=[\\p{Han}A-Za-z\\d])[ \\t]*(?:("_s + alternatives(u"sign-plus"_s) + u")|("_s +
        alternatives(u"sign-minus"_s) +
        u"))[ \\t]*(?=[\\d一二两三四五六七八九十])(?!\\d{1,4}(?:年|月|日|号|季|周))"_s);
    static const QRegularExpression against(u"[比较]\\p{Han}*$"_s);
    QList<QRegularExpressionMatch> signs;
    bool plus = false;
    bool minus = false;
    for (auto it = said.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // (The name before it only: a few characters, not the whole text before.)
        const qsizetype from = std::max<qsizetype>(0, m.capturedStart() - 12);
        if (against.match(QStringView(text).mid(from, m.capturedStart() - from)).hasMatch())
            continue;
        plus = plus || m.capturedLength(1) > 0;
        minus = minus || m.capturedLength(2) > 0;
        signs.append(m);
    }
    if (!plus || !minus || signs.size() < 2) return text;
    // ("这几个月的结余 1月结余2300 2月超支800": the side the heading names counts up.)
    const QStringView heading = QStringView(text).left(signs.front().capturedStart());
    const auto names = [&](const QString& wordClass) {
        const QStringList words = lex.Words(wordClass);
        return std::any_of(words.begin(), words.end(),
                           [&](const QString& w) { return w.size() >= 2 && heading.contains(w); });
    };
    const bool minusNamed = names(u"sign-minus"_s) && !names(u"sign-plus"_s);
    QString out = text;
    for (auto it = signs.rbegin(); it != signs.rend(); ++it) {
        const bool below = (it->capturedLength(2) > 0) != minusNamed;
        const qsizetype end = it->capturedEnd();
        // ("B项目亏了三十五万": a figure in words is written in digits; "科创50跌了1.5%" keeps its
        // name's number apart.)
        qsizetype length = 0;
        QString figure;
        if (!text[end].isDigit()) {
            const QList<numerals::Figure> f = numerals::FiguresIn(QStringView(text).mid(end, 16));
            if (f.isEmpty() || f.front().start != 0) continue;
            length = f.front().end;
            figure = prose::DigitsForChineseFigures(text.mid(end, length));
            if (figure.isEmpty() || !figure.front().isDigit()) continue;
        }
        const QString sign = (below ? u"-"_s : QString()) + figure;
        const bool apart = it->capturedStart() > 0 && text[it->capturedStart() - 1].isDigit();
        out.replace(it->capturedStart(), it->capturedLength() + length, apart ? u' ' + sign : sign);
    }
    return out;
}

}  // namespace

QString NamesAndFiguresParted(const QString& input) {
    const QString text = BlankBetweenListedItems(SignWordsAsSigns(ColonLinesAsClauses(input)));
    const QString parted = GroupsOfPairsParted(
        BlankColonItemsParted(NumberedNamesBeforeFigures(ModelNamesBeforeFigures(text))));
    return parted.trimmed().contains(u'\n') ? parted : ItemsApartFromTheirWords(parted);
}

// "上半年收支 1月 收入8500 支出6200 2月 …": a first piece of words unlike any other, before
// a word that later pieces are alike in form to, is the heading; it goes on a line of its
// own. The length of the heading, or 0. (Not a heading that counts: "三台ATM…".)
qsizetype HeadingApart(const QString& line) {
    static const QRegularExpression blanks(u"[ \\x{3000}]+"_s);
    static const QRegularExpression punctuation(u"[，,、；;：:。|\\t]"_s);
    static const QRegularExpression counted(u"[\\d一二两三四五六七八九十几]"_s);
    const QStringList tokens = line.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (tokens.size() < 4 || line.contains(punctuation) || tokens[0].contains(counted) ||
        IsPeriodText(tokens[0]) || PieceOf(tokens[1]) != Piece::Word)
        return 0;
    const QString head = FormOf(tokens[0]);
    const QString item = FormOf(tokens[1]);
    qsizetype alike = 0;
    for (qsizetype i = 1; i < tokens.size(); ++i) {
        const QString form = FormOf(tokens[i]);
        if (form == head) return 0;
        if (i > 1 && form == item) ++alike;
    }
    return alike >= 1 ? line.indexOf(tokens[0]) + tokens[0].size() : 0;
}

QString BlankPairsAsLines(const QString& input) {
    const bool oneLine = input.trimmed().count(u'\n') == 0;
    QString text = input;
    if (const qsizetype head = oneLine ? HeadingApart(text) : 0; head > 0)
        text = text.left(head) + u'\n' + text.mid(head).trimmed();
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        const QList<QStringList> groups = BlankGroups(line.trimmed());
        if (groups.isEmpty() || (groups.size() >= 2 && !oneLine)) continue;
        QStringList parts;
        for (const QStringList& g : groups) parts.append(GroupText(g));
        line = parts.join(u'\n');
    }
    return lines.join(u'\n');
}

// "预算和实际（万元）：项目 预算 实际；绿化 12 10.5；保洁 30 31.2": rows parted by
// semicolons under a header row, cells by blanks, are a table of tabs.
QString SemicolonRowsAsLines(const QString& text) {
    static const QRegularExpression rowMark(u"\\s*[；;]\\s*"_s);
    static const QRegularExpression blanks(u"\\s+"_s);
    static const QRegularExpression figure(uR"(^-?\d[\d,]*(?:\.\d+)?%?$)"_s);
    static const QRegularExpression digit(u"\\d"_s);
    if (text.trimmed().contains(u'\n')) return text;
    const qsizetype colon = std::max(text.lastIndexOf(u'：'), text.lastIndexOf(u':'));
    // ("…；退团 8 12 9 15。折线图": the sentence after the table is none of it.)
    const qsizetype stop = text.indexOf(u'。', colon + 1);
    const QString after = stop < 0 ? QString() : text.mid(stop);
    QStringList rows = text.mid(colon + 1, stop < 0 ? -1 : stop - colon - 1)
                           .trimmed()
                           .split(rowMark, Qt::SkipEmptyParts);
    if (rows.size() < 3) return text;
    qsizetype width = -1;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QStringList cells = rows[i].split(blanks);
        if (width >= 0 && cells.size() != width) return text;
        width = cells.size();
        if (width < 2 || cells.front().contains(digit)) return text;
        for (qsizetype c = 1; c < width; ++c)
            // ("月份 1月 2月 3月": periods may head the columns.)
            if (i == 0 ? cells[c].contains(digit) && !prose::IsTimeOnly(cells[c])
                       : !cells[c].contains(figure))
                return text;
        rows[i] = cells.join(u'\t');
    }
    return text.left(colon + 1) + u'\n' + rows.join(u'\n') +
           (after.isEmpty() ? QString() : u'\n' + after);
}

}  // namespace shb::host::engine
