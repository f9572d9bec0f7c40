#include "Lexicon.h"
#include "ProseParts.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>

namespace shb::host::prose {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool IsLatin(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

bool IsIdeograph(QChar c) {
    return c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF;
}

bool DigitAt(const QString& s, qsizetype i) {
    return i >= 0 && i < s.size() && IsDigit(s[i]);
}

namespace {

// "抖音2.4w 快手9.8k", "一号站2.4w度，二号站9.8k度": figures typed online in both shorthands
// are plain numbers (the letters are no unit the writer chose): "2.4w" as "24000".
QString ShorthandsAsDigits(const QString& s) {
    const auto typed = [&](double factor) {
        for (qsizetype p = 1; p < s.size(); ++p)
            if (In(s[p], u"kKwW") && numerals::ScaleLetterAt(s, p) == factor) return true;
        return false;
    };
    if (!typed(1e3) || !typed(1e4)) return s;
    QString out = s;
    for (qsizetype p = out.size() - 1; p >= 1; --p) {
        if (!In(out[p], u"wW") || numerals::ScaleLetterAt(out, p) != 1e4) continue;
        qsizetype start = p;
        while (start > 0 && (IsDigit(out[start - 1]) || out[start - 1] == u'.')) --start;
        const double value = out.mid(start, p - start).toDouble() * 1e4;
        out.replace(start, p + 1 - start, QString::number(value, 'g', 15));
        p = start;
    }
    return out;
}

}  // namespace

// Full-width digits and signs as ASCII, one kind of line break, plain spaces.
QString Normalize(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        QChar c = text[i];
        if (u == u'\r') {
            if (i + 1 < text.size() && text[i + 1] == u'\n') continue;
            c = u'\n';
        } else if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
                   (u >= 0xFF41 && u <= 0xFF5A)) {
            c = QChar(char16_t(u - 0xFEE0));
        } else if (u == 0xFF05) {
            c = u'%';
        } else if (u == 0xFF0E) {
            c = u'.';
        } else if (u == 0xFF0D || u == 0x2212) {
            c = u'-';
        } else if (u == 0xFF0B) {
            c = u'+';
        } else if (u == 0x3000 || u == 0xA0) {
            c = u' ';
        } else if (u == 0xFF0F) {
            c = u'/';
        } else if (u == 0xFF5C) {
            c = u'|';
        } else if (u == 0xFF1D) {
            c = u'=';
        } else if (u == 0xFFE5) {
            c = u'¥';
        }
        out += c;
    }
    return ShorthandsAsDigits(out);
}

// "8:00", "14：30": the colon of a clock time, no separator.
bool IsClockColon(const QString& s, qsizetype i) {
    if (i <= 0 || i + 2 >= s.size() || !In(s[i], u":：") || !IsDigit(s[i - 1]) ||
        !IsDigit(s[i + 1]) || !IsDigit(s[i + 2]) || (i + 3 < s.size() && IsDigit(s[i + 3])))
        return false;
    qsizetype h = i;
    while (h > 0 && IsDigit(s[h - 1])) --h;
    if (i - h > 2 || s.mid(h, i - h).toInt() > 24 || s[i + 1] >= u'6') return false;
    // ("机房1：24个": a count after the colon, the number before it is a name's.)
    const Unit unit = ReadUnit(s, i + 3);
    return unit.end == i + 3 || unit.base.isEmpty() || In(unit.base.front(), u"点分时秒");
}

// The first or last colon that is not inside a clock time, or -1.
qsizetype ColonIn(const QString& s, bool last) {
    for (qsizetype k = 0; k < s.size(); ++k) {
        const qsizetype i = last ? s.size() - 1 - k : k;
        if (In(s[i], u":：") && !IsClockColon(s, i)) return i;
    }
    return -1;
}

