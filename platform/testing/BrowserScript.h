#pragma once

// The programs' browser tests: a node script that drives chromium, given its argument as one JSON
// text. The script never outlives the test: it is killed when it does not finish in time.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#ifndef ZR_NODE_MODULES
#error "the test target defines ZR_NODE_MODULES, the npm folder the browser scripts load from"
#endif

namespace zr::testing {

// Success when the script ends normally with 0; otherwise the failure carries its output.
inline ::testing::AssertionResult runBrowserScript(const QString& AScript, const QJsonObject& AArg,
                                                   int ATimeoutMs = 180000) {
    QProcess node;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZR_NODE_MODULES"), QStringLiteral(ZR_NODE_MODULES));
    node.setProcessEnvironment(env);
    node.setProcessChannelMode(QProcess::MergedChannels);
    node.start(QStringLiteral("node"),
               {AScript, QString::fromUtf8(QJsonDocument(AArg).toJson(QJsonDocument::Compact))});
    if (!node.waitForStarted())
        return ::testing::AssertionFailure() << "node does not start";
    if (!node.waitForFinished(ATimeoutMs)) {
        node.kill();
        node.waitForFinished(5000);
        return ::testing::AssertionFailure()
               << "the browser script did not finish: " << QString::fromUtf8(node.readAll()).toStdString();
    }
    const QString log = QString::fromUtf8(node.readAll());
    if (node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0)
        return ::testing::AssertionFailure() << log.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace zr::testing
