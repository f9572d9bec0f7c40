#include "Grid.h"

#include "GridParts.h"
#include "Lexicon.h"
#include "ProseParts.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;
using namespace grid;

namespace {

constexpr qsizetype kMostFacts = 2000;

// "一到四季度": a numeral and 到 said alone, then the key that ends the range.
bool OpensNumeralRange(const QList<Token>& tokens, qsizetype i) {
    static const QRegularExpression numeralTo(u"^[一二三四五六七八九十\\d]+[到至]$"_s);
    return i + 1 < tokens.size() && tokens[i].kind == Token::Word &&
           tokens[i].raw.contains(numeralTo) && tokens[i + 1].kind == Token::Key;
}
constexpr qsizetype kLongestText = 50000;

// "1.35吨标煤降到2023年的1.18吨标煤": a word after every figure, glued to its unit, is
// part of the unit.
void GlueUnitWords(QList<Names>& chunks, Names& figures) {
    const qsizetype k = figures.size();
    const qsizetype wordSize = k >= 1 && !chunks[1].isEmpty() ? chunks[1].front().text.size() : 0;
    bool unitWord = wordSize == 1 || (wordSize == 2 && k >= 2 && !figures.front().unit.isEmpty());
    for (qsizetype i = 1; i <= k && unitWord; ++i)
        unitWord = !chunks[i].isEmpty() && chunks[i].front().kind == Token::Word &&
                   chunks[i].front().text == chunks[1].front().text &&
                   figures[i - 1].unit == figures.front().unit;
    if (unitWord) {
        // "12人选周六、5人选周日": a verb of choice after every figure is no unit.
        const bool choice = Lexicon::Builtin().Is(u"choice-verb"_s, chunks[1].front().text);
        for (qsizetype i = 1; i <= k; ++i) {
            const QString word = chunks[i].takeFirst().text;
            if (!choice) figures[i - 1].unit += word;
        }
    }
}

struct Reader {
    QList<Fact> facts;
    QString title;
    Names pendingList;        // "2023年一季度、二季度、…" said before the figures
    Names headName;           // "北京：" before its figures
    bool strongHead = false;  // said after the title: the subject whatever follows
    Names titleHead;          // the heading's period or state
    Names leadHead;           // the name before the first colon, when it titled the text
    Names heading;            // the names of the heading before the first colon
    bool refused = false;
    int clauses = 0;  // clauses with figures so far
    QString range;    // "周一到周五"

    // "周一到周五": two periods joined by a range word.
    void NoteRange(const QList<Token>& clause) {
        QList<Token> seen;
        for (const Token& t : clause)
            if (t.kind != Token::Blank) seen.append(t);
        // "2021-2024年": one name that is a range.
        static const QRegularExpression within(uR"(\d\s*[-~～到至]\s*\d)"_s);
        for (qsizetype i = 0; i < seen.size(); ++i)
            if (seen[i].kind == Token::Key && seen[i].text.contains(within))
                // ("第1到5周": the ordinal said before the range is every step's.)
                range =
                    (i > 0 && seen[i - 1].raw.endsWith(u'第') ? u"第"_s : QString()) + seen[i].text;
        for (qsizetype i = 0; i + 2 < seen.size(); ++i)
            if (seen[i].kind == Token::Key && seen[i + 2].kind == Token::Key &&
                seen[i + 1].kind == Token::Word &&
                QStringList{u"到"_s, u"至"_s, u"~"_s, u"-"_s, u"—"_s}.contains(seen[i + 1].raw))
                range = seen[i].text + u'到' + seen[i + 2].text;
        for (qsizetype i = 0; i + 1 < seen.size(); ++i)
            if (OpensNumeralRange(seen, i)) range = seen[i].raw + seen[i + 1].text;
    }

