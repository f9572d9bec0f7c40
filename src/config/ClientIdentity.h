// The steps behind a generated client identity, open to the tests.
// EncodeClientId, DecodeClientId, DeriveClientNumber and TimeText are in Startup.h.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <array>

namespace shb {

// Year's last digit, month, day and the time text without its point.
QString IdentitySeed(QDate date, float secondsSinceMidnight);
// The seed appended to itself until it holds at least 20 characters.
QString ExtendSeed(QString seed);

struct ClientNumberSteps {
    std::array<qint32, 10> a{};
    int n = 0;
    QString digits;  // before the 4s become 8s
};
ClientNumberSteps ClientNumberStepsOf(const QString& seed);

// "PC-" and the number derived from the clock's date and time.
QString NewClientId(QDate date, float secondsSinceMidnight);
// A decoded identity fit to be sent: non-empty printable ASCII.
bool IsUsableClientId(const QString& id);

}  // namespace shb
