// A session with fake ports and a program folder of its own.
#pragma once

#include "chart/ChartFiles.h"
#include "fakes/FakePorts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace shb::testing {

// Each test gets its own temporary program folder with a trailing '/', because the chart folder
// name is appended to it. ChartKind starts as Bar, which the expected file names assume.
class ChartSession : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        s.AppFolder = dir.path() + u'/';
        s.Settings.MakerHost = QStringLiteral("maker.test");
        s.ChartKind = QStringLiteral("Bar");
    }

    // Uses the native separator, matching the paths ChartFolder returns.
    QString ChartPath(const QString& name) const {
        return ChartFolder(s) + QDir::separator() + name;
    }

    // A failed ASSERT here only leaves this helper; the calling test goes on.
    static void WriteFile(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(bytes);
    }

    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    fakes::FakePlatform f;
    Ports p = f.ports();
    SessionState s;
    QTemporaryDir dir;
};

}  // namespace shb::testing