    void NamesOnly(const QList<Token>& clause, bool colon) {
        NoteRange(clause);
        Names names;
        for (const Token& t : clause)
            if (IsName(t)) names.append(t);
        // ("杭州店7到12月：18、22…": the range gives the keys; the name heads the figures.)
        if (colon && !range.isEmpty() && names.size() == 2 && names[1].kind == Token::Key &&
            names[1].text == range)
            names.removeLast();
        QList<Names> groups = NameGroups(clause, facts.isEmpty());
        // "上周进场：苹果290吨…；这周进场：…": a period and what happened in it head the
        // figures as the period.
        static const QRegularExpression periodEnd(u"(?:年|月|季度|周)$"_s);
        if (colon && names.size() == 2 && names[0].kind == Token::Key &&
            (Lexicon::Builtin().Is(u"relative-period"_s, names[0].text) ||
             names[0].text.contains(periodEnd)) &&
            names[1].kind == Token::Word && !Lexicon::Builtin().Is(u"state"_s, names[1].text) &&
            (!facts.isEmpty() || !title.isEmpty())) {
            names.removeLast();
            groups = {names};
        }
        if (title.isEmpty() && facts.isEmpty()) {
            // The heading: its one period or state heads a first sentence that names none
            // ("各区今年新生儿数：东区3200…；去年：…", "改造前各工序能耗：…；改造后：…").
            titleHead = HeadingPeriod(names);
            // "执业药师人数，A店3人…；店员人数，A店12人…": a heading that is one name.
            if (titleHead.isEmpty() && names.size() == 1 && !colon) titleHead = names;
        }
        if (groups.size() >= 2) {
            pendingList = ListItems(groups);
            if (title.isEmpty() && facts.isEmpty()) title = Written(clause);
        } else if (names.size() == 1 && (colon || !facts.isEmpty() || !leadHead.isEmpty()) &&
                   (!title.isEmpty() || !facts.isEmpty())) {
            // ("问卷结果：选满意的，A小区120户…": the name after the heading heads them.)
            if (facts.isEmpty()) leadHead.clear();
            headName = names;
            strongHead = true;
        } else if (title.isEmpty() && (facts.isEmpty() || colon)) {
            title = Written(clause);
            // "干线平均时效（小时）上周：": the last name may head the figures after it.
            // "干线平均时效上周：", "2022年GDP：": the one period of the heading, last or
            // before the metric only, heads the figures after it.
            if (colon && !names.isEmpty()) {
                heading = names;
                const qsizetype periods =
                    std::count_if(names.begin(), names.end(),
                                  [](const Token& t) { return t.kind == Token::Key; });
                // ("这个月预算：…；实际：…": a state heads its figures, the period not.)
                // ("民宿1-6月收入：": not a range, which gives the labels.)
                static const QRegularExpression span(u"\\d\\s*[-~～到至]\\s*\\d"_s);
                const bool metricLast = names.size() >= 2 &&
                                        names[names.size() - 2].kind == Token::Key &&
                                        !names[names.size() - 2].text.contains(span) &&
                                        prose::kMetricWords.contains(names.back().text) &&
                                        !Lexicon::Builtin().Is(u"state"_s, names.back().text);
                headName = {periods == 1 && metricLast ? names[names.size() - 2] : names.back()};
                // ("计划：…；实际：…": a state alone is no title but the first subject.)
                strongHead = names.size() == 1 && Lexicon::Builtin().Is(u"state"_s, names[0].text);
                if (strongHead) title.clear();
                if (names.size() == 1 && facts.isEmpty()) leadHead = names;
            }
        }
    }

    // "华东、华南、华北三个区今年销售额分别为320、280、190万元": the list, then the
    // subject its figures belong to.
    void TakeLeadingList(QList<Names>& leading, QList<Names>& chunks) {
        if (leading.size() >= 2 && !leading.back().isEmpty() && !leading.front().isEmpty()) {
            // "华东区Q1、Q2…的销售额": words before the first item name the subject too.
            Names subject = leading.front();
            leading.front() = {subject.takeLast()};
            // "今年1月、2月", "2022年Q1、Q2": the first name's head is the subject's.
            if (Token& first = leading.front().front();
                first.parts > 1 && leading[1].size() == 1 && leading[1].front().parts == 1) {
                Token head = first;
                head.text = first.text.chopped(first.tail.size());
                head.parts = 1;
                subject.append(head);
                first.text = first.tail;
                first.parts = 1;
            }
            Names after = leading.back();
            leading.back() = {after.takeFirst()};
            subject.append(after);
            pendingList = ListItems(leading);
            chunks[0] = subject;
        }
    }

