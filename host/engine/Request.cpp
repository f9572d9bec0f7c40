#include "Request.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "Wishes.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

// "单位：万元", "单位为℃", "单位mmol/L".
const QRegularExpression& UnitNote() {
    static const QRegularExpression re(
        uR"(^\s*[（(]?(?:这是|以上是|数据)?(\S{0,10}?)\s*单位\s*(?:都是|均为|均是|全是|[:：为是])?\s*([^\s\d，,。；;、:：（）()]{1,8}?)\s*[)）]?\s*$)"_s);
    return re;
}

// "市场份额（%）", "（吨）", "浏览器占比(%)".
const QRegularExpression& BracketUnit() {
    static const QRegularExpression re(
        uR"(^\s*(?:这是|以上是)?([^\d（）()]{0,12}?)\s*[（(]\s*([^\d\s（）()，,]{1,5})\s*[)）]\s*$)"_s);
    return re;
}

bool HasDigit(QStringView s) {
    return std::any_of(s.begin(), s.end(), [](QChar c) { return prose::IsDigit(c); });
}

// "周一到周五", "本周", "某站点" in brackets say when or where, not in what.
bool SaysNoUnit(const QString& note) {
    static const QRegularExpression range(u"[到至~～]"_s);
    return note.contains(range) || !prose::MayBeUnit(note);
}

// "百分比", "数值" said alone: a wish to show them.
bool WishWord(const QString& word) {
    const Lexicon& lex = Lexicon::Builtin();
    return lex.Is(u"percent-word"_s, word) || lex.Is(u"value-word"_s, word);
}

// "画柱状图", "帮我做成饼图", "用折线图表示", "标题叫“…”", "按从小到大排列".
bool IsRequest(const QString& clause) {
    static const QRegularExpression chart(
        uR"(^\s*(?:请|帮我|麻烦|给我|我想|能不能|可以)?\s*(?:帮我|帮忙)?\s*(?:画|做|生成|绘制|制作|用|做成|画成|弄|来)\S{0,6}?(?:图|图表)\S{0,8}$)"_s);
    static const QRegularExpression typeOnly(
        uR"(^\s*(?:(?:柱形|柱状|条形|折线|曲线|饼状?|扇形)图)\s*$)"_s);
    static const QRegularExpression sort(
        uR"(^\s*(?:请)?(?:按\S{0,4}?)?(?:从|由)(?:大到小|小到大|高到低|低到高|多到少|少到多)(?:排列|排序)?\S{0,8}$)"_s);
    // "标题叫 近五年新能源车渗透率": the whole clause is the title.
    static const QRegularExpression title(
        uR"(^\s*(?:请|并)?(?:把)?(?:图表)?(?:标题|题目)\s*(?:就|也|还是|可以|要)?(?:叫做?|是|为|写成?|设为|用|[:：])\s*\S)"_s);
    // (Cheap tests first: most clauses are data.)
    if ((clause.contains(u"标题") || clause.contains(u"题目")) && title.match(clause).hasMatch())
        return true;
    // "颜色用蓝色", "柱子用红色的": a wish for colours.
    static const QRegularExpression colour(
        uR"(^\s*(?:请|并)?(?:把)?(?:颜色|柱子|柱形|线条|线|饼图|配色|主色)?\s*(?:都|统一)?\s*(?:用|换成|改成|要|是|为|设为|弄成)\s*\S{0,3}色(?:的|系)?\s*$)"_s);
    if (clause.contains(u'色') && colour.match(clause).hasMatch()) return true;
    if (HasDigit(clause)) return false;
    // ("柱子上把数字标出来": a wish to show the values or shares.)
    return chart.match(clause).hasMatch() || typeOnly.match(clause).hasMatch() ||
           sort.match(clause).hasMatch() || ShowValues(clause) || ShowPercent(clause);
}

