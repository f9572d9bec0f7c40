// The engine's word classes, read once from the lexicon data file (a resource).
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <bitset>

namespace shb::host::engine {

class Lexicon {
  public:
    // The lexicon built into the program.
    static const Lexicon& Builtin();
    // Parses "class: word word …" lines; "#" starts a comment line.
    static Lexicon Parse(const QString& text);

    // (A reference: callers loop over the words, often once per item.)
    const QStringList& Words(const QString& wordClass) const;
    // Whether the word (compared without case) is filed under the class.
    bool Is(const QString& wordClass, const QString& word) const;
    // The Chinese words an English key (compared without case) is said by, from the
    // "key-词/词: key key" lines ("sales" → 销量, 销售额, …); no word class.
    QStringList SaidAs(const QString& key) const { return saidAs_.value(key.toLower()); }
    // The first word of the class in the text (the longest one at that place), or empty.
    QString FindIn(const QString& wordClass, const QString& text) const;
    // Words filed in more than one class, with their classes ("共: total, remainder").
    QStringList Conflicts() const;

  private:
    QHash<QString, QStringList> classes_;
    QHash<QString, QStringList> classesOfWord_;
    // A class's words by their first letter (folded), longest first, and a sieve of those
    // letters: FindIn looks up only the words that may start at each place.
    struct Finder {
        QHash<char16_t, QStringList> byFirst;
        std::bitset<1024> firsts;
    };
    QHash<QString, Finder> finders_;
    QHash<QString, QStringList> saidAs_;
};

}  // namespace shb::host::engine
