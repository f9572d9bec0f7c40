#include "Parallel.h"

#include "Lexicon.h"
#include "ProseParts.h"
#include "codec/Numerals.h"

#include <QRegularExpression>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

qsizetype SharedStart(QStringView a, QStringView b) {
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
    return n;
}

qsizetype SharedEnd(QStringView a, QStringView b) {
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n]) ++n;
    return n;
}

}  // namespace

// The form of a name: Chinese numerals, other ideographs, runs of digits and of letters
// each as one mark; blanks and other marks as written.
QString FormOf(QStringView name) {
    QString form;
    for (const QChar c : name) {
        QChar mark = c;
        if (c.isDigit())
            mark = u'9';
        else if (prose::IsLatin(c))
            mark = u'a';
        else if (prose::In(c, u"一二两三四五六七八九十百"))
            mark = u'七';
        else if (prose::IsIdeograph(c))
            mark = u'字';
        if ((mark == u'9' || mark == u'a') && !form.isEmpty() && form.back() == mark) continue;
        form += mark;
    }
    return form;
}

// "各车间男女工人数 一车间男45女12 二车间…": items counted 二, 三, … after a first label of
// the same ending but no count lost their first, 一, to the heading.
bool FirstOfCountedItems(ChartData& d) {
    static const QRegularExpression counted(
        u"^([一二三四五六七八九十]{1,2}|\\d{1,2})(\\D{1,4})$"_s);
    QString ending;
    for (qsizetype i = 1; i < d.labels.size(); ++i) {
        const QRegularExpressionMatch m = counted.match(d.labels[i]);
        const QString n = m.captured(1);
        if (!m.hasMatch() || (i > 1 && m.captured(2) != ending) ||
            (n[0].isDigit() ? n.toInt() : int(numerals::ChineseValue(n))) != i + 1)
            return false;
        ending = m.captured(2);
    }
    QString& first = d.labels.front();
    if (ending.isEmpty() || counted.match(first).hasMatch()) return false;
    const QString one = (d.labels[1].front().isDigit() ? u"1"_s : u"一"_s) + ending;
    // ("今年上半年网店订单量大概是一月一万三，二月…": or the heading took the whole first item,
    // which ends the series' name.)
    if (d.series.size() == 1 && d.series.front().name.endsWith(one) &&
        d.series.front().name.size() > one.size()) {
        QString& name = d.series.front().name;
        name.chop(one.size());
        if (d.title.endsWith(one)) d.title.chop(one.size());
        while (name.endsWith(u'是') || name.endsWith(u'为')) name.chop(1);
        static const QStringList about = prose::Words(u"大概 大约 差不多 约"_s);
        for (const QString& w : about)
            if (name.endsWith(w)) name.chop(w.size());
        if (d.title.isEmpty() || d.title.startsWith(name)) d.title = name;
    } else if (!first.endsWith(ending) || first.size() <= ending.size()) {
        return false;
    }
    first = one;
    return true;
}

// "店里iPhone 15 Pro 46台，Mate 60 Pro…，vivo X100…": a first label of words of where or
// when, then a model's Latin name, among labels that start with Latin names (none with ideographs
// before one), lost its start to the heading.
bool LatinNameOutOfFirstLabel(ChartData& d) {
    QString& first = d.labels.front();
    qsizetype latin = 0;
    while (latin < first.size() && prose::IsIdeograph(first[latin])) ++latin;
    qsizetype name = latin;
    while (name < first.size() && first[name] == u' ') ++name;
    // ("各款耳机销量 AirPods Pro 2：540": a heading set apart by a blank.)
    // ("华为 Mate60" is a brand's name.)
    const bool apart = name > latin && (latin >= 4 || first.left(latin).contains(u'各'));
    if (latin < 2 || name == first.size() || !prose::IsLatin(first[name])) return false;
    // (Only words of where or when: "华为Mate 60" is a brand's name.)
    const QString before = first.left(latin);
    const Lexicon& lex = Lexicon::Builtin();
    if (!apart && !prose::In(before.back(), u"里中内上") &&
        lex.FindIn(u"relative-period"_s, before).isEmpty() &&
        lex.FindIn(u"lead-verb"_s, before).isEmpty())
        return false;
    const auto latinFirst = [](const QString& l) { return !l.isEmpty() && prose::IsLatin(l[0]); };
    const auto hanThenLatin = [](const QString& l) {
        const qsizetype at =
            std::find_if(l.begin(), l.end(), [](QChar c) { return !prose::IsIdeograph(c); }) -
            l.begin();
        return at > 0 && at < l.size() && prose::IsLatin(l[at]);
    };
    const qsizetype others = d.labels.size() - 1;
    if (std::count_if(d.labels.begin() + 1, d.labels.end(), latinFirst) * 2 < others ||
        (!apart && std::any_of(d.labels.begin() + 1, d.labels.end(), hanThenLatin)))
        return false;
    if (d.title.isEmpty()) d.title = before;
    first.remove(0, name);
    return true;
}

