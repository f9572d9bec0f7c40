#include "Grid.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "Tokens.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

using Names = QList<Token>;  // the words and keys between two figures

struct Fact {
    Names subject;
    Names key;
    Names head;  // one name before the figure: subject or key, decided from the others
    Token figure;
    bool listed = false;    // one of a bare list ("88 86 90 87"): keys by position
    bool chosen = false;    // its key follows a verb of choice ("60人选拿铁")
    bool suffixed = false;  // its key follows it ("47胜35负")
    bool headed = false;    // its subject is a name before a colon ("我家：伙食2800…")
};

// A period, maybe with the metric it measures: "2022年", "2022年GDP".
// "2023年游客量": a period first, the rest what is measured.
bool IsPeriod(const Names& names) {
    return !names.isEmpty() && names.front().kind == Token::Key &&
           std::all_of(names.begin() + 1, names.end(),
                       [](const Token& t) { return t.kind == Token::Word; });
}

bool IsName(const Token& t) {
    return t.kind == Token::Key || (t.kind == Token::Word && !t.text.isEmpty());
}

// A clause as written, for a title.
QString Written(const QList<Token>& clause) {
    QString s;
    for (const Token& t : clause)
        if (t.kind == Token::Word)
            s += t.raw;
        else if (t.kind == Token::Blank)
            s += u' ';
        else if (t.kind == Token::List)
            s += u'、';
        else
            s += t.text;
    return s.trimmed();
}

QString Text(const Names& names) {
    QString s;
    for (const Token& t : names) s += t.text;
    return s;
}

