// The extraction pipeline: structured data first, then prose; totals set aside and
// the wishes of the ask applied to whatever was read.
#include "Blanks.h"
#include "Bulletins.h"
#include "Changes.h"
#include "Extract.h"
#include "Grid.h"
#include "Intent.h"
#include "Labels.h"
#include "Lexicon.h"
#include "Parallel.h"
#include "Prose.h"
#include "ProseParts.h"
#include "Records.h"
#include "Request.h"
#include "Shape.h"
#include "Spoken.h"
#include "Structured.h"
#include "Subjects.h"
#include "Tokens.h"
#include "Totals.h"
#include "Wishes.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace shb::host {

using namespace Qt::StringLiterals;

namespace engine {

namespace {

// (Most patterns below need a bracket, a slash or a word: a text without it is passed by.)
bool HasBracket(const QString& text) {
    return text.contains(u'（') || text.contains(u'(');
}

// (One library search a letter: each is fast over a long text.)
bool HasAnyOf(const QString& text, QStringView letters) {
    return std::any_of(letters.begin(), letters.end(), [&](QChar c) { return text.contains(c); });
}

}  // namespace

// "本月收入合计8000元：工资6500元，…": a total before a colon is a clause like the parts.
QString TotalBeforeColonAsClause(const QString& text) {
    const Lexicon& lex = Lexicon::Builtin();
    static const QRegularExpression colon(u"[：:]"_s);
    QString out = text;
    for (qsizetype at = out.indexOf(colon); at > 0; at = out.indexOf(colon, at + 1)) {
        const qsizetype start = out.lastIndexOf(QRegularExpression(u"[，,。；;\\n]"_s), at) + 1;
        const QString before = out.mid(start, at - start);
        if (!lex.FindIn(u"total"_s, before).isEmpty() && before.back().isDigit() == false &&
            before.contains(QRegularExpression(u"\\d"_s)))
            out[at] = u'，';
    }
    return out;
}

// "计划产量依次为500、520件": words that mean the same for the readers read as the first
// word of their class.
QString SynonymsAsOne(QString text) {
    for (const QString& cls : {u"respectively"_s}) {
        const QStringList words = Lexicon::Builtin().Words(cls);
        for (qsizetype k = 1; k < words.size(); ++k) text.replace(words[k], words.front());
    }
    return text;
}

// "新客户下单4200笔，老客户6800笔": a verb between a name and its figure is no part of
// the name; "共售出1200台" keeps its total word.
QString DropFigureVerbs(QString text) {
    const Lexicon& lex = Lexicon::Builtin();
    const QStringList totals = lex.Words(u"total"_s);
    for (const QString& verb : lex.Words(u"figure-verb"_s)) {
        for (qsizetype at = text.indexOf(verb); at > 0; at = text.indexOf(verb, at + 1)) {
            const qsizetype end = at + verb.size();
            const QStringView head = QStringView(text).left(end);
            // "380元档售出5200、退票120", "周一下单520发货480": a verb beside another word
            // and figure in the same list is a key of its own.
            static const QRegularExpression pairedAfter(
                uR"(^[\d.]+[^\d、，,；;。\n]{0,3}、?\p{Han}{1,4}\d)"_s);
            // "1栋报修42单完成40单": a verb right after another figure is a key too.
            static const QRegularExpression pairedBefore(uR"(\d[^\d，,、；;。]{0,3}$)"_s);
            // ("常下单180人，偶尔下单220人": after how often, the verb is the name.)
            static const QRegularExpression often(
                uR"((?:^|[，,、；;：:\s])(?:常|经常|偶尔|很少|从不|总是)$)"_s);
            // ("已完成95单", "未完成": the verb is the state's name.)
            if (end >= text.size() || !text[end].isDigit() || !text[at - 1].isLetter() ||
                prose::In(text[at - 1], u"已未待没") ||
                often.match(QStringView(text).left(at)).hasMatch() ||
                std::any_of(totals.begin(), totals.end(),
                            [&](const QString& t) { return head.endsWith(t); }) ||
                pairedAfter.match(QStringView(text).mid(end)).hasMatch() ||
                pairedBefore.match(QStringView(text).left(at)).hasMatch())
                continue;
            text.remove(at, verb.size());
        }
    }
    return text;
}

// "品类;销量(件)\n牙膏;1280": lines cut by semicolons alike are a table of commas.
QString SemicolonTableAsCsv(const QString& text) {
    QStringList lines = text.split(u'\n');
    qsizetype cells = -1;
    int rows = 0;
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty() || !line.contains(u';')) continue;
        if (line.contains(u',') || (cells >= 0 && line.count(u';') != cells)) return text;
        cells = line.count(u';');
        ++rows;
    }
    if (rows < 2) return text;
    for (QString& line : lines)
        if (line.count(u';') == cells) line.replace(u';', u',');
    return lines.join(u'\n');
}

