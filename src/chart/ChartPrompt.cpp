/*
 * Offers three chart styles as check boxes that exclude each other, and composes the prompt that
 * carries the chosen style's reference page. Chk_Click keeps at most one box ticked.
 * ComposeChartPrompt takes the first ticked box, stores its ChartKind and style request in the
 * session, then fetches that style's reference page from the maker host and wraps it between the
 * prompt markers.
 */
#include "chart/ChartPrompt.h"
#include "chart/PromptMarkers.h"

#include "session/HttpGet.h"
#include "session/MakerHost.h"

#include <array>
#include <exception>

namespace shb {

namespace {

constexpr int kStyleCount = 3;

const std::array<ChartStyle, kStyleCount>& Styles() {
    static const std::array<ChartStyle, kStyleCount> styles{{
        {QStringLiteral(" 柱 形 图"), QStringLiteral("柱形图，不同项目要用不同颜色显示。"),
         QStringLiteral("Bar")},
        {QStringLiteral(" 曲 线 图"), QStringLiteral("曲线图"), QStringLiteral("Line")},
        {QStringLiteral(" 饼 图"), QStringLiteral("饼图，不同项目要用不同颜色显示。"),
         QStringLiteral("Pie")},
    }};
    return styles;
}

void Tell(const Ports& p, const QString& text) {
    p.dialogs->MsgBox(text, MsgIcon::Information, QString());
}

}  // namespace

const ChartStyle& StyleAt(int index) {
    // at() throws std::out_of_range for an index outside 0..2.
    return Styles().at(size_t(index));
}

void Chk_Click(SessionState& s, const Ports& p, qint16 index) {
    Q_UNUSED(s);
    // Only a new tick clears the other boxes; unticking the one ticked box leaves none ticked.
    if (p.window->ChkValue(index) != 1) return;
    for (int i = 0; i < kStyleCount; ++i) {
        if (i != index) p.window->SetChkValue(i, 0);
    }
}

QString ComposeChartPrompt(SessionState& s, const Ports& p) {
    int chosen = -1;
    // The loop stops at the first ticked box, so the lowest index wins if several are ticked.
    for (int i = 0; i < kStyleCount && chosen < 0; ++i) {
        if (p.window->ChkValue(i) == 1) chosen = i;
    }
    if (chosen < 0) {
        Tell(p, QStringLiteral("请勾选要生成统计图的样式！"));
        return QString();
    }

    const ChartStyle& style = StyleAt(chosen);
    // Set before the fetch: a failed fetch still leaves the newly ticked style.
    s.ChartKind = style.ChartKind;
    s.StyleRequest = prompt::kRequestLead + style.StyleWords;

    QString reference;
    try {
        // Used whole: no "<body>" unwrapping as for the configuration reply.
        reference = HttpGetBody(ReferencePageUrl(s.Settings.MakerHost, chosen), p);
    } catch (const std::exception&) {
        reference.clear();  // an empty body, a broken transfer: the host message below
    }
    // An empty body and a thrown transfer error end the same way: one message and an empty result.
    if (reference.isEmpty()) {
        Tell(p, QStringLiteral("请检查您的电脑是否能正常打开数绘宝软件官网！"));
        return QString();
    }
    return prompt::kReferenceLead + style.StyleWords + u'。' + prompt::kCodeStart + reference +
           prompt::kCodeEnd;
}

}  // namespace shb