// Names listed before their figures: "三个同学的语文、数学、英语成绩" gives 语文, 数学, 英语;
// "2023年一季度、二季度" gives 一季度, 二季度; "英语三科" gives 英语.
Names ListItems(const QList<Names>& groups) {
    // Each group gives the name of the kind most single names are: "2023年的市占率" among
    // "2021年", "2022年" gives 2023年.
    int keys = 0;
    int singles = 0;
    for (const Names& g : groups)
        if (g.size() == 1) {
            ++singles;
            keys += g.front().kind == Token::Key;
        }
    // "三个城市一月和七月的平均气温": names in every group give the kind.
    const bool keyInEach = std::all_of(groups.begin(), groups.end(), [](const Names& g) {
        return g.isEmpty() ||
               std::any_of(g.begin(), g.end(), [](const Token& t) { return t.kind == Token::Key; });
    });
    const bool keyKind = keys * 2 > singles || (singles == 0 && keyInEach);
    Names names;
    for (const Names& g : groups) {
        if (g.isEmpty()) continue;  // "甲、、乙"
        // "3月 4月 5月 6月 各类活动场次": words after a list of periods are its heading.
        if (keyKind &&
            std::none_of(g.begin(), g.end(), [](const Token& t) { return t.kind == Token::Key; }))
            continue;
        const auto it = std::find_if(
            g.begin(), g.end(), [&](const Token& t) { return (t.kind == Token::Key) == keyKind; });
        names.append(g.size() > 1 && it != g.end() ? *it : g.front());
        if (g.size() > 1 && it == g.end()) names.back().text = Text(g);
    }
    if (names.size() < 2) return {};
    if (names.front().parts > 1 && names[1].parts == 1) names.front().text = names.front().tail;
    // "英语三科", "三模三次考试", "王五三人": a count of the items ends the list.
    static const QRegularExpression count(
        u"[两一二三四五六七八九十\\d]+[个项门科种类家位名人所款样次场轮期届批地国省市城区店队组]"_s);
    Token& last = names.back();
    for (QRegularExpressionMatchIterator it = count.globalMatch(last.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = m.capturedEnd() - 1;
        qsizetype at = end - 1;
        while (at > m.capturedStart() && at >= 1 &&
               prose::NumeralValue(QStringView(last.text).mid(at, end - at)) != names.size() &&
               last.text.mid(at, end - at).toInt() != names.size())
            --at;
        const QString n = last.text.mid(at, end - at);
        if (at >= 1 && (prose::NumeralValue(n) == names.size() || n.toInt() == names.size())) {
            last.text.truncate(at);
            break;
        }
    }
    Token& first = names.front();
    if (const qsizetype de = first.text.lastIndexOf(u'的'); de > 0 && de + 1 < first.text.size())
        first.text = first.text.mid(de + 1);
    prose::TakeBracketUnit(last.text);  // "实际工期（天）"
    if (const qsizetype de = last.text.indexOf(u'的'); de > 0) last.text.truncate(de);
    // "女生每天的时间分配": how often is no part of the name.
    for (const QString& w : prose::kLeadingFillers)
        if (w.size() >= 2 && last.text.size() > w.size() && last.text.endsWith(w))
            last.text.chop(w.size());
    if (const qsizetype n = prose::MatchSuffixAny(last.text, prose::kMetricWords);
        n && n < last.text.size())
        last.text = prose::StripConnectors(last.text.chopped(n));
    return names;
}

bool AllKeys(const Names& names) {
    return !names.isEmpty() && std::all_of(names.begin(), names.end(),
                                           [](const Token& t) { return t.kind == Token::Key; });
}

// Words that say the figure is about another figure, a whole or the rest: left to the
// other readers.
bool Unsure(const QList<Token>& clause) {
    const Lexicon& lex = Lexicon::Builtin();
    static const QStringList remarks = prose::Words(u"同比 环比 增长 下降 增加 减少"_s);
    // "增长了8%" is said of another figure; "增长到6.8亿" gives the figure itself.
    const auto remark = [](const QString& raw, const QString& r) {
        for (qsizetype at = raw.indexOf(r); at >= 0; at = raw.indexOf(r, at + 1))
            if (at + r.size() >= raw.size() || !prose::In(raw[at + r.size()], u"到至为"))
                return true;
        return false;
    };
    for (const Token& t : clause) {
        if (t.kind != Token::Word) continue;
        if (prose::ComparisonAt(t.raw) >= 0 || !lex.FindIn(u"total"_s, t.raw).isEmpty() ||
            !lex.FindIn(u"remainder"_s, t.raw).isEmpty() ||
            std::any_of(remarks.begin(), remarks.end(),
                        [&](const QString& r) { return remark(t.raw, r); }))
            return true;
    }
    return false;
}

// "最喜欢拿铁", "的人选择了A方案": the verb before a name that follows its figure.
Names WithoutChoiceVerb(Names names, bool& chosen) {
    if (names.isEmpty() || names.front().kind != Token::Word) return names;
    QString w = names.front().text;
    const QString verb = Lexicon::Builtin().FindIn(u"choice-verb"_s, w);
    if (const qsizetype at = verb.isEmpty() ? -1 : w.indexOf(verb);
        at >= 0 && at + verb.size() < w.size()) {
        w.remove(0, at + verb.size());
        if (w.startsWith(u'了') && w.size() > 1) w.remove(0, 1);
        chosen = true;
    }
    names.front().text = prose::StripConnectors(w);
    return names;
}

// "官网 1980 小程序": a bare number after a name and before another name is that
// name's value, not a year.
void ValuesAmongNames(QList<Token>& clause) {
    for (qsizetype i = 1; i + 1 < clause.size(); ++i) {
        qsizetype next = i + 1;
        while (next < clause.size() && clause[next].kind == Token::Blank) ++next;
        qsizetype prev = i - 1;
        while (prev > 0 && clause[prev].kind == Token::Blank) --prev;
        if (clause[i].maybeFigure && clause[prev].kind == Token::Word && next < clause.size() &&
            (clause[next].kind == Token::Word || clause[next].kind == Token::List)) {
            clause[i].kind = Token::Figure;
            clause[i].bareUnit = true;
        }
    }
}

// The one period of a heading, or the state it starts with.
Names HeadingPeriod(const Names& names) {
    const qsizetype periods = std::count_if(names.begin(), names.end(),
                                            [](const Token& t) { return t.kind == Token::Key; });
    if (periods == 1)
        return {*std::find_if(names.begin(), names.end(),
                              [](const Token& t) { return t.kind == Token::Key; })};
    const Lexicon& lex = Lexicon::Builtin();
    for (const QString& cls : {u"state"_s, u"relative-period"_s})
        if (!names.isEmpty() && names.front().kind == Token::Word)
            for (const QString& w : lex.Words(cls))
                if (w.size() >= 2 && names.front().text.startsWith(w)) {
                    Token t = names.front();
                    t.text = w;
                    return {t};
                }
    return {};
}

constexpr qsizetype kMostFacts = 2000;
constexpr qsizetype kLongestText = 50000;

struct Reader {
    QList<Fact> facts;
    QString title;
    Names pendingList;        // "2023年一季度、二季度、…" said before the figures
    Names headName;           // "北京：" before its figures
    bool strongHead = false;  // said after the title: the subject whatever follows
    Names titleHead;          // the heading's period or state
    bool figuresBehind = true;
    bool refused = false;

    void NamesOnly(const QList<Token>& clause, bool colon) {
        Names names;
        for (const Token& t : clause)
            if (IsName(t)) names.append(t);
        QList<Names> groups{Names{}};
        for (const Token& t : clause) {
            if (t.kind == Token::List || t.kind == Token::Blank) {
                groups.append(Names{});
            } else if (t.kind == Token::Word && !t.text.isEmpty() && facts.isEmpty()) {
                // "92号汽油和0号柴油的价格": names joined in a heading are a list too.
                static const QRegularExpression joiner(u"[和与及]"_s);
                const QStringList parts = t.text.split(joiner, Qt::SkipEmptyParts);
                for (qsizetype p = 0; p < parts.size(); ++p) {
                    if (p > 0) groups.append(Names{});
                    Token part = t;
                    part.text = parts[p];
                    groups.back().append(part);
                }
            } else if (IsName(t)) {
                groups.back().append(t);
            }
        }
        groups.removeIf([](const Names& g) { return g.isEmpty(); });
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
        } else if (names.size() == 1 && (colon || !facts.isEmpty()) &&
                   (!title.isEmpty() || !facts.isEmpty())) {
            headName = names;
            strongHead = true;
        } else if (title.isEmpty() && (facts.isEmpty() || colon)) {
            title = Written(clause);
            // "干线平均时效（小时）上周：": the last name may head the figures after it.
            // "干线平均时效上周：", "2022年GDP：": the one period of the heading, last or
            // before the metric only, heads the figures after it.
            if (colon && !names.isEmpty()) {
                const qsizetype periods =
                    std::count_if(names.begin(), names.end(),
                                  [](const Token& t) { return t.kind == Token::Key; });
                const bool metricLast = names.size() >= 2 &&
                                        names[names.size() - 2].kind == Token::Key &&
                                        prose::kMetricWords.contains(names.back().text);
                headName = {periods == 1 && metricLast ? names[names.size() - 2] : names.back()};
            }
        }
    }

    void Figures(const QList<Token>& clause) {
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
        // "华东、华南、华北三个区今年销售额分别为320、280、190万元": the list, then the
        // subject its figures belong to.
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
        if (Unsure(clause)) refused = true;
        const qsizetype k = figures.size();
        // "1.35吨标煤降到2023年的1.18吨标煤": a word after every figure, glued to its unit,
        // is part of the unit.
        const qsizetype wordSize =
            k >= 1 && !chunks[1].isEmpty() ? chunks[1].front().text.size() : 0;
        bool unitWord =
            wordSize == 1 || (wordSize == 2 && k >= 2 && !figures.front().unit.isEmpty());
        for (qsizetype i = 1; i <= k && unitWord; ++i)
            unitWord = !chunks[i].isEmpty() && chunks[i].front().kind == Token::Word &&
                       chunks[i].front().text == chunks[1].front().text &&
                       figures[i - 1].unit == figures.front().unit;
        if (unitWord) {
            for (qsizetype i = 1; i <= k; ++i) {
                figures[i - 1].unit += chunks[i].takeFirst().text;
            }
        }
        // "… 第五场 95 折线": words to the tool after the last figure name nothing.
        chunks[k].removeIf([](const Token& t) {
            return t.kind == Token::Word &&
                   !Lexicon::Builtin().FindIn(u"request-word"_s, t.text).isEmpty();
        });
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
                // The key is the last name of the kind the clause's other keys are:
                // "1月DAU 12.3万、2月13.1万" keys 1月, "3月11日 官网 2300 小程序" 官网.
                const bool keyKind = k >= 2 && AllKeys(chunks[1]);
                qsizetype at = chunks[0].size() - 1;
                while (k >= 2 && at > 0 && (chunks[0][at].kind == Token::Key) != keyKind) --at;
                f.key = {chunks[0][at]};
                f.subject = chunks[0];
                f.subject.removeAt(at);
            } else {
                f.head = chunks[0];
            }
            if (i > 0 && !bare && !suffix && chunks[i].size() > 1) refused = true;
            // "北京：周一20，周二22", "男生：12 15 18 9": the name before the colon is
            // the subject.
            if (!headName.isEmpty() && f.subject.isEmpty() && !ownSubject &&
                (chunks[0].isEmpty() || AllKeys(chunks[0]) || strongHead || AllKeys(headName))) {
                f.subject = headName;
                f.headed = true;
                if (!f.head.isEmpty()) f.key = f.head;
                f.head.clear();
                if (title.endsWith(Written(headName))) title.chop(Written(headName).size());
            }
            facts.append(f);
        }
        // Thousands of figures are a pasted table or a log, not a grid told in words.
        if (facts.size() > kMostFacts) refused = true;
    }
};