// "科目：金额（元）\n管理费用：126,300\n…": a heading line of two names over lines of a
// name and a figure is a table; the names are written whole, as in any table.
QString ColonLinesAsCsv(const QString& text) {
    static const QRegularExpression line(
        uR"(^\s*([^：:\n,，（()）]{1,20})[：:]\s*([^：:\n]{1,30}?)\s*$)"_s);
    static const QRegularExpression figure(uR"(^-?\d[\d,]*(?:\.\d+)?\s*\S{0,4}$)"_s);
    static const QRegularExpression digit(u"\\d"_s);
    QStringList lines = text.trimmed().split(u'\n');
    if (lines.size() < 3) return text;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = line.match(lines[i]);
        if (!m.hasMatch() ||
            (i == 0 ? m.captured(2).contains(digit) : !m.captured(2).contains(figure)))
            return text;
        lines[i] = m.captured(1).trimmed() + u",\""_s + m.captured(2) + u'"';
    }
    return lines.join(u'\n');
}

// Words around the figures that only comment on them: a rough figure before the exact
// one, ranks, a wish in brackets.
QString WithoutChatter(QString text) {
    // "携程占了四成多，具体是42%": a rough figure, then the exact one that replaces it.
    static const QRegularExpression rough(
        uR"((?:\d+(?:\.\d+)?\s*[%％]|百分之[一二三四五六七八九十]+|[一二两三四五六七八九]成)\s*(?:多|左右|出头|上下)?\s*[，,]\s*(?:具体|准确|确切|精确)(?:地|点|一点)?(?:说|来说|讲|数字|数|的数)?\s*(?:是|为|[:：])?\s*(?=\d))"_s);
    if (HasAnyOf(text, u"具准确精")) text.remove(rough);
    // "…，就这三个，柱状图就行": how many there were, said after them, is no item.
    static const QRegularExpression thatsAll(
        u"[，,]\\s*(?:就|一共)?这(?:[一二两三四五六七八九十几]|\\d{1,2})[个家项样种]吧?(?=[，,。；;]|$)"_s);
    if (text.contains(u'这')) text.remove(thatsAll);
    // "唉，口红卖了860件": a sigh or a hum between clauses says nothing.
    static const QRegularExpression sigh(
        uR"((?<=^|[，,。；;！!\n])\s*(?:唉|哎|哎呀|嗯|呃|额|诶|哦|噢|唔|害|emm+)[，,。！!~～]+)"_s);
    if (HasAnyOf(text, u"唉哎嗯呃额诶哦噢唔害m")) text.remove(sigh);
    // "借出最多的是少儿类2210册": the rank before the first item is no part of its name.
    static const QRegularExpression rank(
        uR"((^|[，,。；;：:\n])[\p{Han}]{0,24}?(?:最多|最少|最高|最低|最大|最小|最好|最火|最受欢迎|排第一|第一)的(?:是|为))"_s);
    if (text.contains(u"的是"_s) || text.contains(u"的为"_s)) text.replace(rank, u"\\1"_s);
    // "社区服务最多，有1200小时": the rank after the name, then its figure.
    static const QRegularExpression rankAfter(
        uR"((\p{Han})(?:最多|最少|最高|最低|最长|最短|最大|最小)[，,]\s*(?:有|是|为|达到?)?(?=\d))"_s);
    if (text.contains(u'最')) text.replace(rankAfter, u"\\1"_s);
    // "几家酒店评分（带数值标签）": a wish in brackets is no unit and no part of the title
    // (the wishes are read from the input as typed).
    static const QRegularExpression wishNote(
        uR"([（(][^（）()\d%]{0,10}(?:标签|数值|数字|显示|百分比|颜色|排序|排列)[^（）()\d%]{0,6}[)）])"_s);
    if (!HasBracket(text)) return text;
    text.remove(wishNote);
    // "…3280/3150（斜杠前面是1号楼，后面是2号楼）": a note in brackets that ends the text and
    // holds clauses of its own is a clause of the text.
    static const QRegularExpression endNote(
        uR"((?<=[\d\p{Han}%])[（(]([^（）()\n]*[，,][^（）()\n]*)[)）]\s*$)"_s);
    // (Tried only on a text that ends with a bracket: the pattern starts at every place.)
    qsizetype last = text.size() - 1;
    while (last >= 0 && prose::IsAsciiSpace(text[last])) --last;
    if (const QRegularExpressionMatch m = last >= 0 && prose::In(text[last], u")）")
                                              ? endNote.match(text)
                                              : QRegularExpressionMatch();
        m.hasMatch())
        text.replace(m.capturedStart(), m.capturedLength(), u'，' + m.captured(1));
    // "海鹰号140天（修了两个月）": a remark in brackets after a figure and its unit.
    static const QRegularExpression remark(
        uR"((?<=[\d%℃])(\p{Han}{0,3})[ \t]*[（(]([^（）()\n，,、/：:]{2,24})[)）])"_s);
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = remark.match(text, from);
        if (!m.hasMatch()) break;
        // (Not a unit, "（万元）", "（万吨水泥）", nor pairs or figures of their own, "（12/15）",
        // "（8人）".)
        const QString inside = m.captured(2).trimmed();
        static const QRegularExpression han(uR"(\p{Han}{2})"_s);
        static const QRegularExpression figureOnly(uR"(^[\d.,/%\s]+\p{Han}{0,2}$)"_s);
        if (inside.contains(han) && prose::ReadUnit(inside, 0).end == 0 &&
            !inside.contains(figureOnly) && !inside.contains(u"单位"_s))
            text.remove(m.capturedStart(2) - 1, m.capturedLength(2) + 2);
        from = m.capturedEnd(1) + 1;
    }
    return text;
}

