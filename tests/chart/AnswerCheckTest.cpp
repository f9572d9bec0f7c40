#include "chart/AnswerCheck.h"

#include <gtest/gtest.h>

namespace shb {
namespace {

TEST(ChartFileContent, fromTheFirstTagToTheLastEndOfDocument) {
    EXPECT_EQ(ChartFileContent(QStringLiteral("说明<html>a</html>b</Html>\n```")), QStringLiteral("<html>a</html>b</Html>"));
    EXPECT_EQ(ChartFileContent(QStringLiteral("<html><canvas>")), QStringLiteral("<html><canvas>"));
}

}  // namespace
}  // namespace shb