// "占三成", "三成反对" are 30%; "成绩", "成本", "一成不变" are words.
QString TenthsAsPercent(const QString& s) {
    QString out = s;
    for (qsizetype i = out.size() - 1; i >= 1; --i) {
        if (out[i] != u'成') continue;
        const numerals::Tenths t = numerals::TenthsAt(out, i - 1);
        // ("周一七成": a weekday's numeral before the share is no part of it.)
        if (t.percent == 0 ||
            (i >= 2 &&
             (In(out[i - 2], u"〇零一二两三四五六七八九十百千万") || IsDigit(out[i - 2])) &&
             !numerals::WeekdayDigitAt(out, i - 2)) ||
            (i + 1 < out.size() &&
             In(out[i + 1], u"绩本交员立功长果为熟品就型年人都市分语效像形败不新")))
            continue;
        out.replace(i - 1, t.length, QString::number(t.percent) + u'%');
    }
    // "电话占一半": half of the whole.
    static const QRegularExpression half(u"(?<=占|占了)一半(?![多左])"_s);
    out.replace(half, u"50%"_s);
    return out;
}

// The longest of words that starts at pos; 0 when none does.
// Both compare the first (last) character before the word: they run for every label.
qsizetype MatchAny(const QString& s, qsizetype pos, const QStringList& words) {
    if (pos < 0 || pos >= s.size()) return 0;
    const QChar first = s[pos];
    const QStringView rest = QStringView(s).mid(pos);
    qsizetype best = 0;
    for (const QString& w : words)
        if (w.size() > best && !w.isEmpty() && w.front() == first && rest.startsWith(w))
            best = w.size();
    return best;
}

qsizetype MatchSuffixAny(const QString& s, const QStringList& words) {
    if (s.isEmpty()) return 0;
    const QChar last = s.back();
    qsizetype best = 0;
    for (const QString& w : words)
        if (w.size() > best && w.size() < s.size() && w.back() == last && s.endsWith(w))
            best = w.size();
    return best;
}

// ---------------------------------------------------------------- word lists

double MultiplierFactor(const QString& m) {
    static const QHash<QString, double> factors{
        {u"万亿"_s, 1e12}, {u"千万"_s, 1e7}, {u"百万"_s, 1e6}, {u"亿"_s, 1e8},
        {u"万"_s, 1e4},    {u"千"_s, 1e3},   {u"百"_s, 1e2}};
    return factors.value(m, 1.0);
}

// "①", "⑵", "❶": list markers.
bool IsCircledNumber(QChar c) {
    return (c.unicode() >= 0x2460 && c.unicode() <= 0x24FF) ||
           (c.unicode() >= 0x2776 && c.unicode() <= 0x2793);
}

QString StripEdges(QString s) {
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && (In(s[a], kEdgePunctuation) || IsCircledNumber(s[a]))) ++a;
    while (b > a && In(s[b - 1], kEdgePunctuation)) --b;
    s = s.mid(a, b - a);
    // An opening bracket left at the end, or a closing one at the start, belongs elsewhere.
    while (!s.isEmpty() && In(s.back(), u"(（[")) s.chop(1);
    while (!s.isEmpty() && In(s.front(), u")）]")) s.remove(0, 1);
    return s;
}

bool IsRate(const QString& unit) {
    return unit == u"%" || unit.endsWith(u"百分点") || unit == u"倍";
}

// Nothing but connectors: "同比增长", "增加了".
namespace {

// A word list by its words' first and last characters, for lists looked up at every
// position of a text or at the end of every name.
class WordIndex {
  public:
    explicit WordIndex(const QStringList& words) {
        for (const QString& w : words)
            if (!w.isEmpty()) {
                byFirst_[w.front().unicode()].append(w);
                byLast_[w.back().unicode()].append(w);
            }
    }
    // The longest word that starts at pos, or 0.
    qsizetype Match(const QString& s, qsizetype pos) const {
        if (pos < 0 || pos >= s.size()) return 0;
        const auto it = byFirst_.constFind(s[pos].unicode());
        return it == byFirst_.cend() ? 0 : MatchAny(s, pos, *it);
    }
    // The longest word s ends with, shorter than s unless whole, or 0.
    qsizetype Suffix(const QString& s, bool whole) const {
        if (s.isEmpty()) return 0;
        const auto it = byLast_.constFind(s.back().unicode());
        if (it == byLast_.cend()) return 0;
        qsizetype best = 0;
        for (const QString& w : *it)
            if (w.size() > best && (whole ? w.size() <= s.size() : w.size() < s.size()) &&
                s.endsWith(w))
                best = w.size();
        return best;
    }