void HeadingOutOfFirstLabel(ChartData& d, const QString& text) {
    if (d.labels.size() < 2) return;
    // (A heading cut off before leaves its blank.)
    d.labels.front() = d.labels.front().trimmed();
    const QString firstForm = FormOf(d.labels.front());
    QStringList forms{firstForm};  // of every label, computed once
    for (qsizetype i = 1; i < d.labels.size(); ++i) {
        forms.append(FormOf(d.labels[i]));
        if (forms.back() == firstForm) return;
    }
    if (FirstOfCountedItems(d) || LatinNameOutOfFirstLabel(d)) return;
    // ("三个班的平均分 高一1班 86 …": the heading may have taken the first item into the
    // series' name, leaving its own words as the label.)
    QString* holder = &d.labels.front();
    if (d.series.size() == 1 && d.series.front().name.contains(u' '))
        holder = &d.series.front().name;
    const QString words = *holder;
    for (qsizetype blank = words.indexOf(u' '); blank > 0; blank = words.indexOf(u' ', blank + 1)) {
        const QString item = words.mid(blank + 1).trimmed();
        // (Alike in form and in words with another item: its start or its end.)
        const QString form = FormOf(item);
        // ("这几款手机的电池容量 小米14：4610mAh，iPhone 15：3349mAh…": or, taken into the series'
        // name, named with a colon after it as every other is.)
        const auto colonAfter = [&](const QString& name) {
            return text.contains(name + u'：') || text.contains(name + u':');
        };
        const bool colons = holder != &d.labels.front() && d.labels.size() <= 60 &&
                            colonAfter(item) &&
                            std::all_of(d.labels.begin() + 1, d.labels.end(), colonAfter);
        if (item.isEmpty() ||
            (!colons &&
             std::none_of(d.labels.begin() + 1, d.labels.end(), [&](const QString& other) {
                 const qsizetype shared =
                     std::max(SharedStart(item, other), SharedEnd(item, other));
                 return forms[&other - d.labels.data()] == form &&
                        shared >= (d.labels.size() >= 3 ? 1 : 2) &&
                        !item.left(shared).trimmed().isEmpty();
             })))
            continue;
        if (holder == &d.labels.front()) {
            if (d.title.isEmpty()) d.title = words.left(blank).trimmed();
        } else {
            if (d.title.isEmpty()) d.title = d.labels.front();
            if (d.title == words) d.title = words.left(blank).trimmed();
            *holder = words.left(blank).trimmed();
        }
        d.labels.front() = item;
        return;
    }
}

void SharedWordOutOfLabels(ChartData& d) {
    if (d.labels.size() < 2) return;
    const qsizetype blank = d.labels.front().lastIndexOf(u' ');
    if (blank <= 0) return;
    const QString word = d.labels.front().mid(blank);
    // (A word of ideographs: "AI Lab", "Bio Lab" are names.)
    if (word.size() < 2 ||
        !std::all_of(word.begin() + 1, word.end(), [](QChar c) { return prose::IsIdeograph(c); }))
        return;
    for (const QString& l : d.labels)
        if (!l.endsWith(word) || l.size() == word.size()) return;
    for (QString& l : d.labels) l.chop(word.size());
    if (d.series.size() == 1 && d.series.front().name.isEmpty())
        d.series.front().name = word.trimmed();
}