// Every fact with its subject and key, or false.
bool Resolve(QList<Fact>& facts, const Names& pendingList, const QString& title,
             const Names& titleHead) {
    QSet<QString> keys;
    bool keysAreNames = true;
    for (const Fact& f : facts)
        if (!f.key.isEmpty()) {
            keys.insert(Text(f.key));
            keysAreNames = keysAreNames && AllKeys(f.key);
        }
    const QStringList states = Lexicon::Builtin().Words(u"state"_s);
    // "小明语文90数学85，小红语文88数学92": what every head ends with is the key.
    QString shared;
    int heads = 0;
    for (const Fact& f : facts) {
        if (f.head.isEmpty()) continue;
        const QString h = Text(f.head);
        if (heads++ == 0) shared = h;
        while (!shared.isEmpty() && !h.endsWith(shared)) shared.remove(0, 1);
    }
    for (Fact& f : facts) {
        if (f.head.isEmpty()) continue;
        const QString h = Text(f.head);
        if (keys.contains(h) || (AllKeys(f.head) && keysAreNames && !keys.isEmpty())) {
            f.key = f.head;
            continue;
        }
        qsizetype cut = 0;
        for (const QString& k : keys)
            if (h.endsWith(k) && k.size() < h.size()) cut = std::max(cut, k.size());
        for (const QString& s : states)
            if (h.endsWith(s) && s.size() < h.size()) cut = std::max(cut, s.size());
        // "万象城店工作日" under "工作日和周末的日均客流": a name the heading gives.
        for (qsizetype n = h.size() - 1; n >= 2 && !cut; --n)
            if (title.contains(h.right(n))) cut = n;
        // "招牌牛肉面调价前" beside the key "调价后": a word that differs by one end.
        for (const QString& k : keys) {
            const QString end = h.right(k.size());
            if (k.size() >= 2 && k.size() < h.size() &&
                (end.chopped(1) == k.chopped(1) || end.mid(1) == k.mid(1)))
                cut = std::max(cut, k.size());
        }
        // As long as the other keys are ("一班语文" among "数学": 语文, not 班语文).
        if (!cut && heads >= 2 && !shared.isEmpty() && shared.size() < h.size())
            cut = keys.isEmpty() ? shared.size() : std::min(shared.size(), keys.begin()->size());
        if (!cut) return false;
        // "顺丰平均时效": the modifier goes with what is measured.
        for (const QString& m : Lexicon::Builtin().Words(u"metric-prefix"_s))
            if (h.chopped(cut).endsWith(m) && h.size() - cut > m.size()) cut += m.size();
        Token subject = f.head.front();
        subject.text = prose::StripConnectors(h.chopped(cut));
        Token key = f.head.front();
        key.kind = Token::Word;
        key.text = h.right(cut);
        f.subject = {subject};
        f.key = {key};
    }
    // Words around the names others use alone are a heading: "受访者里男性" among "男性",
    // "这次问卷18-24岁" among "25-34岁".
    int keySubjects = 0;
    int subjects = 0;
    for (const Fact& f : facts)
        if (!f.subject.isEmpty()) {
            ++subjects;
            keySubjects += AllKeys(f.subject);
        }
    // "今年4月" among "5月", "6月": the first period carries the heading's.
    for (Names Fact::*role : {&Fact::subject, &Fact::key}) {
        const Names first = facts.front().*role;
        if (first.size() != 1 || first.front().parts < 2) continue;
        bool others = false;
        bool single = true;
        for (const Fact& f : facts) {
            const Names& n = f.*role;
            if (n.isEmpty() || Text(n) == Text(first)) continue;
            others = true;
            single =
                single && n.size() == 1 && n.front().kind == Token::Key && n.front().parts == 1;
        }
        if (!others || !single) continue;
        for (Fact& f : facts)
            if (!(f.*role).isEmpty() && Text(f.*role) == Text(first)) {
                (f.*role).front().text = first.front().tail;
                (f.*role).front().parts = 1;
            }
    }
    QHash<QString, int> given;  // how often each key is said
    for (const Fact& f : facts)
        if (!f.key.isEmpty()) ++given[Text(f.key)];
    for (Fact& f : facts) {
        if (keySubjects * 2 > subjects && !AllKeys(f.subject) &&
            std::any_of(f.subject.begin(), f.subject.end(),
                        [](const Token& t) { return t.kind == Token::Key; }))
            f.subject.removeIf([](const Token& t) { return t.kind != Token::Key; });
        if (f.key.size() != 1) continue;
        // Only a key said once carries such words; "非常满意" beside "满意" is a key of its own.
        const QString k = Text(f.key);
        for (qsizetype n = 1; n < k.size() && given.value(k) == 1; ++n)
            if (given.contains(k.right(n))) {
                f.key.front().text = k.right(n);
                break;
            }
    }
    // A first sentence without a subject of its own, when later ones have theirs, is
    // under the heading's period or state.
    if (!titleHead.isEmpty() && !facts.isEmpty() && facts.front().subject.isEmpty() &&
        std::any_of(facts.begin(), facts.end(), [](const Fact& f) { return !f.subject.isEmpty(); }))
        for (Fact& f : facts) {
            if (!f.subject.isEmpty()) break;
            f.subject = titleHead;
            f.headed = true;
        }
    // Subjects carry on to the facts after them; bare lists take their keys by place,
    // from a list said before the figures or from the subject before.
    Names subject;
    bool headed = false;
    QList<Names> runKeys;
    QList<Names> prevKeys;
    for (qsizetype i = 0; i < facts.size();) {
        if (!facts[i].subject.isEmpty() && Text(facts[i].subject) != Text(subject)) {
            subject = facts[i].subject;
            headed = facts[i].headed;
            if (!runKeys.isEmpty()) prevKeys = runKeys;
            runKeys.clear();
        }
        facts[i].headed = headed;
        if (!facts[i].listed) {
            facts[i].subject = subject;
            runKeys.append(facts[i].key);
            ++i;
            continue;
        }
        qsizetype n = 0;
        while (i + n < facts.size() && facts[i + n].listed &&
               Text(facts[i + n].subject) == Text(facts[i].subject))
            ++n;
        QList<Names> byPlace;
        if (pendingList.size() == n)
            for (const Token& t : pendingList) byPlace.append({t});
        else if (prevKeys.size() == n)
            byPlace = prevKeys;
        else
            return false;
        for (qsizetype j = 0; j < n; ++j) {
            facts[i + j].key = byPlace[j];
            facts[i + j].subject = subject;
        }
        runKeys = byPlace;
        i += n;
    }
    return true;
}

