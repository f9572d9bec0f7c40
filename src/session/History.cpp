/*
 * Keeps the chat history bounded. ResetHistory clears it and starts it with one system message:
 * the system prompt plus the composed prompt and a sentence giving the current time in Chinese.
 * AppendMessage drops the oldest non-system message before pushing once 21 entries are held.
 */
#include "session/History.h"

namespace shb {

namespace {

constexpr size_t kMaxHistoryEntries = 21;  // the system message and the 20 latest messages

}  // namespace

void ResetHistory(SessionState& s, const Ports& p) {
    const QDateTime now = p.clock->Now();
    const QDate date = now.date();
    const QTime time = now.time();
    const QString sentence = s.ComposedPrompt + QStringLiteral("。还有，现在的时间是") +
                             QString::number(date.year()) + u'年' + QString::number(date.month()) +
                             u'月' + QString::number(date.day()) + u'日' +
                             QString::number(time.hour()) + u'点' + QString::number(time.minute()) +
                             QStringLiteral("分。");
    s.History.clear();
    s.History.push_back({QStringLiteral("system"), s.SystemPrompt + sentence});
}

void AppendMessage(SessionState& s, const QString& role, const QString& content) {
    // At 21 entries index 1 goes first, so the size stays at 21.
    if (s.History.size() >= kMaxHistoryEntries) DropOldestMessage(s);
    s.History.push_back({role, content});
}

void DropOldestMessage(SessionState& s) {
    // Entry 0 is the system message and always stays.
    if (s.History.size() > 1) s.History.erase(s.History.begin() + 1);
}

}  // namespace shb