namespace {

// The words every name ends with, from a word that starts a heading ("每个月存钱", "各科成绩",
// "这周步数"), with something left of each name; empty when there are none.
QString HeadingTail(const QStringList& names) {
    if (names.size() < 2) return {};
    qsizetype shared = 0;
    const QString& first = names.front();
    while (shared < first.size() && std::all_of(names.begin(), names.end(), [&](const QString& n) {
               return n.size() > shared + 1 &&
                      n[n.size() - 1 - shared] == first[first.size() - 1 - shared];
           }))
        ++shared;
    // (The longest such tail that starts with a heading's word.)
    for (qsizetype n = shared; n >= 3; --n)
        if (prose::In(first[first.size() - n], u"每各这近本")) return first.right(n);
    return {};
}

}  // namespace

void HeadingTailOutOfNames(ChartData& d) {
    QStringList names;
    for (const Series& s : d.series) names.append(s.name);
    for (const bool labels : {true, false}) {
        const QString tail = HeadingTail(labels ? d.labels : names);
        if (tail.isEmpty()) continue;
        if (labels)
            for (QString& l : d.labels) l.chop(tail.size());
        else
            for (Series& s : d.series) s.name.chop(tail.size());
        if (d.title.isEmpty()) d.title = tail.mid(1);
    }
    // "我家每月电费：…；邻居家：…": words of a heading only the first name carries, after a
    // name as long as the others.
    static const QRegularExpression heading(u"(?:每[天日周月年个次季]|这[周个几次月年]|各|近)"_s);
    if (d.series.size() < 2) return;
    QString& first = d.series.front().name;
    const qsizetype at = first.indexOf(heading);
    if (at < 1 || first.size() - at < 3 ||
        std::any_of(d.series.begin() + 1, d.series.end(), [&](const Series& s) {
            return s.name.contains(heading) || s.name.size() < at - 1 || s.name.size() > at + 1;
        }))
        return;
    if (d.title.isEmpty()) d.title = first.mid(at);
    first.truncate(at);
}

void MeasureKeptWithRest(ChartData& d, const QString& text) {
    // (Few labels: the text is searched for each.)
    if (d.labels.size() < 3 || d.labels.size() > 60 || d.series.size() != 1) return;
    const QString& measure = d.series.front().name;
    if (measure.isEmpty()) return;
    const auto carries = [&](const QString& l) {
        return l.size() > measure.size() && l.endsWith(measure);
    };
    if (std::count_if(d.labels.begin(), d.labels.end(), carries) != 1) return;
    for (const QString& l : d.labels)
        if (!carries(l) && !text.contains(l + measure)) return;
    for (QString& l : d.labels)
        if (!carries(l)) l += measure;
}

void SeriesWordBackIntoLabels(ChartData& d, const QString& text) {
    if (d.series.size() != 1 || d.labels.size() < 3 || d.labels.size() > 60) return;
    // ("车间几台设备的故障次数 CNC 1号 5次": the word after a heading.)
    const QString name = d.series.front().name;
    const QString word = name.section(u' ', -1);
    if (word.isEmpty()) return;
    QList<bool> said;
    for (const QString& l : d.labels) said.append(text.contains(word + u' ' + l));
    const qsizetype n = std::count(said.begin(), said.end(), true);
    if (n < 2 || n == d.labels.size()) return;
    for (qsizetype i = 0; i < d.labels.size(); ++i)
        if (!said[i] && !d.labels[i].contains(u' ')) return;
    for (qsizetype i = 0; i < d.labels.size(); ++i)
        if (said[i]) d.labels[i] = word + u' ' + d.labels[i];
    const QString heading = name.left(name.size() - word.size()).trimmed();
    d.series.front().name = heading;
    if (d.title == name) d.title = heading;
}