    // "各课程上课人次 瑜伽 3月380 4月420，…": in the first clause, three groups of names
    // parted by blanks before the first figure are a heading, a subject and a key.
    QList<Token> WithoutHeadingGroup(const QList<Token>& clause) {
        if (!facts.isEmpty() || !title.isEmpty() || !headName.isEmpty()) return clause;
        int groups = 0;
        qsizetype firstEnd = -1;
        bool inGroup = false;
        bool word = false;
        for (qsizetype i = 0; i < clause.size() && clause[i].kind != Token::Figure; ++i) {
            if (clause[i].kind == Token::Blank) {
                if (inGroup && groups == 1) firstEnd = i;
                inGroup = false;
            } else if (IsName(clause[i])) {
                if (!inGroup) ++groups;
                inGroup = true;
                word = word || (groups == 1 && clause[i].kind == Token::Word);
            } else if (clause[i].kind != Token::Word) {
                return clause;  // list marks or a colon: another layout
            }
        }
        // ("…的成交台数 新车 210 245 260": two groups before a run of bare figures are a
        // heading and a subject.)
        const qsizetype first =
            std::find_if(clause.begin(), clause.end(),
                         [](const Token& t) { return t.kind == Token::Figure; }) -
            clause.begin();
        const qsizetype second = NonBlank(clause, first, 1);
        const bool run = second < clause.size() && clause[second].kind == Token::Figure;
        // ("帮我画一下…的派件和揽件 张师傅派件86…": nor after a request to the tool.)
        const bool request = groups == 2 && firstEnd > 0 &&
                             !Lexicon::Builtin()
                                  .FindIn(u"request-word"_s, Written(clause.mid(0, firstEnd)))
                                  .isEmpty();
        // ("男女报名人数 2022年男6200…": nor before a period that heads its figures.)
        const qsizetype subject = firstEnd >= 0 ? NonBlank(clause, firstEnd, 1) : -1;
        const bool period = groups == 2 && subject >= 0 && subject < clause.size() &&
                            clause[subject].kind == Token::Key && IsPeriod({clause[subject]});
        if ((groups < 3 && !(groups == 2 && (run || request || period))) || firstEnd < 0 || !word)
            return clause;
        title = Written(clause.mid(0, firstEnd));
        return clause.mid(firstEnd + 1);
    }

    // "1栋报修42单完成40单", "主论坛报名600人实到540人": a verb the
    // tokenizer took for a connector is a key when it stands beside another key's figure.
    static QList<Token> WithStrippedKeys(QList<Token> clause) {
        const auto next = [&](qsizetype i, int step) {
            i = NonBlank(clause, i, step);
            return i >= 0 && i < clause.size() ? clause[i].kind : Token::Clause;
        };
        const qsizetype figures = std::count_if(
            clause.begin(), clause.end(), [](const Token& t) { return t.kind == Token::Figure; });
        for (qsizetype i = 0; i < clause.size(); ++i) {
            Token& t = clause[i];
            // ("分别为", "依次是", "借了": connectors indeed.)
            static const QRegularExpression connector(u"分别|依次|各自|[都为是了的]"_s);
            if (t.kind != Token::Word || t.raw.size() < t.text.size() + 2 ||
                !t.raw.startsWith(t.text) || next(i, 1) != Token::Figure ||
                t.raw.mid(t.text.size()).contains(connector))
                continue;
            if (next(i, -1) == Token::Figure) {
                t.text = t.raw;  // between two figures: the whole word is the key
            } else if (figures >= 2 && !t.text.isEmpty()) {
                Token key = t;
                key.text = t.raw.mid(t.text.size());
                t.raw = t.text;
                clause.insert(i + 1, key);
                ++i;
            }
        }
        return clause;
    }