bool AllStates(const QStringList& names) {
    const Lexicon& lex = Lexicon::Builtin();
    return std::all_of(names.begin(), names.end(), [&](const QString& n) {
        return lex.Is(u"state"_s, n) || lex.Is(u"relative-period"_s, n);
    });
}

QString NameOf(const Names& names) {
    return prose::StripConnectors(Text(names));
}

// "华为手机出货量" among "苹果", "小米": a metric only one subject carries is no part of
// its name; "原材料成本" among "人工成本" keeps it.
QStringList WithoutLoneMetrics(QStringList subjects) {
    const QStringList given = subjects;
    const auto others = [&](qsizetype i, const auto& test) {
        for (qsizetype j = 0; j < given.size(); ++j)
            if (j != i && test(given[j])) return true;
        return false;
    };
    const QStringList tails = Lexicon::Builtin().Words(u"name-tail"_s);
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        QString& s = subjects[i];
        // "去年同期", "2023年对应": a word that points back is no part of the name.
        for (const QString& t : tails)
            if (s.endsWith(t) && s.size() > t.size()) s.chop(t.size());
        const qsizetype n = prose::MatchSuffixAny(s, prose::kMetricWords);
        if (!n || n == s.size()) continue;
        const QString metric = s.right(n);
        // "我国汽车产量" among "销量": the subjects are metrics.
        if (others(i, [&](const QString& o) { return o.endsWith(metric); })) continue;
        const bool metrics =
            !others(i, [](const QString& o) { return !prose::kMetricWords.contains(o); });
        s = metrics ? metric : prose::StripConnectors(s.chopped(n));
    }
    // "北京人均可支配收入", "甲厂单位产品能耗" among names as short as "上海", "乙厂":
    // the name is as long as the others, the rest says what is measured.
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        const qsizetype size = i == 0 ? (given.size() > 1 ? given[1].size() : 0) : given[0].size();
        const bool alike =
            size >= 2 && !others(i, [&](const QString& o) { return o.size() != size; });
        const QString rest = given[i].mid(size);
        if (alike && rest.size() >= 2 &&
            !others(i, [&](const QString& o) { return subjects[i].startsWith(o); }) &&
            (prose::MatchSuffixAny(rest, prose::kMetricWords) ||
             !Lexicon::Builtin().FindIn(u"metric"_s, rest).isEmpty() ||
             !Lexicon::Builtin().FindIn(u"metric-prefix"_s, rest).isEmpty()))
            subjects[i].truncate(size);
    }
    // "北京的最高" among "上海": what follows 的 describes the figure.
    for (qsizetype i = 0; i < subjects.size(); ++i)
        if (const qsizetype de = subjects[i].indexOf(u'的');
            de >= 1 && !others(i, [](const QString& o) { return o.contains(u'的'); }))
            subjects[i].truncate(de);
    return subjects;
}

