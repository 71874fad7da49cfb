#pragma once

// The browser tests of the disposition pages: a node script driving chromium.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace zr::test {

// Runs a script of tests/browser with its argument; false with the script's output when it
// failed or did not finish within three minutes.
inline ::testing::AssertionResult scriptNavigator(const char* AScript, const QJsonObject& AArg) {
    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_NODE_MODULES"), QStringLiteral(ZR_NODE_MODULES));
    node.setProcessEnvironment(env);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"),
               {QStringLiteral(ZR_MOBILESERVER_DIR "/tests/browser/") + QLatin1String(AScript),
                QString::fromUtf8(QJsonDocument(AArg).toJson(QJsonDocument::Compact))});
    if (!node.waitForStarted())
        return ::testing::AssertionFailure() << "node does not start";
    if (!node.waitForFinished(180000)) {
        node.kill();
        node.waitForFinished();
        return ::testing::AssertionFailure() << "the browser script did not finish";
    }
    const QString log = QString::fromUtf8(node.readAll());
    if (node.exitCode() != 0)
        return ::testing::AssertionFailure() << log.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace zr::test