  private:
    QHash<char16_t, QStringList> byFirst_;
    QHash<char16_t, QStringList> byLast_;
};

qsizetype ConnectorSuffix(const QString& s, bool whole) {
    static const WordIndex connectors(kConnectors);
    return connectors.Suffix(s, whole);
}

}  // namespace

bool OnlyConnectors(QString s) {
    for (;;) {
        s = StripEdges(s);
        if (s.isEmpty()) return true;
        const qsizetype n = ConnectorSuffix(s, true);
        if (!n) return false;
        s.chop(n);
    }
}

// Where a metric word ends with nothing but connectors after it ("市场占比为"), or -1.
qsizetype MetricEnd(const QString& s) {
    for (qsizetype e = s.size(); e >= 2 && e >= s.size() - 4; --e)
        if (MatchSuffixAny(u" "_s + s.left(e), kMetricWords) && OnlyConnectors(s.mid(e))) return e;
    return -1;
}

// Characters since the last punctuation mark, or blank not after a digit ("2019 年为").
qsizetype LastWordSize(const QString& s) {
    qsizetype i = s.size();
    while (i > 0 && (!In(s[i - 1], kEdgePunctuation) || (IsBlank(s[i - 1]) && DigitAt(s, i - 2))))
        --i;
    return s.size() - i;
}

// Strips connectors at the end and fillers at the start, again and again.
// "机关分会", "运动会", "线上预约", "现在": a connector character that ends the word before
// it.
bool EndsItsWord(const QString& s) {
    static const std::pair<QChar, QStringView> words[] = {
        {u'会', u"分工协商生员事展年晚动览议"},
        {u'约', u"预节合签公相契制"},
        {u'在', u"现正存实所自"},
        {u'到', u"应实迟报签"},
    };
    if (s.size() < 2) return false;
    for (const auto& [end, before] : words)
        if (s.back() == end && In(s[s.size() - 2], before)) return true;
    return false;
}

// Words that say a figure is about, above or below what it says.
const QStringList kApproximations = Words(
    u"大约 大概 约为 超过 超出 不足 不到 接近 将近 高达 已达 仅为 仅有 只有 达到 突破 差不多"_s);

namespace {

// "续约", "解约", "预约": a word that ends in 约 without meaning "about".
bool AgreementEnd(const QString& s) {
    return s.size() >= 2 && s.back() == u'约' &&
           In(s[s.size() - 2], u"签续解违预合公条节履毁失赴爽");
}

}  // namespace