// "各年级获奖人数（英语/数学）：初一 12/8": names listed in brackets are said like a list
// before the figures; a unit in brackets ("（元/斤）") stays.
QString PairNamesOutOfBrackets(const QString& text) {
    static const QRegularExpression listed(
        uR"([（(]([^（）()\d/、，,：:]{1,10}(?:\s*[/、]\s*[^（）()\d/、，,：:]{1,10})+)[)）](?=\s*[：:\n]))"_s);
    static const QRegularExpression marks(uR"(\s*[/、]\s*)"_s);
    const QRegularExpressionMatch m = listed.match(text);
    if (!m.hasMatch()) return text;
    const QStringList names = m.captured(1).split(marks);
    if (std::any_of(names.begin(), names.end(), [](const QString& n) {
            return prose::ReadUnit(n, 0).end > 0 || n.startsWith(u"单位");
        }))
        return text;
    QString out = text;
    return out.replace(m.capturedStart(), m.capturedLength(), u"，"_s + m.captured(1));
}

// "8200/10500/6300/12000": three or more bare figures joined by slashes are a list; a date
// ("2024/3/5") and a pair ("12.3/25.6", two series) stay as they are.
QString SlashRunsAsLists(const QString& text) {
    static const QRegularExpression run(
        uR"((?<![\d./])\d+(?:\.\d+)?(?:\s*/\s*\d+(?:\.\d+)?){2,}(?![\d./]))"_s);
    static const QRegularExpression date(uR"(^(19|20)\d\d\s*/\s*\d{1,2}\s*/\s*\d{1,2}$)"_s);
    QString out;
    qsizetype from = 0;
    for (QRegularExpressionMatchIterator it = run.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        QString list = m.captured();
        if (!date.match(list).hasMatch()) list.replace(u'/', u'、');
        out += list;
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// Full-width digits, letters, "％" and "．" as their half-width forms, for every stage;
// an emoji as a clause mark ("都破万了🎉 开箱视频1.2万").
QString PlainCharacters(const QString& input) {
    QString plain;
    plain.reserve(input.size());
    for (const QChar c : input) {
        const char16_t u = c.unicode();
        if (c.isLowSurrogate() || u == 0xFE0F || u == 0x200D) continue;
        // (Pictographs and dingbats only: ℃ and ‰ are units.)
        const bool emoji =
            c.isHighSurrogate() || (u >= 0x2600 && u <= 0x27BF) || (u >= 0x2B00 && u <= 0x2BFF);
        if (emoji)
            plain += u'，';
        else if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) ||
                 (u >= 0xFF41 && u <= 0xFF5A) || u == 0xFF05 || u == 0xFF0E)
            plain += QChar(char16_t(u - 0xFEE0));
        else
            plain += c;
    }
    return plain;
}

