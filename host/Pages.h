// The pages and the picture the host serves, assembled once from the embedded files.
#pragma once

#include "ChartData.h"

#include <QByteArray>
#include <QString>

namespace shb::host {

// "bar", "line", "pie"; anything else reads as "bar".
QString NormalizedType(const QString& type);
// 0 bar, 1 line, 2 pie: the index of the reference page chartN.html.
int TypeIndex(const QString& type);

// The reference page of a chart type, with its demonstration data.
const QString& ReferencePage(const QString& type);
const QByteArray& ReferencePageUtf8(int index);
ChartData DemoData(const QString& type);
// The host's own page of data.type showing data.
QString OwnPage(const ChartData& data);

const QByteArray& WelcomePageUtf8();
const QByteArray& PicturePng();

}  // namespace shb::host