QString StripConnectors(QString s) {
    for (bool changed = true; changed;) {
        changed = false;
        const QString edged = StripEdges(s);
        if (edged != s) {
            s = edged;
            changed = true;
        }
        // A one-character word goes when it stands alone or two characters of its word
        // stay: "华为" keeps its "为"; a metric stays whole: "市场占比为" ends in "占比";
        // a negation keeps its verb: "未参加".
        static const QStringList negations = Words(u"未 不 没 没有 非 无"_s);
        if (const qsizetype n = ConnectorSuffix(s, false);
            n &&
            (n > 1 || LastWordSize(s) != 2 || (In(s.back(), u"约仅逾近占") && !AgreementEnd(s)) ||
             (s.back() == u'的' && !IsIdeograph(s[s.size() - 2]))) &&
            !negations.contains(s.left(s.size() - n).section(u' ', -1)) &&
            // ("其中已完成": or what ends with one of them before the verb.)
            !(s.size() - n >= 2 &&
              (s.left(s.size() - n).endsWith(u'已') || s.left(s.size() - n).endsWith(u"未"))) &&
            !(n == 1 && EndsItsWord(s)) &&
            // "机加工": a verb without 了 that would leave one character ends a name ("鸭大约"
            // is a duck, about).
            !(n >= 2 && s.size() == n + 1 && s.back() != u'了' && IsIdeograph(s[0]) &&
              !kApproximations.contains(s.right(n)))) {
            if (const qsizetype e = MetricEnd(s); e > s.size() - n) {
                if (e < s.size()) {
                    s.truncate(e);
                    changed = true;
                }
            } else {
                s.chop(n);
                changed = true;
                // "起泡酒只卖了": an adverb before the verb goes with it.
                if (n >= 2 && s.size() >= 3 && In(s.back(), u"只才仅就也还都又") &&
                    IsIdeograph(s[s.size() - 2]))
                    s.chop(1);
            }
        }
        if (const qsizetype n = MatchAny(s, 0, kLeadingFillers);
            n && n < s.size() && (n > 1 || s.size() - n >= 2)) {
            s.remove(0, n);
            changed = true;
        }
    }
    return s;
}

// ---------------------------------------------------------------- numbers

std::optional<Number> ReadNumberAt(const QString& s, qsizetype i) {
    return numerals::ReadDigitsAt(s, i);
}

QString SignsAsNames(QString s) {
    for (qsizetype i = 1; i + 1 < s.size(); ++i) {
        if (s[i] != u'负' || !DigitAt(s, i + 1) || !In(s[i - 1], u"、，,；; ")) continue;
        qsizetype k = i - 2;
        bool figure = false;
        for (; k >= 0 && !In(s[k], u"、，,；;：:。\n"); --k) figure = figure || IsDigit(s[k]);
        if (figure && IsIdeograph(s[k + 1]) && s[k + 1] != u'负') s.insert(++i, u' ');
    }
    return s;
}

bool NumberStartsAt(const QString& s, qsizetype i) {
    return numerals::DigitsStartAt(s, i);
}

bool GluedToName(const QString& s, const Number& n) {
    const qsizetype i = n.start;
    // ("双11各品类GMV": the shopping day is a name.)
    if (i > 0 && s[i - 1] == u'双' && (n.value == 11 || n.value == 12) && !n.fractional &&
        n.end < s.size() && IsIdeograph(s[n.end]) && ReadUnit(s, n.end).end == n.end)
        return true;
    // ("ID.4 450元": or a dot between, then the figure after a blank.)
    const bool dotted = i > 1 && s[i - 1] == u'.' && IsLatin(s[i - 2]);
    // ("v1.2 3400": or glued to a letter, then the figure after a blank.)
    if ((dotted || (i > 0 && IsLatin(s[i - 1]))) && n.end + 1 < s.size() && IsBlank(s[n.end]) &&
        DigitAt(s, n.end + 1))
        return true;
    // ("iPhone 15 40台": a whole number after a word of letters and a blank, then a counted
    // figure, is the model's.)
    if (i > 2 && IsBlank(s[i - 1]) && IsLatin(s[i - 2]) && IsLatin(s[i - 3]) && !n.fractional &&
        n.end + 1 < s.size() && IsBlank(s[n.end])) {
        qsizetype next = n.end;
        while (next < s.size() && IsBlank(s[next])) ++next;
        if (const std::optional<Number> figure =
                DigitAt(s, next) ? ReadNumberAt(s, next) : std::nullopt;
            figure && ReadUnit(s, figure->end).end > figure->end && !In(s[figure->end], u"%％") &&
            !IsBlank(s[figure->end]))
            return true;
    }
    return i > 0 && (IsLatin(s[i - 1]) || dotted) && n.end < s.size() &&
           (IsIdeograph(s[n.end]) || In(s[n.end], u"：:")) && ReadUnit(s, n.end).end == n.end &&
           !In(s[n.end], u"和与及或到至");
}