// Slashes that part pairs and items ("房租 3000 / 吃饭 1800", "92% vs 96%", "本科18人/大专22人")
// as the readers expect them; a slash in a unit ("135次/分") stays.
QString MarkedSlashes(QString plain) {
    // "房租 3000 / 吃饭 1800": a slash between blanks after a figure parts the pairs.
    static const QRegularExpression slashPairs(u"(\\d)\\s+/\\s+(?=\\p{Han})"_s);
    if (!plain.contains(u'/') && !plain.contains(u"vs"_s, Qt::CaseInsensitive))
        return engine::PairNamesOutOfBrackets(plain);
    plain.replace(slashPairs, u"\\1，"_s);
    // "92% vs 96%": pairs as with a slash.
    // ("地面 vs 地下：" names them so.)
    static const QRegularExpression versus(
        uR"((?<=[\d%％℃])\s*(?:vs\.?|VS|Vs)\s*(?=[-\d])|(?<=\p{Han})\s*(?:vs\.?|VS|Vs)\s*(?=\p{Han}{1,8}\s*[：:]))"_s);
    plain = engine::PairNamesOutOfBrackets(plain.replace(versus, u"/"_s));
    plain = engine::SlashRunsAsLists(plain);
    // "本科18人/大专22人/中专6人": a slash after a figure, before a name and its figure,
    // lists the items.
    // ("135次/分" is a unit.)
    static const QRegularExpression slashItems(
        uR"((?<=\d)[\p{Han}%]{0,3}\s*(/)\s*(?=\p{Han}{1,8}\d))"_s);
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = slashItems.match(plain, from);
        if (!m.hasMatch()) break;
        const qsizetype slash = m.capturedStart(1);
        from = slash + 1;
        qsizetype after = slash + 1;
        while (after < plain.size() && plain[after].isSpace()) ++after;
        if (prose::MatchBaseUnit(plain, after, true) == 0) plain[slash] = u'、';
    }
    return plain;
}

