#pragma once

// What a person would see as broken on a screen: a window, an MDI window or a button that is not
// wholly on the screen (or is cut off by the widget it sits in), and a label whose text does not
// fit in it. Widgets inside a scrolling area (other than an MDI area) may be scrolled away and
// are not judged. For the widget tests of every program.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QWidget>

namespace zr::testing {

namespace detail {

inline QString describe(const QWidget* AW) {
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(AW))
        text = b->text();
    else if (const auto* l = qobject_cast<const QLabel*>(AW))
        text = l->text();
    else
        text = AW->windowTitle();
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(AW->metaObject()->className()), AW->objectName(), text.left(40));
}

inline QString rect(const QRect& AR) {
    return QStringLiteral("(%1,%2 %3x%4)").arg(AR.x()).arg(AR.y()).arg(AR.width()).arg(AR.height());
}

// The widget's rectangle in its window's coordinates, and whether each widget it sits in
// holds it whole; false with AScrolled when a scrolling area (not an MDI area) is on the way.
inline bool insideParents(const QWidget* AW, const QWidget* ATop, bool& AScrolled) {
    AScrolled = false;
    QRect r(QPoint(0, 0), AW->size());
    const QWidget* w = AW;
    while (w != ATop && w->parentWidget()) {
        const QWidget* p = w->parentWidget();
        r.translate(w->pos());
        if (auto* sa = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            sa && sa->viewport() == p && !qobject_cast<const QMdiArea*>(sa)) {
            AScrolled = true;
            return true;
        }
        if (!QRect(QPoint(0, 0), p->size()).contains(r))
            return false;
        w = p;
    }
    return true;
}

inline bool labelCut(const QLabel* AL) {
    if (AL->text().isEmpty() || AL->textFormat() == Qt::RichText || Qt::mightBeRichText(AL->text()))
        return false;
    const QRect c = AL->contentsRect();
    if (AL->wordWrap())
        return AL->heightForWidth(AL->width()) > AL->height();
    const QRect need =
        AL->fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), Qt::TextExpandTabs, AL->text());
    return need.width() > c.width() + 1 || need.height() > c.height() + 1;
}

} // namespace detail

// AScreen: the screen's rectangle in global coordinates. An empty list when all is well.
inline QStringList ProblemeEcran(const QWidget* ATop, const QRect& AScreen) {
    QStringList problems;
    if (!AScreen.contains(ATop->frameGeometry()))
        problems.append(
            QStringLiteral("window %1 %2 is not on the screen %3")
                .arg(detail::describe(ATop), detail::rect(ATop->frameGeometry()), detail::rect(AScreen)));
    const QRect topOnScreen(ATop->mapToGlobal(QPoint(0, 0)), ATop->size());
    for (const QWidget* w : ATop->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->window() != ATop)
            continue;
        const bool judged = qobject_cast<const QMdiSubWindow*>(w) ||
                            qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLabel*>(w);
        if (!judged)
            continue;
        bool scrolled = false;
        const bool inside = detail::insideParents(w, ATop, scrolled);
        if (scrolled)
            continue;
        const QRect global(w->mapToGlobal(QPoint(0, 0)), w->size());
        if (!qobject_cast<const QLabel*>(w) &&
            (!inside || !AScreen.contains(global) || !topOnScreen.contains(global)))
            problems.append(QStringLiteral("%1 %2 is cut off or off the screen")
                                .arg(detail::describe(w), detail::rect(global)));
        if (const auto* l = qobject_cast<const QLabel*>(w); l && detail::labelCut(l))
            problems.append(QStringLiteral("%1 %2: its text does not fit")
                                .arg(detail::describe(w), detail::rect(global)));
    }
    return problems;
}

} // namespace zr::testing
