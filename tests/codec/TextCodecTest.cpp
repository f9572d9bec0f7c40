#include "codec/TextCodec.h"

#include "platform/Ports.h"

#include <gtest/gtest.h>

using namespace shb;

namespace {

QByteArray Bytes(const char* s, qsizetype n) { return QByteArray(s, n); }

}  // namespace

TEST(Utf8ToText, emptyInput_throwsInvalidCall) {
    try {
        Utf8ToText(QByteArray());
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.Number(), 5);
        EXPECT_EQ(e.Source(), QStringLiteral("Utf8ToText"));
    }
}

TEST(Utf8ToText, bomAndZeroBytes_stayInText) {
    const QString text = Utf8ToText(Bytes("\xEF\xBB\xBF" "a\0b", 6));
    ASSERT_EQ(text.size(), 4);
    EXPECT_EQ(text.at(0).unicode(), 0xFEFF);
    EXPECT_EQ(text.at(1), u'a');
    EXPECT_EQ(text.at(2).unicode(), 0);
    EXPECT_EQ(text.at(3), u'b');
}

TEST(Utf8ToText, chineseAndSupplementary_decodeToUtf16) {
    EXPECT_EQ(Utf8ToText(QByteArray("\xE4\xB8\xAD\xF0\x9F\x98\x80")),
              QStringLiteral("中\U0001F600"));
}

TEST(Utf8ToText, malformedSequences_becomeReplacementCharacters) {
    // A stray continuation byte and an invalid lead byte.
    EXPECT_EQ(Utf8ToText(Bytes("a\x80" "b\xFF" "c", 5)), QStringLiteral("a\uFFFDb\uFFFDc"));
    // A sequence cut off at the end is not silently dropped.
    const QString cut = Utf8ToText(Bytes("c\xE4\xB8", 3));
    EXPECT_EQ(cut.front(), u'c');
    EXPECT_GE(cut.size(), 2);
    EXPECT_EQ(cut.mid(1).count(QChar(0xFFFD)), cut.size() - 1);
}

TEST(AnsiCodePage, chineseAndAscii_roundTripThroughGbk) {
    const QString text = QStringLiteral("数绘宝 AI|abc\r\n");
    const QByteArray bytes = TextToAnsi(text);
    EXPECT_EQ(bytes.left(2), QByteArray("\xCA\xFD"));  // 数 in code page 936
    EXPECT_EQ(AnsiToText(bytes), text);
}

TEST(AnsiCodePage, characterOutsideCodePage_becomesQuestionMark) {
    EXPECT_EQ(TextToAnsi(QStringLiteral("a\u2603b\U0001F600c")), QByteArray("a?b?c"));
}

TEST(AnsiCodePage, emptyInput_givesEmptyOutput) {
    EXPECT_TRUE(AnsiToText(QByteArray()).isEmpty());
    EXPECT_TRUE(TextToAnsi(QString()).isEmpty());
}