// The text as the readers take it: plain characters, pasted fences and chatter gone,
// prices per unit and pairs and lists marked as such.
QString PlainText(const QString& input) {
    QString plain = engine::PlainCharacters(input);
    // "投票结果——张三45票": a dash after a heading stands for a colon.
    plain.replace(u"——"_s, u"："_s);
    // "唉……口红卖了860件": an ellipsis is a pause between clauses.
    static const QRegularExpression ellipsis(u"(?<=\\p{Han})…+(?=\\p{Han})"_s);
    if (plain.contains(u'…')) plain.replace(ellipsis, u"，"_s);
    // "上周一到周日": last week, from Monday to Sunday.
    static const QRegularExpression weekRange(
        uR"(([上本这下])周([一二三四五六日天])(?=[到至~～-](?:周|星期)))"_s);
    if (plain.contains(u'周')) plain.replace(weekRange, u"\\1周 周\\2"_s);
    // "从周一排到周日": a range said with how the figures run.
    static const QRegularExpression runsTo(
        uR"((?<=周[一二三四五六日天]|星期[一二三四五六日天]|\d月|\d日|\d号)(?:排|列|数|依次)到)"_s);
    if (plain.contains(u'到')) plain.replace(runsTo, u"到"_s);
    // "1. 本科学历班 230人\n2. …": the numbers of a numbered list name nothing.
    static const QRegularExpression numbered(
        uR"(^[ \t]*\d{1,2}(?:[.．、)）](?!\d)|\s*[)）])[ \t]*)"_s,
        QRegularExpression::MultilineOption);
    if (plain.count(numbered) >= 2) plain.remove(numbered);
    // "近5周（第1周到第5周）：": a range in brackets is said as any range.
    static const QRegularExpression bracketRange(
        uR"([（(]\s*([^（）()\n]{1,12}?(?:到|至|~|～)[^（）()\n]{1,12}?)\s*[)）])"_s);
    for (QRegularExpressionMatch m = HasBracket(plain) ? bracketRange.match(plain)
                                                       : QRegularExpressionMatch();
         m.hasMatch(); m = bracketRange.match(plain, m.capturedStart() + 1))
        if (prose::FindTimeExpression(m.captured(1)).Found())
            plain.replace(m.capturedStart(), m.capturedLength(), u'，' + m.captured(1));
    // "美国分别是38和9": figures said respectively and joined by 和 are listed.
    static const QRegularExpression joinedFigures(
        uR"(((?:分别|依次)(?:是|为)?\s*-?\d[\d.]*%?[^\d，,。；;、\s和与及]{0,3})\s*(?:和|与|及)\s*(?=-?\d))"_s);
    if (plain.contains(u"分别"_s) || plain.contains(u"依次"_s))
        plain.replace(joinedFigures, u"\\1、"_s);
    // "对应5、6、7、8月", "2021、2022、2023年": the unit after the last listed is every one's.
    // ("2日-3、3日-12", "1日 5、2日 -3": a figure with its sign or after a day is no day.)
    static const QRegularExpression listedDays(
        uR"((?<![\d.月日号年周季+\-−－])(?<![月日号] )(?|((?:\d{1,2}、)+)(\d{1,2})(月|日|号)|((?:(?:19|20)\d\d、)+)((?:19|20)\d\d)(年))(?!\d))"_s);
    for (QRegularExpressionMatch m = plain.contains(u'、') ? listedDays.match(plain)
                                                           : QRegularExpressionMatch();
         m.hasMatch(); m = listedDays.match(plain, m.capturedStart() + 1)) {
        QStringList numbers = m.captured(1).split(u'、', Qt::SkipEmptyParts);
        numbers.append(m.captured(2));
        const QString written = numbers.join(m.captured(3) + u'、') + m.captured(3);
        plain.replace(m.capturedStart(), m.capturedLength(), written);
    }
    // "单位都是万元哈": a particle that ends a clause says nothing ("酒吧" keeps its 吧,
    // "娃哈哈" its 哈).
    static const QRegularExpression particle(
        uR"((?<=\p{Han})(?<![哈哦呀啦嘛])[哈哦呀啦嘛](?=\s*(?:[，,。.!！~～\n]|$)))"_s);
    if (HasAnyOf(plain, u"哈哦呀啦嘛")) plain.remove(particle);
    // "训练前→训练后：小王 28%→22%": an arrow pairs what it joins, as a slash does.
    static const QRegularExpression arrow(u"[ \t]*(?:→|⟶|➡|->)\uFE0F?[ \t]*"_s);
    if (HasAnyOf(plain, u"→⟶➡>")) plain.replace(arrow, u"/"_s);
    // "```csv … ```": the fences of a pasted block are no data.
    static const QRegularExpression fence(u"^\\s*```[A-Za-z]*\\s*$"_s,
                                          QRegularExpression::MultilineOption);
    if (plain.contains(u"```"_s)) plain.remove(fence);
    plain =
        engine::ColonLinesAsCsv(engine::SemicolonTableAsCsv(engine::SemicolonRowsAsLines(plain)));
    plain = engine::WithoutChatter(plain);
    // "六分半", "28分半": minutes and a half.
    static const QRegularExpression halfMinute(uR"(([一二两三四五六七八九十]+|\d+)分半(?!钟))"_s);
    for (QRegularExpressionMatch m = plain.contains(u"分半"_s) ? halfMinute.match(plain)
                                                               : QRegularExpressionMatch();
         m.hasMatch(); m = halfMinute.match(plain, m.capturedStart() + 1)) {
        const QString n = m.captured(1);
        const double v = n.front().isDigit() ? n.toDouble() : numerals::ChineseValue(n);
        plain.replace(m.capturedStart(), m.capturedLength(),
                      QString::number(v + 0.5, 'g', 15) + u"分钟"_s);
    }
    // "花甲十二元一斤": a price for one of something is a price per it ("十二元/斤").
    static const QRegularExpression perOne(
        uR"((?<=[\d一二两三四五六七八九十百千万])(元|块钱|块)一(?=斤|公斤|千克|个|件|份|瓶|盒|袋|箱|张|次|节|小时|天|晚|人|平米|平|月|年))"_s);
    if (plain.contains(u'一')) plain.replace(perOne, u"\\1/"_s);
    return MarkedSlashes(plain);
}