QList<Number> NumbersIn(const QString& s) {
    QList<Number> list;
    for (qsizetype i = 0; i < s.size();) {
        if (NumberStartsAt(s, i)) {
            if (const std::optional<Number> n = ReadNumberAt(s, i)) {
                if (!GluedToName(s, *n)) list.append(*n);
                i = n->end;
                continue;
            }
        }
        // A run of digits too long to be a number is passed over whole, not retried
        // from each of its digits.
        const bool digit = IsDigit(s[i]);
        ++i;
        while (digit && DigitAt(s, i)) ++i;
    }
    return list;
}

qsizetype MatchBaseUnit(const QString& s, qsizetype p, bool glued) {
    static const WordIndex cjk(kCjkUnits);
    static const WordIndex latinUnits(kLatinUnits);
    static const WordIndex gluedUnits(kGluedLatinUnits);
    static const WordIndex metrics(kMetricWords);
    qsizetype n = cjk.Match(s, p);
    qsizetype latin = latinUnits.Match(s, p);
    if (glued) latin = std::max(latin, gluedUnits.Match(s, p));
    // "5G套餐", "4G": a network generation is a name, "1.2G", "280M" are sizes and speeds.
    // (A name stands alone, "\t4G\t", or before its word, "5G套餐"; "微信6G，" is a size.)
    if (latin == 1 && s[p] == u'G' && p >= 1 && In(s[p - 1], u"23456") &&
        (p < 2 || !(IsDigit(s[p - 2]) || s[p - 2] == u'.')) &&
        (p < 2 || !IsIdeograph(s[p - 2]) ||
         (p + 1 < s.size() && (IsIdeograph(s[p + 1]) || IsLatin(s[p + 1])))))
        latin = 0;
    // A Latin unit must end where the word ends: "5G" is a name, "5GB" a size.
    if (latin && p + latin < s.size() && IsLatin(s[p + latin])) latin = 0;
    // "收入80万支出62万": a unit that begins a longer metric word is that word.
    if (n && metrics.Match(s, p) > n) n = 0;
    // "李子 30 单位吨": the word 单位 is no unit 单.
    if (n == 1 && QStringView(s).mid(p).startsWith(u"单位")) n = 0;
    return std::max(n, latin);
}

// "w" for 万 right after a number ("W" after a fraction), not the start of a Latin word.
bool IsWanLetter(const QString& s, qsizetype p) {
    return numerals::ScaleLetterAt(s, p) == 1e4;
}