namespace {

// "管理类培训花了18万元，技术类22万元…", "v3.0 崩溃512次，v3.1
// 387次…", "托班每月保育费2800元，小班2200元…": the other items alike in form (ending in the same
// word, or with letters and digits), the first is its start of that form; the words after
// it say what is measured.
bool FirstItemLikeTheOthers(ChartData& d, const QString& text) {
    QString& first = d.labels.front();
    if (const qsizetype each = first.indexOf(u'每');
        each >= 2 && std::none_of(d.labels.begin() + 1, d.labels.end(),
                                  [](const QString& l) { return l.contains(u'每'); })) {
        first.truncate(each);
        return true;
    }
    const QString form = FormOf(d.labels[1]);
    const QChar end = d.labels[1].back();
    bool sameEnd = true;
    for (qsizetype i = 1; i < d.labels.size(); ++i) {
        if (FormOf(d.labels[i]) != form) return false;
        sameEnd = sameEnd && d.labels[i].back() == end;
    }
    const bool coded = form.contains(u'a') || form.contains(u'9');
    // (Names ending alike keep a noun after them, "文学类书籍5000册，科技类…": only words that
    // did something, "管理类培训花了18万元", go.)
    static const QRegularExpression did(u"^\\p{Han}{0,2}了"_s);
    const qsizetype at = text.indexOf(first);
    if (!coded &&
        (!sameEnd || at < 0 || !did.match(QStringView(text).mid(at + first.size())).hasMatch()))
        return false;
    for (qsizetype k = 1; k + 2 <= first.size(); ++k) {
        const QString rest = first.mid(k).trimmed();
        if (FormOf(first.left(k)) == form && (coded || first[k - 1] == end) && rest.size() >= 2 &&
            std::all_of(rest.begin(), rest.end(), [](QChar c) { return prose::IsIdeograph(c); })) {
            first.truncate(k);
            return true;
        }
    }
    return false;
}

}  // namespace

void FirstItemWithoutItsVerb(ChartData& d, const QString& text) {
    if (d.labels.size() < 3 || d.labels.size() > 60) return;
    QString& first = d.labels.front();
    const auto others = [&](const auto& test) {
        return std::any_of(d.labels.begin() + 1, d.labels.end(), test);
    };
    // "老张加了12小时，老李8小时", "内科退了36盒": one character of a verb said with 了 before the
    // first figure only.
    static const QRegularExpression saidWithLe(u"^了\\s*[\\d一二两三四五六七八九十]"_s);
    if (const qsizetype at = first.size() >= 3 ? text.indexOf(first + u'了') : -1;
        at >= 0 && prose::IsIdeograph(first.back()) &&
        saidWithLe.match(QStringView(text).mid(at + first.size())).hasMatch() &&
        !others([&](const QString& l) { return l.back() == first.back(); })) {
        first.chop(1);
        return;
    }
    // "卖出沙发23套、床18张": a verb before the first item only.
    const Lexicon& lex = Lexicon::Builtin();
    for (const QString& cls : {u"figure-verb"_s, u"lead-verb"_s}) {
        const QString verb = lex.FindIn(cls, first);
        if (verb.size() >= 2 && first.startsWith(verb) && first.size() - verb.size() >= 1 &&
            !others([&](const QString& l) { return l.startsWith(verb); })) {
            first.remove(0, verb.size());
            return;
        }
    }
    if (FirstItemLikeTheOthers(d, text)) return;
    // "采摘季樱桃大概卖了3.2吨，蓝莓1.8吨", "618期间抖音…", "书店上个月会员消费占68%": words of
    // when before the first item only head the list.
    qsizetype cut = 0;
    QString said;
    for (const QString& when : lex.Words(u"relative-period"_s) + QStringList{u"期间"_s, u"季"_s})
        if (const qsizetype at = first.lastIndexOf(when); at >= 0 && at + when.size() > cut) {
            cut = at + when.size();
            said = when;
        }
    qsizetype longest = 0;
    for (qsizetype i = 1; i < d.labels.size(); ++i) longest = std::max(longest, d.labels[i].size());
    const QString rest = first.mid(cut);
    if (cut > 0 && rest.size() >= 2 && rest.size() <= longest + 1 &&
        !others([&](const QString& l) { return l.contains(said); })) {
        if (d.title.isEmpty()) d.title = first.left(cut);
        first = rest;
    }
}

}  // namespace shb::host::engine
