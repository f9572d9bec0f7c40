#include "codec/TextCodec.h"

#include "platform/Ports.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

#include <vector>

using namespace shb;

namespace {

QByteArray Bytes(const char* s, qsizetype n) {
    return QByteArray(s, n);
}

// The decoder Utf8ToText used to be, and what it must still give.
QString ReferenceUtf8ToText(const QByteArray& bytes) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom |
                                                       QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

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
    const QString text =
        Utf8ToText(Bytes("\xEF\xBB\xBF"
                         "a\0b",
                         6));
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
    EXPECT_EQ(Utf8ToText(Bytes("a\x80"
                               "b\xFF"
                               "c",
                               5)),
              QStringLiteral("a\uFFFDb\uFFFDc"));
    // A sequence cut off at the end is not silently dropped.
    const QString cut = Utf8ToText(Bytes("c\xE4\xB8", 3));
    EXPECT_EQ(cut.front(), u'c');
    EXPECT_GE(cut.size(), 2);
    EXPECT_EQ(cut.mid(1).count(QChar(0xFFFD)), cut.size() - 1);
}

TEST(Utf8ToText, malformedTable_decodesAsTheSystemConversion) {
    const QByteArray cases[] = {
        Bytes("\xEF\xBB\xBF", 3),  // a BOM alone
        Bytes("\xEF\xBB\xBF\xEF\xBB\xBF"
              "a",
              7),  // two BOMs
        Bytes("\0", 1),
        Bytes("a\0\0b", 4),
        Bytes("\x80", 1),  // stray continuation bytes
        Bytes("\xBF\x80\x80", 3),
        Bytes("\xC0\xAF", 2),  // overlong slash
        Bytes("\xC1\xBF", 2),
        Bytes("\xE0\x80\xAF", 3),  // overlong, three bytes
        Bytes("\xE0\x9F\xBF", 3),
        Bytes("\xF0\x80\x80\xAF", 4),  // overlong, four bytes
        Bytes("\xF0\x8F\xBF\xBF", 4),
        Bytes("\xED\xA0\x80", 3),  // lone surrogates
        Bytes("\xED\xBF\xBF", 3),
        Bytes("\xED\xA0\xBD\xED\xB8\x80", 6),  // a surrogate pair in CESU form
        Bytes("\xF4\x90\x80\x80", 4),          // above U+10FFFF
        Bytes("\xF5\x80\x80\x80", 4),
        Bytes("\xF8\x88\x80\x80\x80", 5),  // five and six byte forms
        Bytes("\xFC\x84\x80\x80\x80\x80", 6),
        Bytes("\xFE\xFF", 2),
        Bytes("\xE4\xB8", 2),  // cut off at the end
        Bytes("\xF0\x9F\x98", 3),
        Bytes("\xE4\xB8"
              "a",
              3),  // cut off by ASCII
        Bytes("\xE4"
              "\xE4\xB8\xAD",
              4),                              // cut off by a new lead byte
        Bytes("\xEF\xBF\xBE\xEF\xBF\xBF", 6),  // noncharacters U+FFFE, U+FFFF
        Bytes("\xEF\xBF\xBD", 3),              // U+FFFD itself
        Bytes("\xF4\x8F\xBF\xBF", 4),          // U+10FFFF
        Bytes("0123456789abcdef\x80"
              "0123456789abcdef",
              33),
        Bytes("0123456789abcde\xE4\xB8\xAD"
              "0123456789abcdef",
              34),
    };
    for (const QByteArray& bytes : cases)
        EXPECT_EQ(Utf8ToText(bytes), ReferenceUtf8ToText(bytes)) << bytes.toHex().constData();
}

TEST(Utf8ToText, everyShortSequenceOfEdgeBytes_decodesAsTheSystemConversion) {
    // Bytes at the edges of the classes of UTF-8, in every sequence of up to
    // four, alone and after 15 ASCII bytes (across the 16-byte blocks).
    const unsigned char edges[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                   0xC2, 0xDF, 0xE0, 0xE4, 0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    const int k = int(sizeof edges);
    for (const QByteArray& prefix : {QByteArray(), QByteArray(15, 'p')}) {
        for (int length = 1; length <= 4; ++length) {
            std::vector<int> digit(size_t(length), 0);
            for (;;) {
                QByteArray bytes = prefix;
                for (int d : digit) bytes.append(char(edges[d]));
                ASSERT_EQ(Utf8ToText(bytes), ReferenceUtf8ToText(bytes))
                    << bytes.toHex().constData();
                int pos = 0;
                while (pos < length && ++digit[size_t(pos)] == k) digit[size_t(pos++)] = 0;
                if (pos == length) break;
            }
        }
    }
}

TEST(Utf8ToText, longMixedText_decodesAsTheSystemConversion) {
    QString text;
    for (int i = 0; text.size() < 300'000; ++i)
        text += QStringLiteral("<p>第%1季度 sales 销售额 \U0001F600 ok</p>\n").arg(i);
    const QByteArray bytes = text.toUtf8();
    EXPECT_EQ(Utf8ToText(bytes), text);
    QByteArray broken = bytes;
    broken[broken.size() / 2] = char(0xFF);
    EXPECT_EQ(Utf8ToText(broken), ReferenceUtf8ToText(broken));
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
