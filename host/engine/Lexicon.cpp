#include "Lexicon.h"

#include <QFile>

#include <algorithm>

namespace shb::host::engine {

using namespace Qt::StringLiterals;

const Lexicon& Lexicon::Builtin() {
    static const Lexicon lexicon = [] {
        QFile file(u":/engine/lexicon.txt"_s);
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
        std::stable_sort(words.begin(), words.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        QHash<char16_t, QStringList>& byFirst = lexicon.byFirst_[it.key()];
        for (const QString& w : words) byFirst[w.front().toCaseFolded().unicode()].append(w);
    }
    return lexicon;
}

const QStringList& Lexicon::Words(const QString& wordClass) const {
    static const QStringList none;
    const auto it = classes_.constFind(wordClass);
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
    const auto byFirst = byFirst_.constFind(wordClass);
    if (byFirst == byFirst_.cend()) return {};
    for (qsizetype at = 0; at < text.size(); ++at) {
        const auto words = byFirst->constFind(text[at].toCaseFolded().unicode());
        if (words == byFirst->cend()) continue;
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
