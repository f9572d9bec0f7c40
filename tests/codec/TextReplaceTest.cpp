/*
 * Checks AppendReplacing, which appends a text to an output string with every occurrence of one
 * string replaced by another. The result is compared with QString::replace on a copy of the same
 * text, and a second test checks that what the output already holds is kept as it is.
 */
#include "codec/TextReplace.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace shb;

namespace {

// Line-break texts that matter, and a 3 MB one with a break every 60 units.
QStringList BreakCases() {
    QStringList cases{QString(),
                      QStringLiteral("a\r\nb"),
                      QStringLiteral("\r\n"),
                      QStringLiteral("a\rb\nc"),
                      QStringLiteral("\r\r\n\n"),
                      QStringLiteral("\r\n\r\n"),
                      QStringLiteral("甲\n乙\r\n"),
                      QStringLiteral("ends with a break\n"),
                      QStringLiteral("ends with a pair\r\n"),
                      QStringLiteral("no break at all")};
    QString big;
    // The loop stops once the text reaches 1.5 million units. i % 3 is zero on every third line,
    // so one line in three ends in a bare LF and the rest end in CRLF, mixing both breaks through
    // the whole text.
    for (int i = 0; big.size() < 1'500'000; ++i)
        big += QStringLiteral("第%1行：数据 1,2,3 / 比例 0.7").arg(i) +
               (i % 3 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
    cases.append(big);
    return cases;
}

}  // namespace

TEST(AppendReplacing, givesWhatQStringReplaceGives) {
    // Covers a longer, a single-unit, a shorter and an empty replacement, so the output both grows
    // and shrinks against the input.
    const std::pair<QString, QString> replacements[] = {
        {QStringLiteral("\r\n"), QStringLiteral("\r\n　　")},  // longer
        {QStringLiteral("\n"), QStringLiteral("\r\n")},        // longer, one unit
        {QStringLiteral("\r\n"), QStringLiteral("\n")},        // shorter
        {QStringLiteral("\r\n"), QString()},                   // removed
    };
    for (const QString& text : BreakCases()) {
        for (const auto& [before, after] : replacements) {
            QString expected = text;
            expected.replace(before, after);
            QString out;
            AppendReplacing(out, text, before, after);
            ASSERT_EQ(out, expected)
                << "text of " << text.size() << " units, before " << before.size() << " units";
        }
    }
}

TEST(AppendReplacing, appendsToWhatIsThere) {
    // The output already starts with the replaced form of a break, and the expected result shows
    // it is neither doubled nor scanned again.
    QString out = QStringLiteral("\r\n　　");
    AppendReplacing(out, u"a\r\nb", u"\r\n", u"\r\n　　");
    EXPECT_EQ(out, QStringLiteral("\r\n　　a\r\n　　b"));
    // An empty text appends nothing.
    AppendReplacing(out, u"", u"\r\n", u"x");
    EXPECT_EQ(out, QStringLiteral("\r\n　　a\r\n　　b"));
}