    // "金殿厅7月到12月分别是8、6、…", "小王一模到三模分别是520、…": a range in the head of
    // a bare list gives its keys and is no part of the subject.
    QList<Token> WithoutRangeInHead(QList<Token> clause) {
        const auto first = std::find_if(clause.begin(), clause.end(),
                                        [](const Token& t) { return t.kind == Token::Figure; });
        const qsizetype figures = std::count_if(
            clause.begin(), clause.end(), [](const Token& t) { return t.kind == Token::Figure; });
        const qsizetype end = first - clause.begin();
        if (figures < 2) return clause;
        for (qsizetype i = 0; i < end; ++i) {
            if (clause[i].kind != Token::Word) continue;
            const bool joins =
                QStringList{u"到"_s, u"至"_s, u"~"_s, u"-"_s}.contains(clause[i].raw);
            if (joins && i > 0 && i + 1 < end && clause[i - 1].kind == Token::Key &&
                clause[i + 1].kind == Token::Key) {
                range = clause[i - 1].text + u'到' + clause[i + 1].text;
                clause.remove(i - 1, 3);
                return clause;
            }
            // "一到四季度分别是…"
            if (i + 1 < end && OpensNumeralRange(clause, i)) {
                range = clause[i].raw + clause[i + 1].text;
                clause.remove(i, 2);
                return clause;
            }
            QString before;
            QString after;
            if (!prose::ExpandRange(clause[i].text, figures, &before, &after).isEmpty()) {
                range = clause[i].text.mid(before.size(),
                                           clause[i].text.size() - before.size() - after.size());
                clause[i].text = before + after;
                return clause;
            }
        }
        return clause;
    }

    // Words after the last figure: requests to the tool name nothing, a note says what
    // was counted or the unit.
    void NotesAfterLastFigure(Names& last, Names& figures) {
        // "… 第五场 95 折线", "… 化妆品4次 按次数排个序": words to the tool after the last
        // figure name nothing.
        static const QRegularExpression sortWish(
            u"排.{0,2}序|排列|从(?:高|低|大|小|多|少)到(?:高|低|大|小|多|少)"_s);
        last.removeIf([](const Token& t) {
            return t.kind == Token::Word &&
                   (!Lexicon::Builtin().FindIn(u"request-word"_s, t.text).isEmpty() ||
                    t.text.contains(sortWish));
        });
        // "… 超市6.8（元/斤）差价真不小": a unit in brackets, then chatter.
        static const QRegularExpression bracketUnit(u"^[（(]([^（）()]{1,6})[)）]"_s);
        if (const QRegularExpressionMatch m =
                last.isEmpty() ? QRegularExpressionMatch() : bracketUnit.match(last.front().text);
            m.hasMatch() && prose::IsUnitText(m.captured(1))) {
            for (Token& f : figures)
                if (f.unit.isEmpty()) f.unit = m.captured(1);
            last.clear();
        }
        // "… 儿科 81% 这是床位使用率": a note on what was counted titles the chart.
        static const QRegularExpression whatNote(u"^(?:这是|这些是|以上是|以上为|上面是)"_s);
        if (figures.size() >= 2 && last.size() == 1 && last.front().kind == Token::Word &&
            last.front().text.contains(whatNote)) {
            if (title.isEmpty()) title = QString(last.front().text).remove(whatNote);
            last.clear();
        }
        // "周一 6.2 周二 4.8 … 周五 8.3 公里", "… 李子 30 单位吨", "… 760 都是元": a unit after
        // the last figure is the list's.
        static const QRegularExpression unitNote(u"^(?:单位|都是|均为|全是)[是为:：]?"_s);
        if (figures.size() >= 2 && last.size() == 1 && last.front().kind == Token::Word) {
            const QString unit = QString(last.front().text).remove(unitNote);
            if (!unit.isEmpty() && prose::MatchBaseUnit(unit, 0, false) == unit.size()) {
                // ("3.2万 … 3.8万 人次": the unit of figures that have only their multiplier.)
                for (Token& f : figures)
                    if (f.unit.isEmpty()) f.unit = unit;
                last.clear();
            }
        }
    }

    static bool IsMetric(const Token& t) {
        return t.kind == Token::Word &&
               (prose::kMetricWords.contains(t.text) || Lexicon::Builtin().Is(u"metric"_s, t.text));
    }