namespace {

// The type is empty when the chart type is not known yet.
// Data written in words, by the first reader that finds any.
ChartData ReadWords(const QString& text) {
    if (std::optional<ChartData> perItem = engine::ReadChangesPerItem(text)) return *perItem;
    if (std::optional<ChartData> changes = engine::ReadChanges(text)) return *changes;
    if (std::optional<ChartData> grid = engine::ReadGrid(text)) return *grid;
    if (std::optional<ChartData> subjects = engine::ReadSubjects(text)) return *subjects;
    return engine::ReadProse(engine::BlankPairsAsLines(
        engine::AlikeClausesAsSentences(engine::TotalBeforeColonAsClause(text))));
}

// The chart's unit: read with the figures, noted in the ask, in the heading or alone.
void SetUnit(ChartData& d, const QString& plain, const QString& text, const engine::AskParts& ask) {
    // "冷冻库1月2.4万、…，单位千瓦时": figures with their multiplier only, the unit in a note.
    if (prose::MatchAny(d.unit, 0, prose::kMultipliers) == d.unit.size() && !d.unit.isEmpty())
        if (const QString note =
                ask.unit.isEmpty() ? engine::UnitWordAlone(plain, nullptr) : ask.unit;
            !note.isEmpty()) {
            // ("…2.3万，单位都是万元": the note may repeat the multiplier.)
            const prose::Unit u = prose::ReadUnit(note, 0);
            if (u.multiplier.isEmpty())
                d.unit += note;
            else if (u.multiplier == d.unit && u.end == note.size())
                d.unit = note;
        }
    if (d.unit.isEmpty()) d.unit = ask.unit;
    if (d.unit.isEmpty()) d.unit = engine::UnitInHeading(text);
    if (d.unit.isEmpty()) d.unit = engine::UnitWordAlone(plain, &d.title);
    if (d.unit.isEmpty()) d.unit = engine::UnitOfCountWord(d.title);
    // "（万吨水泥）": the unit, not what is counted after it ("吨标煤" said as a unit stays).
    if (const qsizetype u = prose::ReadUnit(d.unit, 0).end;
        u > 0 && u < d.unit.size() && d.unit.size() - u >= 2 &&
        (plain.contains(u'（' + d.unit + u'）') || plain.contains(u'(' + d.unit + u')')) &&
        std::all_of(d.unit.begin() + u, d.unit.end(),
                    [](QChar c) { return prose::IsIdeograph(c); }))
        d.unit.truncate(u);
}

ChartData Extract(const QString& input, const QString& type) {
    const QString plain = engine::PlainText(input);
    const engine::AskParts ask = engine::SplitRequest(plain);
    QString text = engine::PeriodOutOfHeading(
        engine::DropFigureVerbs(engine::NamesAndFiguresParted(engine::SpokenAsTyped(
            engine::SynonymsAsOne(ask.data.trimmed().isEmpty() ? plain : ask.data)))));
    // ("…，同比不用画": an ask that leaves the growth out wants the amounts.)
    if (engine::SaysGrowth(plain) &&
        engine::AsksForGrowth(engine::AskClauses(engine::WithoutLeaveOuts(plain, {}), {}, false)))
        text = engine::GrowthInPlaceOfAmounts(text);
    const std::optional<ChartData> structured = engine::ReadStructured(text);
    ChartData d = structured ? *structured : ReadWords(text);
    if (d.IsEmpty()) return d;
    engine::ApplyIntent(d, plain);
    SetUnit(d, plain, text, ask);
    if (d.title.isEmpty()) d.title = ask.topic;
    engine::TrimNames(d);
    engine::LabelsFromRange(d, plain);
    engine::SeriesFromColumnNote(d, plain);
    // Field names and headers name their series as written.
    if (!structured) {
        engine::NamesFromTitle(d);
        engine::MetricOutOfSeriesNames(d);
        engine::SharedEndNamesFirstSeries(d, text);
        engine::SubjectOutOfFirstLabel(d);
        engine::ParallelFirstSeriesName(d);
    }
    engine::PutPeriodsOnAxis(d, type);
    engine::UnitsOutOfSeriesNames(d);
    engine::VerbsOutOfNames(d, text);
    engine::PutStatesInSeries(d);
    engine::PutSentenceHeadsInSeries(d, text);
    if (!structured) {
        engine::ParallelFirstSeriesName(d);  // heads may carry the heading
        engine::ParallelLastSeriesName(d);
        engine::HeadingOutOfSeriesNames(d);
        engine::SubjectsOverMeasures(d, text);
        engine::StatesWithTheirVerbs(d, text);
    }
    engine::SharedWordOutOfLabels(d);
    if (!structured) engine::HeadingTailOutOfNames(d);
    engine::HeadingOutOfFirstLabel(d, text);
    engine::SeriesWordBackIntoLabels(d, text);
    engine::FirstItemWithoutItsVerb(d, text);
    engine::PartsByName(d, text);
    engine::SetTotalAside(d, text);
    engine::MeasureKeptWithRest(d, text);
    // (A cell left blank and drawn after all shows as none.)
    for (Series& s : d.series)
        std::replace_if(
            s.values.begin(), s.values.end(), [](double v) { return std::isnan(v); }, 0.0);
    engine::ApplyWishes(d, engine::WishesIn(input, false));
    return d;
}

}  // namespace

}  // namespace engine

ChartData ExtractChartData(const QString& input) {
    return engine::Extract(input, QString());
}

ChartData ExtractChartData(const QString& text, const QString& type) {
    ChartData d = engine::Extract(text, type);
    d.type = type;
    engine::ComparedPeriodsInSeries(d);
    return d;
}

}  // namespace shb::host