// The unit after a number that ends at pos ("万台", "%", "kg", "元/吨"); after "¥"
// or "$" the currency is the unit ("¥1.2万" → "万元", "¥5.5/斤" → "元/斤").
Unit ReadUnit(const QString& s, qsizetype pos, const QString& currency) {
    Unit u;
    u.end = pos;
    qsizetype p = pos;
    if (p < s.size() && In(s[p], u"”’\"'")) ++p;  // "“120”箱"
    while (p < s.size() && IsBlank(s[p])) ++p;
    const bool glued = p == pos || (p == pos + 1 && !IsBlank(s[pos]));
    if (p < s.size() && In(s[p], u"多余")) ++p;  // "120多吨", "1200余人"
    // ("2.4W": ten thousands, no watts.)
    qsizetype n = glued && IsWanLetter(s, p) ? 0 : MatchBaseUnit(s, p, glued);
    // ("上周320本周355": 本 before a period is "this", no unit of books.)
    if (n == 1 && s[p] == u'本' && p + 1 < s.size() && In(s[p + 1], u"周月年季期次学届场轮")) n = 0;
    // "4.5年": after a fraction, years and months are a length of time.
    if (!n && p == pos && p >= 3 && p < s.size() && In(s[p], u"年月") && IsDigit(s[p - 1]) &&
        (s[p - 2] == u'.' || (IsDigit(s[p - 2]) && s[p - 3] == u'.')))
        n = 1;
    // "打包组 85 分拣组 120": after a blank, one character that starts the name of the next
    // figure is no unit ("320 盒感冒药、" is).
    // ("解放路店 980 万象城店 1540": nor a multiplier that starts a name of three characters or
    // more; "35 亿和 58 亿" keeps its 亿.)
    const auto namesNext = [&](qsizetype length, qsizetype name) {
        if (glued || length != 1 || p + 1 >= s.size() || !IsIdeograph(s[p + 1]) ||
            MatchBaseUnit(s, p + 1, true))
            return false;
        qsizetype k = p + 1;
        while (k < s.size() && IsIdeograph(s[k]) && !In(s[k], u"一二两三四五六七八九十")) ++k;
        const qsizetype words = k - p;
        while (k < s.size() && IsBlank(s[k])) ++k;
        return words >= name && k < s.size() &&
               (IsDigit(s[k]) || In(s[k], u"一二两三四五六七八九十"));
    };
    if (namesNext(n, 1)) n = 0;
    if (!n) {
        const qsizetype m = MatchAny(s, p, kMultipliers);
        // "玫瑰35百合28": 百 or 千 that starts a word is no multiplier ("百合", "千岛湖").
        const bool startsWord = (m == 1 && In(s[p], u"百千") && p + 1 < s.size() &&
                                 IsIdeograph(s[p + 1]) && !MatchBaseUnit(s, p + 1, true)) ||
                                namesNext(m, 3);
        if (m && !startsWord) {
            u.multiplier = s.mid(p, m);
            p += m;
            u.end = p;
            n = MatchBaseUnit(s, p, true);
        } else if (glued && IsWanLetter(s, p)) {
            u.multiplier = u"万"_s;  // "2.3w", as typed online
            u.end = ++p;
            n = MatchBaseUnit(s, p, true);
        }
    }
    if (!n && currency.isEmpty()) return u;
    // "六个小时": the measure word before the unit is no part of it.
    if (n == 1 && s[p] == u'个' && MatchBaseUnit(s, p + 1, true) > 1) {
        ++p;
        n = MatchBaseUnit(s, p, true);
    }
    if (n) {
        u.base = s.mid(p, n);
        p += n;
    } else {
        u.base = currency;
        p = u.end;
    }
    if (p + 1 < s.size() && In(s[p], u"/每")) {
        static const QStringList perTime = Words(u"年 月 天 日 周 人 小时 平 ㎡"_s);
        const qsizetype per = std::max(MatchBaseUnit(s, p + 1, true), MatchAny(s, p + 1, perTime));
        if (per) {
            u.base += s.mid(p, per + 1);
            p += per + 1;
        }
    }
    u.end = p;
    return u;
}

// Splits at any of the characters.
QStringList SplitAny(const QString& s, QStringView separators, Qt::SplitBehavior behavior) {
    QStringList parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i == s.size() || In(s[i], separators)) {
            if (i > from || behavior == Qt::KeepEmptyParts) parts.append(s.mid(from, i - from));
            from = i + 1;
        }
    }
    return parts;
}

QString WithoutBlanks(QString s) {
    s.remove(u' ');
    s.remove(u'\t');
    return s;
}

bool IsWhen(const QString& s) {
    return FindTimeExpression(s).Found() || engine::Lexicon::Builtin().Is(u"relative-period"_s, s);
}

bool MayBeUnit(const QString& s) {
    static const QRegularExpression han(u"\\p{Han}"_s);
    // ("（柜）": one character is a measure word.)
    return !s.isEmpty() && !IsWhen(s) &&
           (s.size() == 1 || !s.contains(han) || ReadUnit(s, 0).end > 0);
}

bool IsUnitText(const QString& s) {
    // ("本周", "周一到周日": when, not in what.)
    return !s.isEmpty() && ReadUnit(s, 0).end == s.size() && !IsWhen(s);
}

bool WordThenBound(const QString& s, qsizetype at) {
    return at >= 0 && at < s.size() && IsIdeograph(s[at]) && MatchAny(s, at + 1, kBandBounds) > 0;
}

}  // namespace shb::host::prose