    // The key of a clause's first figure among the names before it: the last of the kind
    // the clause's other keys are: "1月DAU 12.3万、2月13.1万" keys 1月, "3月11日 官网 2300
    // 小程序" 官网.
    static qsizetype FirstKeyAt(const QList<Names>& chunks) {
        const qsizetype k = chunks.size() - 1;
        const bool keyKind = k >= 2 && AllKeys(chunks[1]);
        qsizetype at = chunks[0].size() - 1;
        while (k >= 2 && at > 0 && (chunks[0][at].kind == Token::Key) != keyKind) --at;
        // "7点 工作日 35 周末 12": a period of another kind than the next key is the
        // subject; the name next to the figure is the key.
        if (keyKind && at != chunks[0].size() - 1 &&
            chunks[0][at].text.back() != chunks[1].front().text.back())
            at = chunks[0].size() - 1;
        // ("A酒店一季度入住率62%": not what is measured, said after the key.)
        if ((k == 1 || keyKind) && at >= 1 && at == chunks[0].size() - 1 &&
            IsMetric(chunks[0][at]) && chunks[0][at - 1].kind == Token::Key)
            --at;
        return at;
    }

    // "座位数：A校区120、B校区80；会员数：A校区95、B校区76": the name that seemed to title
    // the text heads the first figures as the later names head theirs.
    void LeadHeadAsSubject() {
        if (leadHead.isEmpty() || facts.isEmpty()) return;
        const int first = facts.front().clause;
        QStringList firstKeys;
        QHash<QString, QStringList> laterKeys;
        for (const Fact& f : facts) {
            if (f.clause == first) {
                const Names& name = f.head.isEmpty() ? f.key : f.head;
                if (!f.subject.isEmpty() || name.isEmpty()) return;
                firstKeys.append(Text(name));
            } else {
                if (!f.headed || f.key.isEmpty()) return;
                laterKeys[Text(f.subject)].append(Text(f.key));
            }
        }
        if (laterKeys.isEmpty()) return;
        for (const QStringList& keys : laterKeys)
            if (keys != firstKeys) return;
        for (Fact& f : facts)
            if (f.clause == first) {
                f.subject = leadHead;
                f.headed = true;
                if (!f.head.isEmpty()) f.key = f.head;
                f.head.clear();
            }
        title.clear();
    }

    // "北京：周一20，周二22", "男生：12 15 18 9": the name before the colon is the subject.
    void UnderHeadName(Fact& f, const Names& head) {
        if (headName.isEmpty() ||
            !(head.isEmpty() || AllKeys(head) || strongHead || AllKeys(headName)))
            return;
        f.subject = headName;
        f.headed = true;
        if (!f.head.isEmpty()) f.key = f.head;
        f.head.clear();
        if (AllKeys(headName) && title.endsWith(Written(headName)))
            title.chop(Written(headName).size());
    }

    // "猫粮 320 猫砂 95 … 体检 150 上个月养猫的钱": a name before every figure, and words
    // after the last one that are no such name: a note.
    void NoteAfterNamedFigures(QList<Names>& chunks) {
        const qsizetype k = chunks.size() - 1;
        bool prefixed = k >= 2 && !chunks[0].isEmpty() &&
                        (chunks[k].size() >= 2 ||
                         (chunks[k].size() == 1 && chunks[k].front().text.size() >= 5));
        // ("60人选拿铁、…、30人选卡布奇诺": names that all start alike follow their figures.)
        bool alike = prefixed;
        for (qsizetype i = 1; i < k; ++i) {
            prefixed = prefixed && chunks[i].size() == 1;
            alike = alike && chunks[i].size() == 1 && !chunks[i].front().text.isEmpty() &&
                    !chunks[k].front().text.isEmpty() &&
                    chunks[i].front().text.front() == chunks[k].front().text.front();
        }
        prefixed = prefixed && !alike;
        if (prefixed) {
            if (title.isEmpty()) title = Written(chunks[k]);
            chunks[k].clear();
        }
    }

