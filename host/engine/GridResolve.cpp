#include "GridParts.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "Shape.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace shb::host::engine::grid {

using namespace Qt::StringLiterals;

namespace {

// Characters a place or a group ends with ("机场店", "室内区", "A线"): no part of what is
// said after the name.
constexpr QStringView kPlaceEnds = u"店馆厂站院校区部所场园局行队组班线";

// True when a cut at i would part a numbered name ("一组", "3栋") from its suffix.
bool NumberedNameAt(const QString& h, qsizetype i) {
    return i > 0 && (h[i - 1].isDigit() || prose::In(h[i - 1], u"一二三四五六七八九十")) &&
           prose::MatchAny(h, i, prose::kLabelSuffixes) > 0;
}

// "A型入库" among "B型入库", "一队处置警情" among "二队…": what they share, less the
// suffix of a lettered or numbered subject; 0 when the subject is no such name.
qsizetype NumberedSubjectCut(const QString& h, qsizetype shared) {
    static const QRegularExpression numbered(
        u"^(?:[A-Za-z]{1,3}|\\d{1,4}|[一二三四五六七八九十]{1,3})[型队组班室区店线楼栋款级]$"_s);
    for (qsizetype c = shared; c >= shared - 1 && c >= 1; --c)
        if (h.chopped(c).contains(numbered)) return c;
    return 0;
}

// How much of a head is the key: a key or state it ends with, a name the heading gives,
// or a word one end apart from a key; 0 when none is.
qsizetype KeyCut(const QString& h, const QStringList& keys, const QStringList& states,
                 const QString& title) {
    qsizetype cut = 0;
    for (const QString& k : keys)
        if (h.endsWith(k) && k.size() < h.size()) cut = std::max(cut, k.size());
    for (const QString& s : states)
        if (h.endsWith(s) && s.size() < h.size()) cut = std::max(cut, s.size());
    // "招牌牛肉面调价前" beside the key "调价后": a word that differs by one end
    // ("工作日会员" beside "会员" and "非会员" ends with a key already).
    const bool keyEnd = std::any_of(keys.begin(), keys.end(), [&](const QString& k) {
        return h.endsWith(k) && k.size() < h.size();
    });
    for (const QString& k : keyEnd ? QStringList{} : keys) {
        const QString end = h.right(k.size());
        if (k.size() >= 2 && k.size() < h.size() &&
            (end.chopped(1) == k.chopped(1) || end.mid(1) == k.mid(1)))
            // ("室内区会员" beside "非会员": a place ends at its 区.)
            cut = std::max(cut, prose::In(end[0], kPlaceEnds) ? k.size() - 1 : k.size());
    }
    // "万象城店工作日" under "工作日和周末的日均客流": a name the heading gives ("文学院硕士"
    // beside "博士" is cut by the key, not by "各学院硕士和博士").
    // (Not inside a numbered name: "一组接通率" is 一组 and 接通率.)
    for (qsizetype n = h.size() - 1; n >= 2 && !cut; --n)
        if (title.contains(h.right(n)) && !NumberedNameAt(h, h.size() - n)) cut = n;
    if (const qsizetype c = cut ? NumberedSubjectCut(h, cut) : 0) cut = c;
    return cut;
}

// "棉T恤 计划出口" beside "牛仔裤 计划": a last word that starts with a key is it.
bool KeyLeadsLastWord(Fact& f, const Names& named, const QStringList& keys,
                      const QStringList& states) {
    if (named.isEmpty() || (named.size() < 2 && f.subject.isEmpty())) return false;
    const QString last = named.back().text;
    for (const QStringList& words : {keys, states})
        for (const QString& k : words) {
            if (k.size() < 2 || last.size() <= k.size() || !last.startsWith(k)) continue;
            if (named.size() >= 2) {
                Token subject = named.front();
                subject.text.clear();
                for (qsizetype i = 0; i + 1 < named.size(); ++i) subject.text += named[i].text;
                f.subject = {subject};
            }
            Token key = named.back();
            key.kind = Token::Word;
            key.text = k;
            f.key = {key};
            return true;
        }
    return false;
}

// "单人餐涨价前日销" beside "涨价后", "海豹常温续航" beside "低温": how long the word of
// what was measured is, after a key one end apart from another; 0 when there is none.
qsizetype MeasureAfterKey(const QString& h, const QStringList& keys) {
    for (const QString& k : keys)
        for (qsizetype tail = 1; k.size() >= 2 && tail <= 3; ++tail) {
            const qsizetype at = h.size() - tail - k.size();
            if (at < 2) break;
            const QString word = h.mid(at, k.size());
            if (word != k && (word.chopped(1) == k.chopped(1) || word.mid(1) == k.mid(1)))
                return tail;
        }
    return 0;
}

// A name alone before a figure is a key, or a subject and a key glued together: told
// apart by the keys the other facts name, states, the heading and words alike.
bool SplitHeads(QList<Fact>& facts, const QString& title) {
    // (In the order said, so that "the first key" is the same at every run.)
    QStringList keys;
    bool keysAreNames = true;
    for (const Fact& f : facts)
        if (!f.key.isEmpty()) {
            if (const QString k = Text(f.key); !keys.contains(k)) keys.append(k);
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
        QString h = Text(f.head);
        if (keys.contains(h) || (AllKeys(f.head) && keysAreNames && !keys.isEmpty())) {
            f.key = f.head;
            continue;
        }
        h.truncate(h.size() - MeasureAfterKey(h, keys));
        qsizetype cut = KeyCut(h, keys, states, title);
        // As long as the other keys are ("一班语文" among "数学": 语文, not 班语文).
        // (Not into one name built on a number: "380元档" is no "380" of "元档".)
        Names named;
        for (const Token& t : f.head)
            if (!t.text.isEmpty()) named.append(t);
        const bool oneKey = named.size() == 1 && AllKeys(named);
        if (!cut && !oneKey && heads >= 2 && !shared.isEmpty() && shared.size() < h.size()) {
            cut = NumberedSubjectCut(h, shared.size());
            // ("东区苹果" among "西区苹果", the key "桃": 东区 and 苹果; "东馆借出文学类" beside
            // "少儿类" keeps what was done with the subject.)
            if (!cut && !keys.isEmpty())
                cut = prose::GroupWordCut(h, std::min(shared.size(), keys.front().size() + 2));
            if (!cut)
                cut = keys.isEmpty() ? shared.size() : std::min(shared.size(), keys.front().size());
            // ("机场店轿车" among "市区店轿车": a place ends at its 店.)
            if (cut >= 3 && prose::In(h[h.size() - cut], kPlaceEnds)) --cut;
        }
        if (!cut && KeyLeadsLastWord(f, named, keys, states)) continue;
        if (!cut) return false;
        // "顺丰平均时效": the modifier goes with what is measured.
        for (const QString& m : Lexicon::Builtin().Words(u"metric-prefix"_s))
            if (h.chopped(cut).endsWith(m) && h.size() - cut > m.size()) cut += m.size();
        Token subject = f.head.front();
        // ("总店卖了黄芪": what a subject did names the items after it.)
        static const QRegularExpression did(u"\\p{Han}(?:了|给)$"_s);
        f.chosen = f.chosen || (h.size() - cut >= 3 && h.chopped(cut).contains(did));
        subject.text = prose::StripConnectors(h.chopped(cut));
        Token key = f.head.front();
        key.kind = Token::Word;
        key.text = h.right(cut);
        f.subject = {subject};
        f.key = {key};
    }
    return true;
}

// Words around the names others use alone are no part of them.
void DropHeadingWords(QList<Fact>& facts) {
    // "受访者里男性" among "男性", "这次问卷18-24岁" among "25-34岁".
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
}

// A first sentence without a subject of its own, when later ones have theirs, is under
// the heading's period or state.
void HeadFirstSentence(QList<Fact>& facts, const Names& titleHead) {
    if (!titleHead.isEmpty() && !facts.isEmpty() && facts.front().subject.isEmpty() &&
        std::any_of(facts.begin(), facts.end(), [](const Fact& f) { return !f.subject.isEmpty(); }))
        for (Fact& f : facts) {
            if (!f.subject.isEmpty()) break;
            f.subject = titleHead;
            f.headed = true;
        }
}

// Subjects carry on to the facts after them; bare lists take their keys by place, from a
// list said before the figures or from the subject before.
bool CarrySubjects(QList<Fact>& facts, const Names& pendingList, const QString& range,
                   bool slashPairs) {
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
        // ("书法班、合唱团、太极拳1到3月…：书法班 15 18 20": a list of the subjects gives
        // no keys.)
        const bool listsSubjects =
            std::any_of(pendingList.begin(), pendingList.end(),
                        [&](const Token& t) { return t.text == Text(subject); });
        if (pendingList.size() == n && !(listsSubjects && !range.isEmpty()))
            for (const Token& t : pendingList) byPlace.append({t});
        else if (prevKeys.size() == n)
            byPlace = prevKeys;
        else if (QString before, after;
                 !range.isEmpty() && prose::ExpandRange(range, n, &before, &after).size() == n)
            for (const QString& step : prose::ExpandRange(range, n, &before, &after)) {
                // "周一到周五：美元 7.12 7.15 …"
                Token t;
                t.kind = Token::Key;
                t.text = step;
                t.tail = step;
                byPlace.append({t});
            }
        else if (slashPairs && n >= 2 && n <= 4)
            // "大杯奶茶 18/16": pairs no text names are series told by place.
            for (qsizetype k = 1; k <= n; ++k) {
                Token t;
                t.text = u"系列%1"_s.arg(k);
                byPlace.append({t});
            }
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

}  // namespace

// "第1周 小张约面 12 小李约面 9；第2周 小张 15 小李 11": what the first names say more
// than the same names later is what is counted, no part of them.
void DropSharedTails(QList<Fact>& facts) {
    QSet<QString> names;
    for (const Fact& f : facts)
        for (const Names* n : {&f.key, &f.head})
            if (n->size() == 1) names.insert(n->front().text);
    QHash<QString, int> said;
    for (const QString& n : names)
        for (qsizetype cut = 1; cut + 2 <= n.size(); ++cut)
            if (names.contains(n.left(cut))) ++said[n.mid(cut)];
    // (Longest first, in a fixed order: a hash's order changes from run to run.)
    QStringList tails;
    for (auto it = said.cbegin(); it != said.cend(); ++it)
        if (it.value() >= 2) tails.append(it.key());
    std::sort(tails.begin(), tails.end(), [](const QString& a, const QString& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    for (Fact& f : facts)
        for (Names* n : {&f.key, &f.head})
            if (n->size() == 1 && n->front().kind == Token::Word)
                for (const QString& tail : tails)
                    if (n->front().text.endsWith(tail) &&
                        names.contains(n->front().text.chopped(tail.size())))
                        n->front().text.chop(tail.size());
    // "计划出口" said once beside "计划" said in every other clause: the first says more.
    QHash<QString, int> uses;
    for (const Fact& f : facts)
        if (f.key.size() == 1) ++uses[f.key.front().text];
    for (Fact& f : facts) {
        if (f.key.size() != 1 || f.key.front().kind != Token::Word) continue;
        QString& k = f.key.front().text;
        if (uses.value(k) != 1) continue;
        for (qsizetype cut = k.size() - 2; cut >= 2; --cut)
            if (uses.value(k.left(cut)) >= 2) {
                k.truncate(cut);
                break;
            }
    }
}

// "北京周一到周五最高气温：31…\n上海：34…", "大宝这个月的花费：…；二宝：…": the first
// figures' subject is the heading's name like the later subjects, not its period or metric;
// "2023年各季度用电量：…。2024年…": its period, when the later subjects are periods.
void FirstSubjectLikeOthers(QList<Fact>& facts, const Names& heading) {
    if (facts.isEmpty() || heading.size() < 2) return;
    const QString s0 = Text(facts.front().subject);
    // ("张三这周每天步数：周一8200，周二9100。李四：…": the heading's figures may run over
    // several clauses.)
    qsizetype firstEnd = 0;
    while (firstEnd < facts.size() && Text(facts[firstEnd].subject) == s0) ++firstEnd;
    QStringList later;
    bool periods = true;
    for (qsizetype i = firstEnd; i < facts.size(); ++i) {
        const Fact& f = facts[i];
        if (f.subject.isEmpty()) return;
        periods = periods && f.subject.size() == 1 && IsPeriod(f.subject);
        if (!later.contains(Text(f.subject))) later.append(Text(f.subject));
    }
    // (Only a subject the heading gave: "湖滨店分别为…" after the heading has its own.)
    // ("民宿1-6月收入：…\n支出：…": a metric heads them as the later metrics do.)
    const auto metric = [](const QString& n) {
        return prose::kMetricWords.contains(n) || prose::MatchSuffixAny(n, prose::kMetricWords) > 0;
    };
    if (!s0.isEmpty() && metric(s0) && std::all_of(later.begin(), later.end(), metric)) return;
    if (later.isEmpty() || later.contains(s0) ||
        !(s0.isEmpty() || std::any_of(heading.begin(), heading.end(),
                                      [&](const Token& t) { return t.text == s0; })))
        return;
    const Token::Kind kind = periods ? Token::Key : Token::Word;
    const auto pick = [&](const auto& alike) -> std::optional<Token> {
        std::optional<Token> found;
        for (const Token& t : heading) {
            if (t.kind != kind || t.text == s0 || t.text.size() < 2 || later.contains(t.text) ||
                prose::MatchSuffixAny(t.text, prose::kMetricWords) ||
                std::none_of(later.begin(), later.end(),
                             [&](const QString& o) { return alike(t.text, o); }))
                continue;
            if (found) return std::nullopt;
            found = t;
        }
        return found;
    };
    // ("北区仓库本月各类出库：…。南区仓库：…": a name one character apart from a later one
    // first, then one that ends alike, then one as long.)
    std::optional<Token> name = pick([](const QString& a, const QString& b) {
        return a.size() == b.size() && CharsApart(a, b) == 1;
    });
    if (!name) name = pick([](const QString& a, const QString& b) { return a.back() == b.back(); });
    if (!name) name = pick([](const QString& a, const QString& b) { return a.size() == b.size(); });
    if (!name) return;
    for (qsizetype i = 0; i < firstEnd; ++i) {
        facts[i].subject = {*name};
        facts[i].headed = true;
    }
}

bool Resolve(QList<Fact>& facts, const Names& pendingList, const QString& title,
             const Heading& heading, const QString& range, bool slashPairs) {
    DropSharedTails(facts);
    if (!SplitHeads(facts, title)) return false;
    DropHeadingWords(facts);
    HeadFirstSentence(facts, heading.period);
    FirstSubjectLikeOthers(facts, heading.names);
    return CarrySubjects(facts, pendingList, range, slashPairs);
}

}  // namespace shb::host::engine::grid
