/*
 * Loads the engine's word classes from a text resource once and answers lookups on them. Parse
 * fills four maps: each class's words, each lower-cased word's classes, each English key's Chinese
 * words from "key-" lines, and per class a Finder that buckets words by folded first letter.
 * Builtin parses on its first call and keeps the result. FindIn walks a text place by place,
 * sieving with the Finder's bitset before the hash lookup.
 */
#include "Lexicon.h"

#include <QFile>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

namespace {

// A letter as compared without case; Chinese characters have none (the common case, and
// looked at for every letter of a text).
char16_t Folded(QChar c) {
    const char16_t u = c.unicode();
    // Ideographs from 0x3400 to 0x9FFF come back unchanged without a folding call; ASCII capitals
    // move by 32, so 'A' (0x41) becomes 'a' (0x61).
    if (u >= 0x3400 && u <= 0x9FFF) return u;
    if (u < 0x80) return u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

}  // namespace

const Lexicon& Lexicon::Builtin() {
    static const Lexicon lexicon = [] {
        QFile file(u":/engine/lexicon.txt"_s);
        // An unreadable resource leaves an empty lexicon for the rest of the run, so every Words,
        // Is and FindIn then finds nothing.
        if (!file.open(QIODevice::ReadOnly)) return Lexicon{};
        return Parse(QString::fromUtf8(file.readAll()));
    }();
    return lexicon;
}

Lexicon Lexicon::Parse(const QString& text) {
    Lexicon lexicon;
    for (const QString& raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        const qsizetype colon = line.indexOf(u':');
        if (line.isEmpty() || line.startsWith(u'#') || colon <= 0) continue;
        const QString wordClass = line.left(colon).trimmed();
        // "key-销量/销售额: sales" adds 销量 and 销售额 to saidAs_["sales"]; mid(4) drops the prefix, and a
        // key on several lines gathers the words of all of them.
        if (wordClass.startsWith(u"key-"_s)) {
            for (const QString& key : line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts))
                lexicon.saidAs_[key.toLower()] += wordClass.mid(4).split(u'/');
            continue;
        }
        for (const QString& word : line.mid(colon + 1).split(u' ', Qt::SkipEmptyParts)) {
            lexicon.classes_[wordClass].append(word);
            lexicon.classesOfWord_[word.toLower()].append(wordClass);
        }
    }
    // Longest first, so that FindIn prefers "总销售额" to "总额".
    for (auto it = lexicon.classes_.begin(); it != lexicon.classes_.end(); ++it) {
        QStringList& words = it.value();
        // The sort is stable, so words of equal length keep the file's order and the earlier one
        // wins at a place.
        std::stable_sort(words.begin(), words.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        Finder& finder = lexicon.finders_[it.key()];
        for (const QString& w : words) {
            const char16_t first = Folded(w.front());
            finder.byFirst[first].append(w);
            // Letters whose codes share a remainder share a bit (一, 0x4E00, sets bit 512), so a
            // set bit means only maybe and FindIn still checks byFirst.
            finder.firsts.set(first % finder.firsts.size());
        }
    }
    return lexicon;
}

const QStringList& Lexicon::Words(const QString& wordClass) const {
    static const QStringList none;
    const auto it = classes_.constFind(wordClass);
    // An unknown class gets a static empty list, so the returned reference stays valid.
    return it == classes_.cend() ? none : *it;
}

bool Lexicon::Is(const QString& wordClass, const QString& word) const {
    // (Most words asked about are Chinese: no lower-case copy for them.)
    const bool upper =
        std::any_of(word.begin(), word.end(), [](QChar c) { return c.toLower() != c; });
    const auto it = classesOfWord_.constFind(upper ? word.toLower() : word);
    return it != classesOfWord_.cend() && it->contains(wordClass);
}

QString Lexicon::FindIn(const QString& wordClass, const QString& text) const {
    const auto finder = finders_.constFind(wordClass);
    if (finder == finders_.cend()) return {};
    for (qsizetype at = 0; at < text.size(); ++at) {
        const char16_t first = Folded(text[at]);
        if (!finder->firsts.test(first % finder->firsts.size())) continue;
        const auto words = finder->byFirst.constFind(first);
        if (words == finder->byFirst.cend()) continue;
        const QStringView rest = QStringView(text).mid(at);
        for (const QString& w : *words)
            if (rest.startsWith(w, Qt::CaseInsensitive)) return text.mid(at, w.size());
    }
    return {};
}

QStringList Lexicon::Conflicts() const {
    QStringList out;
    for (auto it = classesOfWord_.begin(); it != classesOfWord_.end(); ++it)
        if (it.value().size() > 1) out.append(it.key() + u": "_s + it.value().join(u", "_s));
    out.sort();
    return out;
}

}  // namespace shb::host::engine