    void Figures(const QList<Token>& given) {
        const QList<Token> clause =
            WithoutRangeInHead(WithoutHeadingGroup(WithStrippedKeys(given)));
        ++clauses;
        QList<Names> chunks{Names{}};
        QList<Names> leading{Names{}};  // the names before the first figure, by list item
        Names figures;
        for (const Token& t : clause) {
            if (t.kind == Token::Figure) {
                figures.append(t);
                chunks.append(Names{});
            } else if (IsName(t)) {
                chunks.back().append(t);
                if (figures.isEmpty()) leading.back().append(t);
            } else if (t.kind == Token::List && figures.isEmpty()) {
                leading.append(Names{});
            }
        }
        TakeLeadingList(leading, chunks);
        if (Unsure(clause)) refused = true;
        const qsizetype k = figures.size();
        GlueUnitWords(chunks, figures);
        NotesAfterLastFigure(chunks[k], figures);
        NoteAfterNamedFigures(chunks);
        bool suffix = !chunks[k].isEmpty();
        for (qsizetype i = 1; i < k; ++i) suffix = suffix && !chunks[i].isEmpty();
        bool bare = k >= 2;
        for (qsizetype i = 1; i <= k; ++i) bare = bare && chunks[i].isEmpty();
        if (!suffix && !bare && !chunks[k].isEmpty()) refused = true;
        // A unit written once after a bare list covers the list.
        if (bare)
            for (Token& f : figures)
                if (f.bareUnit) {
                    f.multiplier = figures.back().multiplier;
                    f.unit = figures.back().unit;
                }
        // A clause that names its own subject is not under the heading's.
        const bool ownSubject = std::any_of(chunks[0].begin(), chunks[0].end(),
                                            [](const Token& t) { return t.kind == Token::Word; }) &&
                                !suffix && !bare && chunks[0].size() >= 2;
        for (qsizetype i = 0; i < k; ++i) {
            Fact f;
            f.figure = figures[i];
            if (suffix) {
                f.subject = chunks[0];
                f.key = WithoutChoiceVerb(chunks[i + 1], f.chosen);
                f.suffixed = true;
            } else if (bare) {
                f.subject = chunks[0];
                f.listed = true;
            } else if (i > 0) {
                f.key = chunks[i];
            } else if (chunks[0].size() >= 2) {
                const qsizetype at = FirstKeyAt(chunks);
                f.key = {chunks[0][at]};
                f.subject = chunks[0];
                f.subject.removeAt(at);
                // "A酒店一季度入住率62%": what is measured, after the key, names no subject.
                if (at == chunks[0].size() - 2 && f.subject.size() >= 2 &&
                    IsMetric(f.subject.back())) {
                    if (title.isEmpty()) title = f.subject.back().text;
                    f.subject.removeLast();
                }
            } else {
                f.head = chunks[0];
            }
            if (i > 0 && !bare && !suffix && chunks[i].size() > 1) refused = true;
            if (f.subject.isEmpty() && !ownSubject) UnderHeadName(f, chunks[0]);
            f.clause = clauses;
            facts.append(f);
        }
        // "问卷结果：男生 42人选拿铁，30人选美式…": a clause that names its own subject
        // ends the heading's reach; the clauses after carry that subject.
        if (suffix && !chunks[0].isEmpty() &&
            std::any_of(chunks[0].begin(), chunks[0].end(),
                        [](const Token& t) { return t.kind == Token::Word; }))
            headName.clear();
        // Thousands of figures are a pasted table or a log, not a grid told in words.
        if (facts.size() > kMostFacts) refused = true;
    }
};

// "三名队员五次测试的100米成绩（秒）\n第一次：…", "两台设备4次检测的5分钟噪声": a line whose
// figures or counts stand inside its words heads the lines after it.
bool FiguresInsideWords(const QList<Token>& clause) {
    bool any = false;
    for (qsizetype i = 0; i < clause.size(); ++i)
        if (clause[i].kind == Token::Figure) {
            if (i == 0 || i + 1 == clause.size() || clause[i - 1].kind != Token::Word ||
                clause[i + 1].kind != Token::Word || clause[i + 1].text.isEmpty())
                return false;
            any = true;
        }
    return any;
}

}  // namespace

