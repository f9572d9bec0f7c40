/*
 * Tests for the service payload codec. DecodeServicePayload takes a leading letter, which
 * PaddingFromLetter maps to a padding count, followed by a Base64 body that Base64ToText decodes
 * through the ANSI code page. EncodeServicePayload builds payloads the decoder reads back.
 * FakeDialogs records every message box shown, so each case checks the boxes as well as the text.
 */
#include "codec/Mybas.h"
#include "fakes/FakePorts.h"

#include <gtest/gtest.h>

using namespace shb;

namespace {

using fakes::FakeDialogs;

const QString kLetterMessage = QStringLiteral("字串首字符必须为大写英文字母！");

}  // namespace

// None of these payloads shows a box. That includes empty input, a lone letter, a space or a
// trailing CR LF, and bodies that decode to empty text.
TEST(DecodeServicePayload, knownPayloads_decodeWithoutMessage) {
    const struct {
        const char* payload;
        const char* text;
    } rows[] = {
        {"AjJWY", "abc"}, {"BIWY", "ab"},       {"CQY", "a"},      {"A-5nf", "~~~"},
        {"A_8zP", "???"}, {"DjJWY", "abc"},     {"A", ""},         {"", ""},
        {"BjJWY", ""},    {"AjJWY\r\n", "abc"}, {"AjJ WY", "abc"}, {"AjJW", ""},
    };
    for (const auto& row : rows) {
        // A fresh FakeDialogs for each row keeps one row's boxes out of the next.
        FakeDialogs dialogs;
        EXPECT_EQ(DecodeServicePayload(QString::fromLatin1(row.payload), dialogs),
                  QString::fromLatin1(row.text))
            << row.payload;
        EXPECT_TRUE(dialogs.boxes.empty()) << row.payload;
    }
}

// A lower-case first letter shows one information box with an empty title, and decoding goes on
// with padding 0.
TEST(DecodeServicePayload, smallFirstLetter_showsMessageThenDecodesWithoutPadding) {
    FakeDialogs dialogs;
    EXPECT_EQ(DecodeServicePayload(QStringLiteral("ajJWY"), dialogs), QStringLiteral("abc"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes[0].text, kLetterMessage);
    EXPECT_EQ(dialogs.boxes[0].icon, MsgIcon::Information);
    EXPECT_TRUE(dialogs.boxes[0].title.isEmpty());
}

// The four capitals match (code + 1) mod 3: 'A' 65 gives 0, 'B' 66 gives 1, 'X' 88 gives 2, 'Z' 90
// gives 1. Each of the seven other characters, including full-width Ａ and the neighbours @ and [,
// gives 0 and one box.
TEST(PaddingFromLetter, capitalsByCodeModuloThree_othersShowMessage) {
    FakeDialogs dialogs;
    EXPECT_EQ(PaddingFromLetter(u'A', dialogs), 0);
    EXPECT_EQ(PaddingFromLetter(u'B', dialogs), 1);
    EXPECT_EQ(PaddingFromLetter(u'X', dialogs), 2);
    EXPECT_EQ(PaddingFromLetter(u'Z', dialogs), 1);
    EXPECT_TRUE(dialogs.boxes.empty());
    for (const QChar c : {QChar(u'a'), QChar(u'1'), QChar(u' '), QChar(u'Ａ'), QChar(u'中'),
                          QChar(u'@'), QChar(u'[')}) {
        EXPECT_EQ(PaddingFromLetter(c, dialogs), 0);
    }
    EXPECT_EQ(dialogs.boxes.size(), 7u);
}

// Padding ends only its own group of four; decoding continues with the next group.
TEST(Base64ToText, paddingInsideEarlierGroup_shortensOnlyThatGroup) {
    // "YQ==" is "a", "YWI=" is "ab", "YWJj" is "abc".
    EXPECT_EQ(Base64ToText(QStringLiteral("YQ==YWI=YWJj")), QStringLiteral("aababc"));
    // One "=" in the third place counts like one in the fourth: it is value 0
    // and the group gives two bytes, 0x61 0x60.
    EXPECT_EQ(Base64ToText(QStringLiteral("YW=j")), QStringLiteral("a`"));
}

// Characters outside the Base64 alphabet are dropped before the length check. A remainder of five
// characters, or none at all, gives empty text.
TEST(Base64ToText, foreignCharactersDropped_badLengthGivesEmpty) {
    EXPECT_EQ(Base64ToText(QStringLiteral("Y W\nJ中j")), QStringLiteral("abc"));
    EXPECT_TRUE(Base64ToText(QStringLiteral("YWJjZ")).isEmpty());
    EXPECT_TRUE(Base64ToText(QStringLiteral("!!")).isEmpty());
}

// The expectation holds only where the ANSI code page is 936.
TEST(Base64ToText, bytesAreAnsiCodePage) {
    // "1tA=" carries D6 D0, 中 in code page 936.
    EXPECT_EQ(Base64ToText(QStringLiteral("1tA=")), QStringLiteral("中"));
}

// Every payload starts with A, B or C, the letters for padding 0, 1 and 2 ('C' 67 gives (67 + 1)
// mod 3 = 2). Empty and multi-line texts, with CR LF and with a lone LF, decode back unchanged and
// show no box.
TEST(EncodeServicePayload, roundTripsThroughDecoder) {
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("ab"),
        QStringLiteral("abc"),
        QStringLiteral("~~~???"),
        QStringLiteral(
            "DeepSeek|https://api.deepseek.com/chat/completions|sk-x|deepseek-chat|1|2|||"),
        QStringLiteral("你是数绘宝统计图智能助手。\r\n请根据用户的数据绘制统计图。\n第二行"),
    };
    for (const QString& text : texts) {
        FakeDialogs dialogs;
        const QString payload = EncodeServicePayload(text);
        ASSERT_FALSE(payload.isEmpty());
        EXPECT_TRUE(payload.front() >= u'A' && payload.front() <= u'C');
        EXPECT_EQ(DecodeServicePayload(payload, dialogs), text) << payload.toStdString();
        EXPECT_TRUE(dialogs.boxes.empty());
    }
}

TEST(EncodeServicePayload, knownPayload_matchesService) {
    // The letter follows the Base64 padding: three bytes need none (A), two need one (B), one
    // needs two (C).
    EXPECT_EQ(EncodeServicePayload(QStringLiteral("abc")), QStringLiteral("AjJWY"));
    EXPECT_EQ(EncodeServicePayload(QStringLiteral("ab")), QStringLiteral("BIWY"));
    EXPECT_EQ(EncodeServicePayload(QStringLiteral("a")), QStringLiteral("CQY"));
    EXPECT_EQ(EncodeServicePayload(QStringLiteral("~~~")), QStringLiteral("A-5nf"));
}
