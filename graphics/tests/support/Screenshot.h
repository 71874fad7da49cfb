#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace zr::test {

// Saves the widget as <test executable's folder>/test-output/<name>.png and gives the path.
inline QString saveScreenshot(QWidget& AWidget, const QString& AName) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    const QString path = dir + u'/' + AName + QStringLiteral(".png");
    AWidget.grab().save(path);
    return path;
}

} // namespace zr::test