std::optional<ChartData> Lay(const QList<Fact>& facts, const QString& title) {
    QStringList subjects;
    QStringList keys;
    bool keysAreNames = true;
    bool subjectsArePeriods = true;
    bool headed = true;
    bool suffixed = true;
    bool listed = false;
    bool chosen = false;
    QHash<std::pair<QString, QString>, qsizetype> cell;
    for (qsizetype i = 0; i < facts.size(); ++i) {
        const QString s = NameOf(facts[i].subject);
        const QString k = NameOf(facts[i].key);
        listed = listed || facts[i].listed;
        chosen = chosen || facts[i].chosen;
        if (k.isEmpty()) return std::nullopt;
        if (!subjects.contains(s)) subjects.append(s);
        if (!keys.contains(k)) keys.append(k);
        keysAreNames = keysAreNames && AllKeys(facts[i].key);
        subjectsArePeriods = subjectsArePeriods && IsPeriod(facts[i].subject);
        headed = headed && facts[i].headed;
        suffixed = suffixed && facts[i].suffixed;
        if (cell.contains({s, k})) return std::nullopt;
        cell.insert({s, k}, i);
    }
    // One series only where every name follows its figure ("60人选拿铁"); the other
    // readers know lists of one series better.
    const bool oneSeries = subjects.size() == 1 && suffixed;
    if (oneSeries ? keys.size() < 2
                  : subjects.size() < 2 || keys.size() < 2 || subjects.contains(QString()) ||
                        cell.size() != subjects.size() * keys.size())
        return std::nullopt;
    // Periods, bands, ordinals and names listed for every subject ("A分别为…") go on the
    // axis; otherwise the subjects do.
    // States and relative periods ("计划/实际", "今年/去年") are series; names chosen
    // after a figure ("60人选拿铁") are the items.
    // Else the dimension with more members: "东校区 线上广告120人、老学员推荐80人、地推40人；
    // 西校区 …" draws three channels for two campuses.
    const bool byKey =
        oneSeries || AllStates(subjects) ||
        (!AllStates(keys) &&
         (keysAreNames || (!subjectsArePeriods &&
                           (keys.size() > subjects.size() ||
                            (keys.size() == subjects.size() && (listed || chosen || headed))))));
    const QStringList& labels = byKey ? keys : subjects;
    const QStringList& names = byKey ? subjects : keys;
    QStringList shownSubjects = WithoutLoneMetrics(subjects);
    // "2023年游客量" among "2024年": the period alone names the series or the item.
    if (subjectsArePeriods)
        for (qsizetype i = 0; i < facts.size(); ++i)
            if (const qsizetype at = subjects.indexOf(NameOf(facts[i].subject));
                at >= 0 && facts[i].subject.size() > 1)
                shownSubjects[at] = facts[i].subject.front().text;
    ChartData d;
    d.title = prose::CleanTitle(title, &d.unit);
    d.labels = labels;
    QList<QList<double>*> values;
    QList<QList<prose::Unit>> units;
    d.series.reserve(names.size());
    for (const QString& name : names) {
        Series series{name, {}};
        QList<prose::Unit> seriesUnits;
        for (const QString& label : labels) {
            const Fact& f =
                facts[cell.value(byKey ? std::pair{name, label} : std::pair{label, name})];
            series.values.append(f.figure.value);
            seriesUnits.append({f.figure.multiplier, f.figure.unit, 0});
        }
        d.series.append(series);
        units.append(seriesUnits);
    }
    for (Series& s : d.series) values.append(&s.values);
    if (byKey)
        for (qsizetype i = 0; i < d.series.size(); ++i) d.series[i].name = shownSubjects[i];
    else
        d.labels = shownSubjects;
    const QString unit = prose::UnifyUnits(values, units);
    if (d.unit.isEmpty()) d.unit = unit;
    return d;
}

}  // namespace

