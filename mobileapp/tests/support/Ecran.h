#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QWidget>

namespace zr::test {

// Saves the widget as <test executable's folder>/test-output/<name>.png and gives the path.
inline QString salveazaEcran(QWidget& AWidget, const QString& ANume) {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/test-output");
    QDir().mkpath(dir);
    const QString cale = dir + u'/' + ANume + QStringLiteral(".png");
    // Layouts of a page shown just now settle on the next pass of the event loop.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    AWidget.grab().save(cale);
    return cale;
}

} // namespace zr::test
