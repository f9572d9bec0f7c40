#include "Tokens.h"

#include <QRegularExpression>

#include "Lexicon.h"
#include "ProseParts.h"

namespace shb::host::engine {

using namespace prose;

namespace {

Token Tok(Token::Kind kind, const QString& text) {
    Token t;
    t.kind = kind;
    t.text = text;
    return t;
}

// "成都对应", "其中": words that lead to or follow a name are not part of it.
QString Named(QString w) {
    const Lexicon& lex = Lexicon::Builtin();
    if (lex.Is(u"lead-in"_s, w)) return {};
    // "绘本分别借了": what follows 分别 is the verb of the list.
    for (const QString& r : lex.Words(u"respectively"_s))
        if (const qsizetype at = w.indexOf(r); at >= 1) w = StripConnectors(w.left(at));
    w = WithoutLeadVerb(w);
    // "会员当中38人…": where the figures are found is no part of the name.
    for (const QString& place : {u"当中"_s, u"之中"_s})
        if (w.size() >= place.size() + 2 && w.endsWith(place)) return w.chopped(place.size());
    // "营收从2020年的3.5亿…": where a from–to begins.
    if (w.endsWith(u'从') && w.size() > 1) w = StripConnectors(w.chopped(1));
    for (const QString& tail : lex.Words(u"name-tail"_s))
        if (w.endsWith(tail) && w.size() > tail.size())
            return StripConnectors(w.chopped(tail.size()));
    return w;
}

// "103 年级 98": digits, a blank, then a word that only starts like a time.
bool BlankBeforeWord(const QString& s, qsizetype i, qsizetype n) {
    const QStringView t = QStringView(s).mid(i, n);
    if (!t.contains(u' ') || i + n >= s.size() || !IsIdeograph(s[i + n])) return false;
    const int v = t.left(t.indexOf(u' ')).toInt();
    return v < 1900 || v > 2100;
}

constexpr QStringView kClauseMarks = u"，,；;。！!？?\n";

// "周末班", "夜间组": a time word that names a group is a word.
bool NamesGroup(const QString& s, qsizetype i, qsizetype n) {
    // ("第4期团的好评率": an ordinal stays the period it counts.)
    return !IsDigit(s[i]) && s[i] != u'第' && i + n < s.size() && In(s[i + n], u"班组队团");
}

// "工作日1200周末2600": no week, month or day has such a number.
bool Plausible(const QString& time) {
    qsizetype d = 0;
    while (d < time.size() && IsDigit(time[d])) ++d;
    if (d == 0 || d == time.size()) return true;
    const int v = time.left(d).toInt();
    const QChar unit = time[d];
    if (d == 4 && In(unit, u"-/.")) return v >= 1900 && v <= 2100;  // "2023/1/5", not "1500/1620"
    if (unit == u'月') return v >= 1 && v <= 12;
    if (In(unit, u"日号")) return v >= 1 && v <= 31;
    if (unit == u'周') return v >= 1 && v <= 53;
    if (unit == u'季') return v >= 1 && v <= 4;
    if (In(unit, u"时点")) return v <= 24;
    return true;
}

// "一号柜一周是 130、125…": how long, not which week.
bool SpanOfTime(const QString& s, qsizetype i, qsizetype n) {
    static const QStringList spans = Words(u"一周 一天 一年 一个月 一星期 一礼拜"_s);
    return i > 0 && IsIdeograph(s[i - 1]) && i + n < s.size() && In(s[i + n], u"是的内共里下都") &&
           spans.contains(s.mid(i, n));
}

struct Scanner {
    const QString& s;
    QList<Token> out;
    QString word;