std::optional<ChartData> ReadGrid(const QString& text) {
    // A grid told in words is typed; a text this long is a paste for the other readers.
    if (text.size() > kLongestText) return std::nullopt;
    // Tables are for the table readers.
    if (text.contains(u'|') || text.contains(u'\t')) return std::nullopt;
    const QList<Token> tokens = Tokenize(text);
    Reader r;
    QList<Token> clause;
    // A name before a colon heads the clauses up to the end of its sentence.
    const auto flush = [&](bool colon, bool sentenceEnd) {
        ValuesAmongNames(clause);
        const bool figures = std::any_of(clause.begin(), clause.end(),
                                         [](const Token& t) { return t.kind == Token::Figure; });
        // "官网和小程序近7天访问量：": a heading, whatever figures it holds.
        if (!figures || (colon && r.facts.isEmpty() && r.title.isEmpty()))
            r.NamesOnly(clause, colon);
        else
            r.Figures(clause);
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
            flush(t.kind == Token::Colon, t.kind == Token::Clause && !prose::In(t.text[0], u"，,"));
        } else {
            clause.append(t);
        }
        if (r.refused) return std::nullopt;
    }
    flush(false, true);
    // A plain list of names and figures ("第1组 107，第2组 114"), no name said twice, is
    // no grid.
    QSet<QString> names;
    bool plain = true;
    for (const Fact& f : r.facts) {
        const QString name = Text(f.head.isEmpty() ? f.key : f.head);
        plain = plain && f.subject.isEmpty() && !f.listed && !f.suffixed && !names.contains(name);
        names.insert(name);
    }
    if (r.refused || r.facts.size() < 2 || plain ||
        !Resolve(r.facts, r.pendingList, r.title, r.titleHead))
        return std::nullopt;
    return Lay(r.facts, r.title);
}

}  // namespace shb::host::engine
