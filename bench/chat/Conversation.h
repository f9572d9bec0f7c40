// The conversations that the chat benchmarks send and receive.
#pragma once

#include "session/SessionState.h"

namespace benchdata {

// About `chars` characters of an HTML page, some 40 % of them Chinese.
inline QString HtmlPage(int chars, int seed) {
    QString page = QStringLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>统计图</title>"
        "<script src=\"https://cdn.example/chart.js\"></script></head><body>"
        "<canvas id=\"c\" width=\"800\" height=\"400\"></canvas><script>\n");
    int row = 0;
    while (page.size() < chars) {
        page += QStringLiteral(
                    "  data.push({label:\"第%1季度销售额（万元）\",value:%2,"
                    "color:\"#%3\"});// 不同项目用不同颜色显示，数据来自用户输入的对比表格\r\n")
                    .arg(row)
                    .arg((row * 37 + seed) % 1000)
                    .arg((row * 2654435761u + unsigned(seed)) % 0xFFFFFF, 6, 16, QLatin1Char('0'));
        ++row;
    }
    return page + QStringLiteral("</script></body></html>");
}

inline QString ChineseData(int chars, int seed) {
    static const QString words =
        QStringLiteral("北京上海广州深圳一月二月三月销售额增长比例对比数据");
    QString text;
    for (int i = 0; text.size() < chars; ++i) text += words[(i * 7 + seed) % words.size()];
    return text;
}

// 21 messages: a system message with a whole reference page, then data and
// chart answers taking turns; scale multiplies every length.
inline shb::SessionState FullConversation(int scale) {
    shb::SessionState s;
    s.History.push_back(
        {QStringLiteral("system"),
         QStringLiteral("你是统计图助手。请参照以下代码生成柱形图。【参考代码开始】") +
             HtmlPage(15000 * scale, 1) + QStringLiteral("【参考代码结束】")});
    for (int i = 0; i < 20; ++i) {
        if (i % 2 == 0)
            s.History.push_back({QStringLiteral("user"), ChineseData(200 * scale, i)});
        else
            s.History.push_back({QStringLiteral("assistant"), HtmlPage(20000 * scale, i)});
    }
    return s;
}

}  // namespace benchdata