std::optional<ChartData> ReadGrid(const QString& text) {
    // A grid told in words is typed; a text this long is a paste for the other readers.
    if (text.size() > kLongestText) return std::nullopt;
    // Tables are for the table readers, and so are rows whose columns a note after them
    // names ("…\nQ4 500 515\n每行数字依次是计划、实际").
    static const QRegularExpression columnNote(
        u"(?:每行|每列|列)\\S{0,4}?(?:依次|分别)(?:是|为)"_s);
    static const QRegularExpression digit(u"\\d"_s);
    if (text.contains(u'|') || text.contains(u'\t')) return std::nullopt;
    if (const qsizetype note = text.indexOf(columnNote); note > 0 && text.indexOf(digit) < note)
        return std::nullopt;
    QList<Token> tokens = Tokenize(text);
    PartClauses(tokens);
    if (PlainList(tokens)) return std::nullopt;
    Reader r;
    QList<Token> clause;
    // A name before a colon heads the clauses up to the end of its sentence.
    const auto flush = [&](bool colon, bool sentenceEnd, bool lineEnd = false) {
        ValuesAmongNames(clause);
        const qsizetype figures = std::count_if(
            clause.begin(), clause.end(), [](const Token& t) { return t.kind == Token::Figure; });
        const bool headingLine = lineEnd && figures <= 2 && FiguresInsideWords(clause);
        // "官网和小程序近7天访问量：": a heading, whatever figures it holds.
        if (!figures || ((colon || headingLine) && r.facts.isEmpty() && r.title.isEmpty()))
            r.NamesOnly(clause, colon);
        else {
            r.NoteRange(clause);
            r.Figures(clause);
        }
        clause.clear();
        if (sentenceEnd) {
            r.headName.clear();
            r.strongHead = false;
        }
    };
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        if (t.kind == Token::Clause || t.kind == Token::Colon) {
            // "调查了200位顾客，其中60人…": the whole before its parts is for the totals.
            const bool whole = t.kind == Token::Clause && i + 1 < tokens.size() &&
                               tokens[i + 1].kind == Token::Word &&
                               tokens[i + 1].raw.startsWith(u"其中");
            if (whole) clause.clear();
            flush(t.kind == Token::Colon, t.kind == Token::Clause && !prose::In(t.text[0], u"，,"),
                  t.kind == Token::Clause && t.text.startsWith(u'\n'));
        } else {
            clause.append(t);
        }
        if (r.refused) return std::nullopt;
    }
    flush(false, true);
    r.LeadHeadAsSubject();
    // "三个学员练了三个月，体脂率…": how long, said alone before the figures, is a remark.
    static const QStringList spans = prose::Words(u"个月 天 年 周 小时 分钟"_s);
    if (r.facts.size() >= 3 && r.facts[0].clause != r.facts[1].clause &&
        spans.contains(r.facts[0].figure.unit) &&
        std::none_of(r.facts.begin() + 1, r.facts.end(),
                     [&](const Fact& f) { return f.figure.unit == r.facts[0].figure.unit; }))
        r.facts.removeFirst();
    // A plain list of names and figures ("第1组 107，第2组 114"), no name said twice, is
    // no grid.
    QSet<QString> names;
    bool plain = true;
    for (const Fact& f : r.facts) {
        const QString name = Text(f.head.isEmpty() ? f.key : f.head);
        plain = plain && f.subject.isEmpty() && !f.listed && !f.suffixed && !names.contains(name);
        names.insert(name);
    }
    // (One clause of periods and figures, "周一 6.2 周二 4.8 周三 7.5 公里", is read here.)
    if (r.clauses == 1 && r.facts.size() >= 3 &&
        std::all_of(r.facts.begin(), r.facts.end(),
                    [](const Fact& f) { return AllKeys(f.head.isEmpty() ? f.key : f.head); }))
        plain = false;
    static const QRegularExpression slashPair(uR"(\d[%℃]?\s*/\s*\d)"_s);
    if (r.refused || r.facts.size() < 2 || plain ||
        !Resolve(r.facts, r.pendingList, r.title, {r.titleHead, r.heading}, r.range,
                 text.contains(slashPair)))
        return std::nullopt;
    return Lay(r.facts, r.title);
}

}  // namespace shb::host::engine
