#include "Engine.h"

#include "ChartData.h"
#include "Extract.h"
#include "FollowUp.h"
#include "Pages.h"
#include "chart/PromptMarkers.h"
#include "engine/Lexicon.h"

namespace shb::host {

using namespace Qt::StringLiterals;

const QString NoDataAnswer =
    u"没有在您的文字里找到可以画图的数据。请写出每一项的名称和数值，例如：苹果 120，香蕉 80，"
    u"橘子 60；也可以每行写一项，或者直接粘贴一张表格。"_s;

const QString NotUnderstoodAnswer =
    u"抱歉，没有看懂这条修改要求。我可以：换成柱形图、曲线图或饼图；修改标题（如“标题改为2024年销量"
    u"”）；"
    u"改颜色（如“改成蓝色”）；排序（从大到小或从小到大）；显示数值或百分比；修改、增加或删除某一项"
    u"（如“把苹果改成150”）。也可以直接输入新的数据重新绘制。"_s;

const QString CapabilityAnswer =
    u"您好！我是离线制图助手，能把您写下的数据画成柱形图、曲线图或饼图。请写出每一项的名称和数值"
    u"（如：苹果 120，香蕉 80），或者粘贴一张表格、一段 JSON。画好之后，还可以让我换图形、改标题、"
    u"改颜色、排序、显示数值或百分比，或者修改、增加、删除某一项。"_s;

namespace {

using prompt::kCodeEnd;
using prompt::kCodeStart;
using prompt::kRequestLead;

// Pages that went through the program come back with CR LF; answer with LF only,
// because the program turns every "\n" of an answer into CR LF again.
QString PlainLineBreaks(QString page) {
    page.replace(u"\r\n"_s, u"\n"_s);
    return page;
}

// The reference page that the program put into the system message, if any.
QString ReferenceFromSystem(const QList<ChatMessage>& messages) {
    for (const ChatMessage& m : messages) {
        if (m.role != u"system") continue;
        const qsizetype start = m.content.lastIndexOf(kCodeStart);
        if (start < 0) continue;
        const qsizetype from = start + kCodeStart.size();
        const qsizetype end = m.content.indexOf(kCodeEnd, from);
        return PlainLineBreaks(m.content.mid(from, end < 0 ? -1 : end - from));
    }
    return {};
}

// The template when it holds a chart-data block of the same type, else the host's own page.
QString PageFrom(const QString& templatePage, const ChartData& data) {
    if (const std::optional<ChartData> old = ChartDataFromPage(templatePage);
        old && NormalizedType(old->type) == data.type) {
        if (std::optional<QString> page = ReplaceChartData(templatePage, data)) return *page;
    }
    return OwnPage(data);
}

QString TypeOfStyleWords(const QString& words) {
    const QString type = MentionedType(words);
    return type.isEmpty() ? u"bar"_s : type;
}

QString AnswerNewAsk(const QList<ChatMessage>& messages, const QString& ask, qsizetype leadAt) {
    ChartData data =
        ExtractChartData(ask.left(leadAt), TypeOfStyleWords(ask.mid(leadAt + kRequestLead.size())));
    if (data.IsEmpty()) return NoDataAnswer;
    return PageFrom(ReferenceFromSystem(messages), data);
}

// Whether a follow-up that nothing could be applied from still reads as a change request
// ("把它弄好看点"), rather than a greeting or a question ("你好").
bool AsksForChange(const QString& request) {
    const engine::Lexicon& lex = engine::Lexicon::Builtin();
    for (const QString& wordClass : {u"change-verb"_s, u"show-verb"_s, u"hide-verb"_s})
        if (!lex.FindIn(wordClass, request).isEmpty()) return true;
    return request.contains(u'把') || request.contains(u'图');
}

QString AnswerFollowUp(const QList<ChatMessage>& messages, qsizetype userIndex) {
    const QString& request = messages[userIndex].content;
    for (qsizetype i = userIndex - 1; i >= 0; --i) {
        if (messages[i].role != u"assistant") continue;
        const QString page = PlainLineBreaks(messages[i].content);
        const std::optional<ChartData> current = ChartDataFromPage(page);
        if (!current) continue;
        ChartData before = *current;
        before.type = NormalizedType(before.type);
        const FollowUp f = ApplyFollowUp(before, request);
        if (f.kind == FollowUp::Kind::NotUnderstood)
            return AsksForChange(request) ? NotUnderstoodAnswer : CapabilityAnswer;
        return PageFrom(page, f.data);
    }
    // No chart in the conversation (it may have been dropped from the history):
    // figures in the request make a new chart, of the type last asked for.
    QString type = MentionedType(request);
    for (qsizetype i = userIndex - 1; i >= 0 && type.isEmpty(); --i) {
        const qsizetype at = messages[i].content.lastIndexOf(kRequestLead);
        if (messages[i].role == u"user" && at >= 0)
            type = MentionedType(messages[i].content.mid(at + kRequestLead.size()));
    }
    const ChartData data = ExtractChartData(request, type.isEmpty() ? u"bar"_s : type);
    if (data.IsEmpty()) return NotUnderstoodAnswer;
    return PageFrom(ReferenceFromSystem(messages), data);
}

}  // namespace

QString AnswerConversation(const QList<ChatMessage>& messages) {
    qsizetype user = messages.size() - 1;
    while (user >= 0 && messages[user].role != u"user") --user;
    if (user < 0) return NoDataAnswer;
    const QString& ask = messages[user].content;
    const qsizetype leadAt = ask.lastIndexOf(kRequestLead);
    if (leadAt >= 0) return AnswerNewAsk(messages, ask, leadAt);
    return AnswerFollowUp(messages, user);
}

}  // namespace shb::host
