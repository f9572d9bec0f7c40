/*
 * Table tests for the placeholder helpers: when the hint is swapped out on focus, when it comes
 * back on losing focus, and the exact texts and colour constant involved.
 */
#include "window/InputPlaceholder.h"

#include <gtest/gtest.h>

using namespace shb;

namespace {

TEST(InputPlaceholder, gotFocus_replacesOnlyTheExactHint) {
    // Only the exact hint is replaced on focus, and it becomes the entered-empty form of CR LF
    // followed by two U+3000.
    EXPECT_EQ(TextOnGotFocus(PlaceholderText()), QStringLiteral("\r\n　　"));
    struct Row {
        const char* name;
        QString text;
    };
    // Near misses such as dropping the leading CR or the whole CR LF, or text already in entered
    // form, give no replacement.
    for (const Row& row :
         {Row{"empty", QString()},
          Row{"user text after a line break", QStringLiteral("\r\n　　一月 5 二月 7")},
          Row{"hint without its line break", PlaceholderText().mid(2)},
          Row{"hint with LF only", PlaceholderText().mid(1)},
          Row{"entered-empty text", EnteredEmptyText()}}) {
        EXPECT_FALSE(TextOnGotFocus(row.text).has_value()) << row.name;
    }
}

TEST(InputPlaceholder, lostFocus_bringsTheHintBackOnlyForBlankText) {
    struct Row {
        const char* name;
        QString text;
        bool hintReturns;
    };
    // Blank here means only spaces, U+3000 and whole CR LF pairs. A tab, a lone LF or CR, any
    // visible character, or the hint itself each keep the hint away.
    for (const Row& row :
         {Row{"empty", QString(), true}, Row{"entered and left", EnteredEmptyText(), true},
          Row{"spaces, U+3000 and CR LF", QStringLiteral(" \r\n　 \r\n\r\n　"), true},
          Row{"a tab", QStringLiteral("\r\n\t"), false},
          Row{"a lone LF", QStringLiteral("\n"), false},
          Row{"a lone CR", QStringLiteral(" \r "), false},
          Row{"a visible character", QStringLiteral("\r\n　　1"), false},
          Row{"the hint itself", PlaceholderText(), false}}) {
        EXPECT_EQ(HintReturnsOnLostFocus(row.text), row.hintReturns) << row.name;
    }
}

TEST(InputPlaceholder, texts_areExactlyTheHintAndTheEnteredForm) {
    EXPECT_EQ(PlaceholderText(),
              QStringLiteral("\r\n\u3000\u3000请在这里输入对比数据以及制图要求 \u2026"));
    EXPECT_EQ(EnteredEmptyText(), QStringLiteral("\r\n\u3000\u3000"));
    // The colour is compared against its exact decimal value.
    EXPECT_EQ(kHintColor, 12632256U);
}

}  // namespace