    void EndWord() {
        const QString raw = word.trimmed();
        word.clear();
        if (raw.isEmpty()) return;
        // "销量分别为酸菜鱼126份、毛血旺98份": the name after 分别为 is the first item's.
        // ("依次是早班、中班、夜班": the names that follow are listed, the word leads them.)
        static const QRegularExpression respectively(u"(?:分别|依次)(?:为|是)?"_s);
        if (const QRegularExpressionMatch m = respectively.match(raw);
            m.hasMatch() && !raw.endsWith(u'了')) {
            const QString after = raw.mid(m.capturedEnd());
            if (m.capturedStart() > 0 && !after.isEmpty() && !OnlyConnectors(after)) {
                word = raw.left(m.capturedEnd());
                EndWord();
                word = after;
                EndWord();
                return;
            }
            if (m.capturedStart() == 0 && after.size() >= 2) {
                word = after;
                EndWord();
                return;
            }
        }
        // "8.5%和6.2%", "2022年和2023年": a joiner between figures or names lists them.
        // ("2比1": a score's two sides too.)
        static const QStringList joiners = Words(u"和 与 及 以及 或 跟 比"_s);
        if (joiners.contains(raw) && !out.isEmpty()) {
            const bool blank = out.back().kind == Token::Blank && out.size() >= 2;
            const Token& before = blank ? out[out.size() - 2] : out.back();
            if (before.kind == Token::Figure || before.kind == Token::Key) {
                if (blank) out.removeLast();  // "12.0 和 3.5"
                out.append(Tok(Token::List, raw));
                return;
            }
        }
        // "小周 目标80 完成92": a verb standing between blanks names a column.
        const bool standsAlone =
            raw.size() >= 2 && !out.isEmpty() && out.back().kind == Token::Blank;
        const bool connectorsOnly = raw.size() <= 8 && !standsAlone && OnlyConnectors(raw);
        Token t = Tok(Token::Word, connectorsOnly ? QString() : Named(StripConnectors(raw)));
        if (t.text.isEmpty() && standsAlone) t.text = raw;
        t.raw = raw;
        // "第一次月考", "第二场比赛": an event counted in order is one name.
        static const QRegularExpression event(u"^第[\\d一二三四五六七八九十]+[次场]$"_s);
        if (!t.text.isEmpty() && !out.isEmpty() && out.back().kind == Token::Key &&
            out.back().parts == 1 && out.back().text.contains(event) && IsIdeograph(raw[0]) &&
            !In(raw[0], u"的到至和与")) {
            t.text.prepend(out.back().text);
            t.raw.prepend(out.back().text);
            out.removeLast();
        }
        if (t.text.isEmpty() && !out.isEmpty() && out.back().kind == Token::Word) {
            out.back().raw += raw;  // a connector stays in the words as written
            return;
        }
        out.append(t);
    }
    void Push(Token::Kind kind, const QString& text = {}) {
        EndWord();
        // One blank stands for any run of them, and none sits beside another separator.
        if (kind == Token::Blank &&
            (out.isEmpty() || out.back().kind == Token::Blank || out.back().kind >= Token::List))
            return;
        if (kind >= Token::List && !out.isEmpty() && out.back().kind == Token::Blank)
            out.removeLast();
        out.append(Tok(kind, text));
    }
    // "3月" "11日" glued are one name, "2023年一季度" too (its parts counted).
    void PushKey(const QString& name) {
        EndWord();
        // ("1班第1周": a numbered group is one name, its period another.)
        static const QRegularExpression group(u"\\d(?:班|组|队|路|号线|车间|号\\p{Han}{1,2})$"_s);
        // ("一月二月三月", "周一周二": periods of one kind in a row are listed.)
        static const QRegularExpression weekday(u"^(?:周|星期|礼拜)[一二三四五六日天]$"_s);
        static const QRegularExpression counted(
            u"^[\\d一二三四五六七八九十]+(月|季度|周|日|号|年)$"_s);
        const QString& tail = out.isEmpty() ? name : out.back().tail;
        const QRegularExpressionMatch a = counted.match(tail);
        const QRegularExpressionMatch b = counted.match(name);
        const bool alike = !out.isEmpty() && out.back().kind == Token::Key &&
                           ((a.hasMatch() && b.hasMatch() && a.captured(1) == b.captured(1)) ||
                            (tail.contains(weekday) && name.contains(weekday)));
        if (alike) Push(Token::List, u"、"_s);
        if (!alike && !out.isEmpty() && out.back().kind == Token::Key &&
            !out.back().text.contains(group)) {
            out.back().text += name;
            out.back().tail = name;
            ++out.back().parts;
            return;
        }
        Token t = Tok(Token::Key, name);
        t.tail = name;
        out.append(t);
    }
    // "45/52", "线上/线下", "420 / 460": a slash between figures or names lists them;
    // "元/吨", "km/h" stay units.
    bool Listed(qsizetype i) const {
        // Inside brackets it is a unit: "（万元/平）".
        for (qsizetype k = i - 1; k >= 0 && !In(s[k], kClauseMarks); --k) {
            if (In(s[k], u"）)")) break;
            if (In(s[k], u"（(")) return false;
        }
        qsizetype a = i - 1;
        while (a >= 0 && IsBlank(s[a])) --a;
        qsizetype b = i + 1;
        while (b < s.size() && IsBlank(s[b])) ++b;
        const auto side = [&](qsizetype k) {
            return k >= 0 && k < s.size() && (IsDigit(s[k]) || IsIdeograph(s[k]));
        };
        // "92%/96%": a per cent sign closes the figure before.
        return (side(a) || (a >= 1 && In(s[a], u"%℃") && IsDigit(s[a - 1]))) && side(b);
    }
    bool Separator(qsizetype i) {
        const QChar c = s[i];
        if (In(c, kClauseMarks))
            Push(Token::Clause, c);
        else if (In(c, u":：") && !IsClockColon(s, i))
            Push(Token::Colon);
        else if (c == u'、' || (c == u'/' && Listed(i)))
            Push(Token::List, c);
        else if (IsBlank(c) && i > 0 && IsLatin(s[i - 1]) && i + 1 < s.size() &&
                 IsLatin(s[i + 1]) && !word.isEmpty())
            word += c;  // "Model A": one name
        else if (IsBlank(c) || c == u'|')
            Push(Token::Blank);
        else
            return false;
        return true;
    }
    // "A仓3200B仓2800": a letter that starts a name like the one before the figure.
    bool LetteredNameAt(qsizetype end) const {
        const QString before = word.trimmed();
        return end + 1 < s.size() && IsLatin(s[end]) && IsIdeograph(s[end + 1]) &&
               before.size() >= 2 && before.back() == s[end + 1] &&
               IsLatin(before[before.size() - 2]);
    }
    // "20-29岁", "60岁以上", "90分及以上": a band of figures that names an item.
    qsizetype BandEnd(qsizetype end) const {
        if (end + 1 < s.size() && In(s[end], u"-~～到至") && DigitAt(s, end + 1))
            if (const std::optional<Number> upper = ReadNumberAt(s, end + 1)) end = upper->end;
        end = std::max(end, ReadUnit(s, end).end);
        if (WordThenBound(s, end)) ++end;                                     // "30级以上"
        if (end < s.size() && s[end] == u'半' && s[end - 1] == u'岁') ++end;  // "5岁半"
        end += MatchAny(s, end, kBandBounds);
        end += MatchAny(s, end, kTierWords);
        if (const qsizetype n = MatchAny(s, end, kLabelSuffixes); n && !WeekdayAt(s, end)) end += n;
        if (LetteredNameAt(end)) return end;
        while (end < s.size() && IsLatin(s[end])) ++end;
        return end;
    }
    // Where the next number of the clause starts, for every position; filled once, so
    // that a long text without clause marks stays linear.
    QList<qsizetype> nextNumber;
    bool NumberFollows(qsizetype from) const { return from < s.size() && nextNumber[from] >= 0; }
    void FindNumbers() {
        nextNumber.resize(s.size());
        qsizetype next = -1;
        for (qsizetype i = s.size() - 1; i >= 0; --i) {
            if (In(s[i], kClauseMarks))
                next = -1;
            else if (NumberStartsAt(s, i))
                next = i;
            nextNumber[i] = next;
        }
    }
    // A number's neighbourhood within its clause, enough for what names it.
    bool IsLabel(const Number& n) const {
        // "日活85 月活320": a word after a blank that only starts like a suffix ("月活")
        // names the next figure; "2019 年为" stays a year.
        qsizetype a = n.end;
        while (a < s.size() && IsBlank(s[a])) ++a;
        if (const qsizetype m = a > n.end ? MatchAny(s, a, kLabelSuffixes) : 0;
            m && a + m < s.size() && IsIdeograph(s[a + m]) && (n.value < 1900 || n.value > 2100) &&
            (!In(s[a + m], u"的是为有和与及或到至前后初末底中") || s[a] == u'期'))  // "82 期末90"
            return false;
        constexpr qsizetype kReach = 40;
        qsizetype from = std::max<qsizetype>(0, n.start - kReach);
        for (qsizetype k = n.start - 1; k >= from; --k)
            if (In(s[k], kClauseMarks)) {
                from = k + 1;
                break;
            }
        qsizetype to = std::min(s.size(), n.end + kReach);
        for (qsizetype k = n.end; k < to; ++k)
            if (In(s[k], kClauseMarks)) {
                to = k;
                break;
            }
        Number local = n;
        local.start -= from;
        local.end -= from;
        return IsLabelNumber(s.mid(from, to - from), local, NumberFollows(n.end));
    }
    qsizetype Figure(qsizetype i) {
        const std::optional<Number> n = ReadNumberAt(s, i);
        if (!n) return 0;
        // "PM10这周", "B2学员", "V2.1：": a number glued to the letters before it, then a
        // word, is part of the name.
        if (GluedToName(s, *n)) {
            word += s.mid(i, n->end - i);
            return n->end - i;
        }
        // "-18.2 周二": a name after a blank is the next item, not this figure's suffix.
        qsizetype after = n->end;
        while (after < s.size() && IsBlank(s[after])) ++after;
        const bool nextName = after > n->end && after < s.size() && TimeTokenAt(s, after) > 0;
        // "45/52": figures listed by a slash, not a date.
        const bool slashed = (n->end < s.size() && s[n->end] == u'/' && Listed(n->end)) ||
                             (i > 0 && s[i - 1] == u'/' && Listed(i - 1));
        // ("车龄4.5年": a fraction of years is a length of time, no period.)
        const bool span = n->fractional && n->end < s.size() && In(s[n->end], u"年月日周号");
        const bool label = !nextName && !slashed && !span && !LetteredNameAt(n->end) && IsLabel(*n);
        const qsizetype end = BandEnd(n->end);
        const QString name = WithoutBlanks(s.mid(i, end - i));
        const bool plausible = Plausible(name);
        // "92号汽油", "0号柴油": a number no day has, in a name.
        if (label && !plausible && TimeTokenAt(s, n->end) == 0 && end < s.size() &&
            IsIdeograph(s[end])) {
            word += s.mid(i, end - i);
            return end - i;
        }
        if (label && plausible) {
            // "iPhone 15", "小米14": a model number belongs to its word.
            const bool year = !n->fractional && n->value >= 1900 && n->value <= 2100;
            if (!year && !word.trimmed().isEmpty() && IsLatin(s[end - 1]) == false &&
                (IsLatin(word.trimmed().back()) || !IsBlank(s[i - 1])) && end == n->end) {
                word += name;
                return end - i;
            }
            PushKey(name);
            // "官网 1980 小程序": a bare number may yet be a value, not a year.
            if (end == n->end && out.back().parts == 1) {
                out.back().maybeFigure = true;
                out.back().value = n->value;
            }
            return end - i;
        }
        // "12345热线…", "58同城 320": a number that opens the text glued to a word that is
        // no unit names it.
        if (!n->fractional && i == 0 && n->end - i >= 2 && n->end < s.size() &&
            IsIdeograph(s[n->end]) && ReadUnit(s, n->end).end == n->end &&
            TimeTokenAt(s, n->end) == 0 && MatchAny(s, n->end, kLabelSuffixes) == 0) {
            word += s.mid(i, n->end - i);
            return n->end - i;
        }
        // "¥3.2/斤", "$5": the currency is the unit.
        QString currency;
        if (i > 0 && In(s[i - 1], u"¥$")) {
            currency = s[i - 1] == u'$' ? u"美元"_s : u"元"_s;
            word.chop(1);
        }
        Unit u = ReadUnit(s, n->end, currency);
        if (span && u.end == n->end) u = Unit{{}, s.mid(n->end, 1), n->end + 1};
        // "收 120 支 95": a word after a blank that names the next figure is no unit ("3 kg
        // 5 kg" keeps its units).
        if (u.end > n->end && IsBlank(s[n->end]) && u.multiplier.isEmpty()) {
            qsizetype next = u.end;
            while (next < s.size() && IsBlank(s[next])) ++next;
            if (next > u.end && DigitAt(s, next))
                if (const std::optional<Number> m = ReadNumberAt(s, next);
                    m && ReadUnit(s, m->end).base != u.base)
                    u = Unit{{}, {}, n->end};
        }
        EndWord();
        Token t = Tok(Token::Figure, s.mid(i, u.end - i));
        t.value = n->value;
        t.multiplier = u.multiplier;
        t.unit = u.base;
        t.bareUnit = u.base.isEmpty() && u.multiplier.isEmpty();
        out.append(t);
        return u.end - i;
    }
};

}  // namespace

QString WithoutLeadVerb(QString name) {
    const QString lead = Lexicon::Builtin().FindIn(u"lead-verb"_s, name);
    if (!lead.isEmpty() && name.startsWith(lead) && name.size() - lead.size() >= 2 &&
        !(lead == u"在" && In(name[1], u"线读职建售校岗编任册库营院园途学研管运用保租")) &&
        !(lead == u"放" && In(name[1], u"置假映大射心学松缓弃")))  // "在读博士生", "放置类"
        name.remove(0, lead.size());
    return name;
}

qsizetype NonBlank(const QList<Token>& tokens, qsizetype i, int step) {
    for (i += step; i >= 0 && i < tokens.size() && tokens[i].kind == Token::Blank; i += step) {
    }
    return i;
}

namespace {

// "1250、1480、2100、1320": a bare year-like number listed among figures is one.
void YearsAmongFigures(QList<Token>& out) {
    const auto figureAt = [&](qsizetype i) {
        return i >= 0 && i < out.size() && out[i].kind == Token::Figure;
    };
    const auto listAt = [&](qsizetype i) {
        return i >= 0 && i < out.size() && out[i].kind == Token::List;
    };
    // "40-49岁 1920 50-59岁": one between two names, after a name and its figure, too.
    const auto alternating = [&](qsizetype i) {
        const qsizetype prev = NonBlank(out, i, -1);
        const qsizetype next = NonBlank(out, i, 1);
        return prev >= 0 && next < out.size() && out[prev].kind == Token::Key &&
               !out[prev].maybeFigure && out[next].kind == Token::Key &&
               figureAt(NonBlank(out, prev, -1));
    };
    // ("2021 24辆、2022 28辆": not one that names the figure with its unit after it.)
    const auto namesNext = [&](qsizetype i) {
        const qsizetype next = NonBlank(out, i, 1);
        return next > i + 1 && figureAt(next) && !out[next].bareUnit;
    };
    // ("3050 3900 2100 1980": and one among figures parted by blanks.)
    const auto blankAt = [&](qsizetype i) {
        return i >= 0 && i < out.size() && out[i].kind == Token::Blank;
    };
    const auto amongBlanks = [&](qsizetype i) {
        return blankAt(i - 1) && figureAt(i - 2) && blankAt(i + 1) && figureAt(i + 2) &&
               out[i - 2].bareUnit && out[i + 2].bareUnit;
    };
    const auto convert = [&](qsizetype i) {
        if (out[i].kind == Token::Key && out[i].maybeFigure && !namesNext(i) &&
            ((listAt(i - 1) && figureAt(i - 2)) || (listAt(i + 1) && figureAt(i + 2)) ||
             alternating(i) || amongBlanks(i))) {
            out[i].kind = Token::Figure;
            out[i].bareUnit = true;
        }
    };
    // ("2100、2050、1980、2010、2240": one made a figure makes its neighbour one, both ways:
    // a pass each way, so that a long text stays linear.)
    for (qsizetype i = 0; i < out.size(); ++i) convert(i);
    for (qsizetype i = out.size() - 1; i >= 0; --i) convert(i);
}

}  // namespace

QList<Token> Tokenize(const QString& text) {
    const QString s = SignsAsNames(DigitsForChineseFigures(TenthsAsPercent(Normalize(text))));
    Scanner sc{s, {}, {}, {}};
    sc.FindNumbers();
    for (qsizetype i = 0; i < s.size();) {
        if (sc.Separator(i)) {
            ++i;
            continue;
        }
        const bool inLatin = i > 0 && (IsLatin(s[i - 1]) || IsDigit(s[i - 1]));
        if (!inLatin || !IsDigit(s[i]))
            if (const qsizetype n = TimeTokenAt(s, i);
                n && !BlankBeforeWord(s, i, n) && Plausible(s.mid(i, n)) && !NamesGroup(s, i, n) &&
                !SpanOfTime(s, i, n)) {
                sc.PushKey(WithoutBlanks(s.mid(i, n)));
                i += n;
                continue;
            }
        if (NumberStartsAt(s, i))
            if (const qsizetype n = sc.Figure(i)) {
                i += n;
                continue;
            }
        sc.word += s[i++];
    }
    sc.EndWord();
    // "北区: 36, 41, 39": a comma between bare figures lists them.
    QList<Token>& out = sc.out;
    for (qsizetype i = 1; i + 1 < out.size(); ++i)
        if (out[i].kind == Token::Clause && In(out[i].text.front(), u",，") &&
            out[i - 1].kind == Token::Figure && out[i + 1].kind == Token::Figure)
            out[i].kind = Token::List;
    // "数学 320/210、英语 280/260": a list mark after a pair parts the items.
    for (qsizetype i = 2; i + 1 < out.size(); ++i)
        if (out[i].kind == Token::List && out[i].text == u"、" &&
            out[i - 1].kind == Token::Figure && out[i - 2].kind == Token::List &&
            out[i - 2].text == u"/" && out[i + 1].kind == Token::Word)
            out[i].kind = Token::Clause;
    YearsAmongFigures(out);
    // "1号主变 改造前 38.6", "2号码头：": a numbered thing is one name.
    static const QRegularExpression numbered(u"^\\d+号$"_s);
    for (qsizetype i = 0; i + 1 < out.size(); ++i)
        if (out[i].kind == Token::Key && out[i].parts == 1 && out[i].text.contains(numbered) &&
            out[i + 1].kind == Token::Word && out[i + 1].raw == out[i + 1].text &&
            out[i + 1].text.size() <= 3 &&
            (i + 2 == out.size() || out[i + 2].kind >= Token::Blank ||
             (out[i + 2].kind == Token::Key && out[i + 1].text.size() == 1))) {
            out[i].text += out[i + 1].text;
            out[i].tail = out[i].text;
            out.removeAt(i + 1);
        }
    // "1月报名32人、退费4人": a verb said before its figure names it, as the word after
    // the next figure does.
    for (qsizetype i = 0; i + 2 < out.size(); ++i) {
        const qsizetype next = out[i + 2].kind == Token::List ? i + 3 : i + 2;
        if (out[i].kind == Token::Word && out[i].text.isEmpty() &&
            kDoneVerbs.contains(out[i].raw) && (i == 0 || out[i - 1].kind != Token::Word) &&
            out[i + 1].kind == Token::Figure && next < out.size() &&
            out[next].kind == Token::Word && !out[next].text.isEmpty())
            out[i].text = out[i].raw;
    }
    return out;
}

}  // namespace shb::host::engine