// The quoted title and the unit notes taken out of the text; the units go to parts.
QString TakeUnitNotes(const QString& input, AskParts& parts) {
    static const QRegularExpression title(
        uR"((?:标题|题目)\S{0,4}?[“"《「‘][^”"》」’]*[”"》」’][ \t]*[：:，,]?)"_s);
    static const QRegularExpression remark(uR"([（(]([^（）()]*单位[^（）()]*)[)）]\s*$)"_s);
    QString text = input;
    if (text.contains(u"标题"_s) || text.contains(u"题目"_s)) text.remove(title);
    // (Every note below has brackets or the word 单位: most texts have neither.)
    if (!text.contains(u'（') && !text.contains(u'(') && !text.contains(u"单位")) return text;
    // "（1月份，单位℃）" at the end: a remark whose unit is kept.
    if (const QRegularExpressionMatch m = remark.match(text); m.hasMatch()) {
        const QString note = m.captured(1);
        text.truncate(m.capturedStart());
        // ("（单位吨，饼图看下占比）": the unit's clause only.)
        static const QRegularExpression clauseMark(u"[，,；;。]"_s);
        QString unitPart = note.mid(note.indexOf(u"单位"_s));
        if (const qsizetype end = unitPart.indexOf(clauseMark); end > 0) unitPart.truncate(end);
        if (const QRegularExpressionMatch u = UnitNote().match(unitPart); u.hasMatch())
            parts.unit = u.captured(2);
    }
    // "游客人数（单位：万人次）：黄山…", "…的时间，单位小时：我…": a unit note inside a
    // heading, before the colon that opens the data.
    static const QRegularExpression innerNote(
        uR"([（(]\s*单位\s*(?:都是|均为|均是|全是|都为)?[:：为是]?\s*([^\s\d（）()，,。；;]{1,8})\s*[)）]|[，,]\s*(?:\p{Han}{1,4}?)?单位\s*(?:都是|均为|均是|全是|都为|[为是])?\s*([^\s\d，,。；;、:：（）()]{1,8})\s*(?=[：:]))"_s);
    if (const QRegularExpressionMatch m = innerNote.match(text);
        m.hasMatch() && parts.unit.isEmpty()) {
        parts.unit = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        text.remove(m.capturedStart(), m.capturedLength());
    }
    // "各城市优良天数比例（%）北京：85；…": a unit in brackets ends the heading before the data.
    static const QRegularExpression headingUnit(
        uR"(^([^\d\n（）()：:，,。；;|\t{}\[\]"']{2,30})[（(]\s*([^\d\s（）()，,：:|是为]{1,8})\s*[)）](?=[^\s\d，,。；;：:|]))"_s);
    // ("空运和海运每公斤运费（元），美国…": or the comma after it.)
    static const QRegularExpression headingUnitComma(
        uR"(^([^\d\n（）()：:，,。；;|\t{}\[\]"']{2,30})[（(]\s*([^\d\s（）()，,：:|是为]{1,8})\s*[)）][，,](?=[^\s\d，,。；;：:|]))"_s);
    for (const QRegularExpression* re : {&headingUnit, &headingUnitComma})
        if (const QRegularExpressionMatch m = re->match(text);
            m.hasMatch() && parts.unit.isEmpty() && !SaysNoUnit(m.captured(2)) &&
            prose::IsUnitText(m.captured(2))) {
            parts.unit = m.captured(2);
            text.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + u'：');
        }
    // "…Q4 40（万元）", "…5.9（万亿元）": a unit in brackets after the last figure.
    static const QRegularExpression lastUnit(
        uR"((?<=[\d\s])[（(]\s*([^\d\s（）()，,]{1,5})\s*[)）]\s*$)"_s);
    // "（奶茶店月营收，万元）": a note that ends with the unit.
    static const QRegularExpression noteUnit(
        uR"([（(][^（）()\d]{1,20}[，,]\s*((?:万|亿|千)?(?:元|吨|人|台|件|个|次|度|公斤|千瓦时|人次|单|%|℃))\s*[)）]\s*$)"_s);
    if (const QRegularExpressionMatch m = noteUnit.match(text);
        m.hasMatch() && parts.unit.isEmpty()) {
        parts.unit = m.captured(1);
        text.truncate(m.capturedStart());
    }
    if (const QRegularExpressionMatch m = lastUnit.match(text);
        m.hasMatch() && !SaysNoUnit(m.captured(1))) {
        parts.unit = m.captured(1);
        text.truncate(m.capturedStart());
    }
    return text;
}

