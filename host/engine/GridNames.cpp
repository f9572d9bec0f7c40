#include "GridParts.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "Shape.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine::grid {

using namespace Qt::StringLiterals;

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
            s += t.text.isEmpty() ? u"、"_s : t.text;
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
namespace {

// "哈尔滨、沈阳、北京12月、1月、2月的平均气温": a list of names, then one of periods the
// figures run along; the rows name the first list again, so the periods are the list.
void PeriodsAfterNames(QList<Names>& groups) {
    for (qsizetype gi = 1; gi + 1 < groups.size(); ++gi) {
        const Names& g = groups[gi];
        if (g.size() != 2 || g[0].kind != Token::Word || g[1].kind != Token::Key) continue;
        const auto leads = [](const Names& n, Token::Kind kind) {
            return !n.isEmpty() && n.front().kind == kind;
        };
        bool split = true;
        for (qsizetype k = 0; k < groups.size() && split; ++k)
            split = k == gi || (k < gi ? leads(groups[k], Token::Word) && groups[k].size() == 1
                                       : leads(groups[k], Token::Key));
        if (!split) continue;
        groups = groups.mid(gi);
        groups.front().removeFirst();
        break;
    }
}

}  // namespace

Names ListItems(QList<Names> groups) {
    PeriodsAfterNames(groups);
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
    for (qsizetype gi = 0; gi < groups.size(); ++gi) {
        const Names& g = groups[gi];
        if (g.isEmpty()) continue;  // "甲、、乙"
        // "3月 4月 5月 6月 各类活动场次": words after a list of periods are its heading.
        if (keyKind &&
            std::none_of(g.begin(), g.end(), [](const Token& t) { return t.kind == Token::Key; }))
            continue;
        // The item stands next to the list mark: last in the first group, first after.
        const auto kind = [&](const Token& t) { return (t.kind == Token::Key) == keyKind; };
        const auto rit = std::find_if(g.rbegin(), g.rend(), kind);
        const auto it = gi == 0 && rit != g.rend() ? std::prev(rit.base())
                                                   : std::find_if(g.begin(), g.end(), kind);
        names.append(g.size() > 1 && it != g.end() ? *it : g.front());
        if (g.size() > 1 && it == g.end()) names.back().text = Text(g);
    }
    if (names.size() < 2) return {};
    if (names.front().parts > 1 && names[1].parts == 1) names.front().text = names.front().tail;
    // "英语三科", "三模三次考试", "王五三人": a count of the items ends the list.
    static const QRegularExpression count(
        u"[两一二三四五六七八九十\\d]+[个项门科种类家位名人所款样次场轮期届批地国省市城区店队组台辆条艘架头只部]"_s);
    Token& last = names.back();
    for (QRegularExpressionMatchIterator it = count.globalMatch(last.text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = m.capturedEnd() - 1;
        qsizetype at = end - 1;
        while (at > m.capturedStart() && at >= 1 &&
               numerals::ChineseValue(QStringView(last.text).mid(at, end - at)) != names.size() &&
               last.text.mid(at, end - at).toInt() != names.size())
            --at;
        const QString n = last.text.mid(at, end - at);
        // "第三轮" is an ordinal, no count.
        if (at >= 1 && last.text[at - 1] != u'第' &&
            (numerals::ChineseValue(n) == names.size() || n.toInt() == names.size())) {
            last.text.truncate(at);
            break;
        }
    }
    Token& first = names.front();
    if (const qsizetype de = first.text.lastIndexOf(u'的'); de > 0 && de + 1 < first.text.size())
        first.text = first.text.mid(de + 1);
    prose::TakeBracketUnit(last.text);  // "实际工期（天）"
    if (const qsizetype de = last.text.indexOf(u'的'); de > 0) last.text.truncate(de);
    QStringList texts;
    for (const Token& n : names) texts.append(n.text);
    texts = prose::WithoutFrame(texts);
    for (qsizetype i = 0; i < names.size(); ++i) names[i].text = texts[i];
    // "女生每天的时间分配": how often is no part of the name.
    for (const QString& w : prose::kLeadingFillers)
        if (w.size() >= 2 && last.text.size() > w.size() && last.text.endsWith(w))
            last.text.chop(w.size());
    // ("捐款人数和捐款金额": not a metric that tells the names apart.)
    // (Nor when the first name says its own: "新能源车保有量和充电桩数量".)
    if (const qsizetype n = prose::MatchSuffixAny(last.text, prose::kMetricWords);
        n && last.text.size() - n >= 2 && !first.text.startsWith(last.text.chopped(n)) &&
        !prose::MatchSuffixAny(first.text, prose::kMetricWords))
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
    // ("其他垃圾", "其他岗位": a kind named "other" is a name like the rest.)
    const auto rest = [&](const QString& raw) {
        const QString word = lex.FindIn(u"remainder"_s, raw);
        if (word.isEmpty()) return false;
        const QString after = raw.mid(raw.indexOf(word) + word.size());
        return !raw.startsWith(word) || after.size() <= 1 || prose::OnlyConnectors(after);
    };
    for (const Token& t : clause) {
        if (t.kind != Token::Word) continue;
        if (prose::ComparisonAt(t.raw) >= 0 || !lex.FindIn(u"total"_s, t.raw).isEmpty() ||
            rest(t.raw) || std::any_of(remarks.begin(), remarks.end(), [&](const QString& r) {
                return remark(t.raw, r);
            }))
            return true;
    }
    return false;
}

QList<Names> NameGroups(const QList<Token>& clause, bool heading) {
    // List marks cut the items when there are any ("各科室今年体检任务 计划/实际"); else
    // blanks do ("3月 4月 5月 6月").
    const bool marked = std::any_of(clause.begin(), clause.end(),
                                    [](const Token& t) { return t.kind == Token::List; });
    QList<Names> groups{Names{}};
    for (const Token& t : clause) {
        if (t.kind == Token::List || (t.kind == Token::Blank && !marked)) {
            groups.append(Names{});
        } else if (t.kind == Token::Word && !t.text.isEmpty() && heading) {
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
    return groups;
}

// "最喜欢拿铁", "的人选择了A方案": the verb before a name that follows its figure.
Names WithoutChoiceVerb(Names names, bool& chosen) {
    if (names.isEmpty() || names.front().kind != Token::Word) return names;
    QString w = names.front().text;
    QString verb = Lexicon::Builtin().FindIn(u"choice-verb"_s, w);
    if (const QString before = Lexicon::Builtin().FindIn(u"verb-before-name"_s, w);
        verb.isEmpty() && w.startsWith(before) && w.size() - before.size() >= 2)
        verb = before;
    // ("选 周末 托管": the verb a word of its own before the name's parts.)
    if (!verb.isEmpty() && w == verb && names.size() > 1) {
        chosen = true;
        names.removeFirst();
        return names;
    }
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

// The one period of a heading, or the state it starts with ("第一次月考" is a name of its own).
Names HeadingPeriod(const Names& names) {
    const auto ordinalName = [](const QString& text, const QString& w) {
        return w.startsWith(u'第') && text.size() > w.size() && prose::IsIdeograph(text[w.size()]);
    };
    // "这个月预算：…；实际：…": a state named in the heading heads it, not its period.
    for (const Token& t : names)
        if (t.kind == Token::Word && Lexicon::Builtin().Is(u"state"_s, t.text) && names.size() >= 2)
            return {t};
    // ("本月计划练车：…；实际练了：…": or one it starts with.)
    for (const Token& t : names)
        for (const QString& w : Lexicon::Builtin().Words(u"state"_s))
            if (t.kind == Token::Word && w.size() >= 2 && names.size() >= 2 &&
                t.text.startsWith(w) && t.text.size() > w.size() && !ordinalName(t.text, w)) {
                Token state = t;
                state.text = w;
                return {state};
            }
    const qsizetype periods = std::count_if(names.begin(), names.end(),
                                            [](const Token& t) { return t.kind == Token::Key; });
    if (periods == 1)
        return {*std::find_if(names.begin(), names.end(),
                              [](const Token& t) { return t.kind == Token::Key; })};
    const Lexicon& lex = Lexicon::Builtin();
    for (const QString& cls : {u"state"_s, u"relative-period"_s})
        if (!names.isEmpty() && names.front().kind == Token::Word)
            for (const QString& w : lex.Words(cls))
                if (w.size() >= 2 && names.front().text.startsWith(w) &&
                    !ordinalName(names.front().text, w)) {
                    Token t = names.front();
                    t.text = w;
                    return {t};
                }
    return {};
}

bool AllStates(const QStringList& names) {
    const Lexicon& lex = Lexicon::Builtin();
    return std::all_of(names.begin(), names.end(),
                       [&](const QString& n) { return lex.Is(u"state"_s, n); });
}

QString NameOf(const Names& names) {
    return prose::StripConnectors(Text(names));
}

// "一季度产量计划是…，实际完成…": among states, a subject that says one is that state.
QStringList StatesAmongStates(QStringList subjects) {
    const Lexicon& lex = Lexicon::Builtin();
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        if (lex.Is(u"state"_s, subjects[i])) continue;
        bool othersStates = true;
        for (qsizetype j = 0; j < subjects.size(); ++j)
            othersStates = othersStates && (j == i || lex.Is(u"state"_s, subjects[j]));
        if (!othersStates) continue;
        QString found;
        for (const QString& w : lex.Words(u"state"_s))
            if (w.size() >= 2 && w.size() > found.size() && subjects[i].endsWith(w)) found = w;
        if (!found.isEmpty()) subjects[i] = found;
    }
    return subjects;
}

// "男生里" among "女生里": where the figures were counted; "北京的最高" among "上海": what
// follows 的 describes the figure. (given: the names as first said.)
QStringList WithoutPlaceWords(QStringList subjects, const QStringList& given) {
    const auto others = [&](qsizetype i, const auto& test) {
        for (qsizetype j = 0; j < given.size(); ++j)
            if (j != i && test(given[j])) return true;
        return false;
    };
    // "男生里", "男员工中" among "女生里": where the figures were counted; "大棚里" beside
    // "大棚外" stays, and so do "初中", "高中".
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        const QString& n = subjects[i];
        const bool among = n.size() >= 3 && (n.endsWith(u'里') || n.endsWith(u'中')) &&
                           !prose::In(n[n.size() - 2], u"初高集期其空城心公英海千");
        if (among && !others(i, [](const QString& o) { return o.endsWith(u'外'); }))
            subjects[i].chop(1);
    }
    // "北京的最高" among "上海": what follows 的 describes the figure.
    for (qsizetype i = 0; i < subjects.size(); ++i)
        if (const qsizetype de = subjects[i].indexOf(u'的');
            de >= 1 && !(de == 1 && subjects[i].size() == 2) &&  // "美的" is a name
            !others(i, [](const QString& o) { return o.contains(u'的'); }))
            subjects[i].truncate(de);
    return subjects;
}

namespace {

// "新建自行车道", "每年产出集数": what was done, said first.
bool DoneFirst(const QString& rest) {
    static const QRegularExpression often(u"^每[年月天日周]"_s);
    const QString done = rest.sliced(rest.contains(often) ? 2 : 0);
    const QString verb = Lexicon::Builtin().FindIn(u"measure-verb"_s, done.left(4));
    return !verb.isEmpty() && done.startsWith(verb);
}

// Whether a name other than the i-th passes the test.
template <typename Test>
bool OtherThan(const QStringList& names, qsizetype i, const Test& test) {
    for (qsizetype j = 0; j < names.size(); ++j)
        if (j != i && test(names[j])) return true;
    return false;
}

// "华为手机出货量" among "苹果", "小米": a metric only one subject carries is no part of
// its name; "原材料成本" among "人工成本" keeps it.
QStringList MetricsOffSubjects(QStringList subjects) {
    const QStringList given = subjects;
    const auto others = [&](qsizetype i, const auto& test) { return OtherThan(given, i, test); };
    const QStringList tails = Lexicon::Builtin().Words(u"name-tail"_s);
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        QString& s = subjects[i];
        // "去年同期", "2023年对应": a word that points back is no part of the name.
        for (const QString& t : tails)
            if (s.endsWith(t) && s.size() > t.size()) s.chop(t.size());
        // ("高血压": one character left is no subject.)
        const qsizetype n = prose::MatchSuffixAny(s, prose::kMetricWords);
        if (!n || s.size() - n < 2) continue;
        const QString metric = s.right(n);
        // "我国汽车产量" among "销量": the subjects are metrics; "捐款金额" beside "捐款人数":
        // the metric tells them apart.
        if (others(i, [&](const QString& o) {
                return o.endsWith(metric) || o.startsWith(s.chopped(n));
            }))
            continue;
        // "纸质书借阅量" beside "电子书下载量": every subject says what it measures.
        if (!others(i, [](const QString& o) {
                return o.size() < 3 || !prose::In(o.back(), u"量数率额");
            }))
            continue;
        // ("店铺销售额" beside "广告费": the others are measures too.)
        const bool metrics = !others(i, [](const QString& o) {
            return !prose::kMetricWords.contains(o) &&
                   !(o.size() >= 3 && prose::In(o.back(), u"量额率费价"));
        });
        s = metrics ? metric : prose::StripConnectors(s.chopped(n));
    }
    return subjects;
}

// "北京人均可支配收入", "甲厂单位产品能耗" among names as short as "上海", "乙厂": the name
// is as long as the others, the rest says what is measured. (given: the names as said.)
QStringList AsLongAsOthers(QStringList subjects, const QStringList& given) {
    const auto others = [&](qsizetype i, const auto& test) { return OtherThan(given, i, test); };
    for (qsizetype i = 0; i < subjects.size(); ++i) {
        const qsizetype size = i == 0 ? (given.size() > 1 ? given[1].size() : 0) : given[0].size();
        const bool alike =
            size >= 2 && !others(i, [&](const QString& o) { return o.size() != size; });
        // "未来一周最高气温" among "最低气温": a time before a name that ends like the
        // others is a heading.
        // ("我们驿站派件量" beside "揽件量": and whose the figures are.)
        const QString before = given[i].left(given[i].size() - size);
        const bool atEnd = size >= 2 && given[i].size() > size &&
                           (prose::FindTimeExpression(before).Found() ||
                            !Lexicon::Builtin().FindIn(u"scope"_s, before.left(4)).isEmpty()) &&
                           others(i, [&](const QString& o) { return o.back() == given[i].back(); });
        const QString rest = atEnd ? given[i].left(given[i].size() - size) : given[i].mid(size);
        // ("全国平均" among "我校": a modifier alone measures nothing.)
        const QString modifier = Lexicon::Builtin().FindIn(u"metric-prefix"_s, rest);
        const bool measured = prose::MatchSuffixAny(rest, prose::kMetricWords) ||
                              !Lexicon::Builtin().FindIn(u"metric"_s, rest).isEmpty() ||
                              DoneFirst(rest) ||
                              (!modifier.isEmpty() && rest.size() > modifier.size());
        // ("张家港的跨境电商出口额" among "义乌": the name ends at its 的.)
        const qsizetype de = given[i].indexOf(u'的');
        // ("我们站点的外卖单量" beside "跑腿单量": unless what follows 的 is like them.)
        const QString afterDe = de >= 0 ? given[i].mid(de + 1) : QString();
        // ("我们的抖音号粉丝" beside "快手号": whose they are goes, then what is measured.)
        if (de > 0 && Lexicon::Builtin().Is(u"owner"_s, given[i].left(de)) && afterDe.size() >= 2) {
            const QString more = afterDe.mid(size);
            subjects[i] = alike && afterDe.size() > size && more.size() >= 2 &&
                                  prose::kMetricWords.contains(more)
                              ? afterDe.left(size)
                              : afterDe;
        } else if (alike && afterDe.size() == size &&
                   !others(i, [&](const QString& o) { return o.back() != afterDe.back(); }))
            subjects[i] = afterDe;
        else if (alike && rest.size() >= 2 && atEnd)
            subjects[i] = given[i].right(size);
        else if (de > size && !others(i, [](const QString& o) { return o.contains(u'的'); }))
            subjects[i].truncate(de);
        else if (alike && rest.size() >= 2 && measured &&
                 !others(i, [&](const QString& o) { return subjects[i].startsWith(o); })) {
            // ("美团平均配送时长" beside "饿了么": not into the average's word.)
            const QString average = Lexicon::Builtin().FindIn(u"metric-prefix"_s, given[i]);
            const qsizetype p = average.isEmpty() ? -1 : given[i].indexOf(average);
            subjects[i].truncate(p >= 2 && p < size && p + average.size() > size ? p : size);
        }
    }
    return subjects;
}

}  // namespace

QStringList WithoutLoneMetrics(QStringList subjects) {
    // "上周深水区人数" beside "浅水区": when, said with the first name only, is the heading's.
    if (subjects.size() >= 2 && !prose::FindTimeExpression(subjects[1]).Found())
        if (const prose::Span t = prose::FindTimeExpression(subjects.front());
            t.start == 0 && subjects.front().size() - t.end >= 2 &&
            Lexicon::Builtin().Is(u"relative-period"_s, subjects.front().left(t.end)))
            subjects.front().remove(0, t.end);
    // "我校本科录取人数" beside "专科", "我们驾校学员" beside "教练": and whose they are.
    if (subjects.size() >= 2)
        if (const QString scope = ScopeAtStart(subjects.front());
            !scope.isEmpty() && subjects.front().size() - scope.size() >= 2 &&
            !subjects[1].startsWith(scope) && scope.back() != subjects[1].back()) {
            subjects.front().remove(0, scope.size());
            // ("我们公司的营收": nor the 的 after whose.)
            if (subjects.front().startsWith(u'的') && subjects.front().size() >= 3)
                subjects.front().remove(0, 1);
        }
    const QStringList given = subjects;
    subjects = StatesAmongStates(MetricsOffSubjects(subjects));
    return WithoutPlaceWords(AsLongAsOthers(subjects, given), given);
}

}  // namespace shb::host::engine::grid
