#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QString>
#include <QStringList>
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

// The visible widgets below ARadacina that stand out of the screen AEcran (in AFereastra's
// coordinates), and the labels and buttons whose text is wider than they are; what a scroll
// area holds scrolls and is left out.
inline QStringList inAfaraEcranului(QWidget& AFereastra, QWidget& ARadacina, const QRect& AEcran) {
    QStringList r;
    QList<QWidget*> toate = ARadacina.findChildren<QWidget*>();
    toate.prepend(&ARadacina);
    for (QWidget* w : toate) {
        if (!w->isVisible())
            continue;
        bool derulat = false;
        for (QWidget* p = w->parentWidget(); p && !derulat; p = p->parentWidget())
            derulat = qobject_cast<QAbstractScrollArea*>(p) != nullptr && p != w;
        if (derulat)
            continue;
        const QRect g(w->mapTo(&AFereastra, QPoint(0, 0)), w->size());
        const QString nume =
            w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (!AEcran.contains(g))
            r.append(QStringLiteral("%1 at %2,%3 %4x%5 off the screen")
                         .arg(nume)
                         .arg(g.x())
                         .arg(g.y())
                         .arg(g.width())
                         .arg(g.height()));
        QString text;
        int loc = 0;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->pixmap().isNull()) {
            text = l->text();
            loc = l->contentsRect().width();
        } else if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            text = b->text();
            loc = b->width() - 4;
        }
        if (!text.isEmpty() && w->fontMetrics().horizontalAdvance(text) > loc)
            r.append(QStringLiteral("%1 cuts \"%2\"").arg(nume, text));
    }
    return r;
}

} // namespace zr::test