// "单位：万元", "市场份额（%）": a clause that only notes the unit (and what it counts);
// the unit and the topic go to parts.
bool NoteOfUnit(const QString& clause, AskParts& parts) {
    // (No pattern is tried on the many clauses with neither the word nor a bracket.)
    if (clause.contains(u"单位")) {
        if (const QRegularExpressionMatch m = UnitNote().match(clause);
            m.hasMatch() && !HasDigit(m.capturedView(1))) {
            parts.unit = m.captured(2);
            parts.topic = m.captured(1);
            return true;
        }
    }
    if (!clause.contains(u'（') && !clause.contains(u'(')) return false;
    const QRegularExpressionMatch m = BracketUnit().match(clause);
    if (!m.hasMatch() || SaysNoUnit(m.captured(2))) return false;
    static const QRegularExpression unitWord(u"^单位\\s*[:：为是]?\\s*"_s);
    parts.unit = m.captured(2).remove(unitWord);
    parts.topic = m.captured(1).trimmed();
    return true;
}

}  // namespace

AskParts SplitRequest(const QString& input) {
    AskParts parts;
    QString text = TakeUnitNotes(input, parts);
    // "share是百分比", "数值是市场份额%": a note that the values are percentages.
    static const QRegularExpression percentNote(
        uR"((?:^|(?<=[\s，。；;\]}|（(]))[^\d\s，。；;\]}|:：（(]{0,12}?(?:是|为|都是|均为)[^\d\s，。；;）)]{0,8}?(?:百分比|百分数|%)\s*(?=$|[，。；;\n）)]))"_s);
    if (const QRegularExpressionMatch m =
            parts.unit.isEmpty() && (text.contains(u'%') || text.contains(u"百分"))
                ? percentNote.match(text)
                : QRegularExpressionMatch();
        m.hasMatch()) {
        parts.unit = u"%"_s;
        text.remove(m.capturedStart(), m.capturedLength());
    }
    QString out;
    const auto isMark = [](QChar c) { return prose::In(c, u"，。；;\n"); };
    for (qsizetype from = 0; from < text.size();) {
        // A clause and the marks after it; marks that open the text belong to none.
        qsizetype body = from;
        while (body < text.size() && !isMark(text[body])) ++body;
        qsizetype end = body;
        while (end < text.size() && isMark(text[end])) ++end;
        const QString whole = text.mid(from, end - from);
        QString clause = text.mid(from, body - from);
        const bool none = body == from;
        from = end;
        if (none) continue;
        // Rows of a table ("城市,人口（万）", "| 季度 | 收入 |") are data, cell by cell.
        if (clause.contains(u'\t') || clause.contains(u'|') || clause.contains(u',') ||
            clause.contains(u'"')) {
            out += whole;
            continue;
        }
        // A clause taken out keeps the line break after it: the rows below stay rows.
        const QString lineBreak = whole.endsWith(u'\n') ? u"\n"_s : QString();
        // "…（公里），按从大到小排：上海 896", "标题叫各兴趣班报名人数：美术班 34人": a
        // request before the colon that opens the data; the heading before it then opens
        // the data.
        const qsizetype colon = clause.indexOf(u'：');
        const bool dataAfter = colon > 0 && HasDigit(QStringView(clause).mid(colon));
        if (IsRequest(clause) && !(dataAfter && IsRequest(clause.left(colon)))) {
            out += lineBreak;
            continue;
        }
        if (colon > 0 && IsRequest(clause.left(colon))) {
            while (out.endsWith(u'，') || out.endsWith(u',')) out.chop(1);
            out += whole.mid(colon);
            continue;
        }
        // "地铁年客运量：折线图", "地铁客运量 折线图", "门票 62 文创 25 饼图 百分比": requests
        // after a heading or the data, word by word.
        bool cut = false;
        for (qsizetype gap = std::max(colon, clause.trimmed().lastIndexOf(u' '));
             gap > 0 && !HasDigit(QStringView(clause).mid(gap)) &&
             (IsRequest(clause.mid(gap + 1)) || WishWord(clause.mid(gap + 1).trimmed()));
             gap = std::max(colon, clause.trimmed().lastIndexOf(u' '))) {
            clause.truncate(gap);
            cut = true;
        }
        if (cut) {
            out += clause + lineBreak;
            continue;
        }
        if (NoteOfUnit(clause, parts)) {
            out += lineBreak;
            continue;
        }
        out += whole;
    }
    parts.data = out;
    return parts;
}

}  // namespace shb::host::engine
