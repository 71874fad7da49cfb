#pragma once

// What a person sees wrong on a window at a given screen size: a control outside the window or
// the screen, a caption cut by its control's width, a text left in Romanian while another
// language is shown. Used by the office programs' end-to-end tests beside their screenshots.
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <functional>

namespace zr::test {

inline QString numeControl(const QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// A control that scrolls into view inside a scroll area is not judged by where it lies now.
inline bool inZonaDerulata(const QWidget* w, const QWidget* AFereastra) {
    for (const QWidget* p = w->parentWidget(); p && p != AFereastra; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// Every caption of the window as it shows: labels, buttons, group titles, tab titles.
inline void pentruFiecareText(QWidget& AFereastra, const std::function<void(QWidget*, const QString&)>& AFa) {
    for (QWidget* w : AFereastra.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&AFereastra))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && l->textFormat() != Qt::RichText)
            AFa(w, l->text());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            AFa(w, b->text());
        else if (auto* g = qobject_cast<QGroupBox*>(w))
            AFa(w, g->title());
        else if (auto* t = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < t->count(); ++i)
                AFa(w, t->tabText(i));
    }
}

// Controls outside the window or the screen, and captions cut: "name: why".
inline QStringList ProblemeEcran(QWidget& AFereastra, const QSize& AEcran) {
    QStringList r;
    const QRect ecran(QPoint(0, 0), AEcran);
    if (!ecran.contains(QRect(QPoint(0, 0), AFereastra.frameGeometry().size())))
        r << QStringLiteral("window %1x%2 larger than the screen")
                 .arg(AFereastra.frameGeometry().width())
                 .arg(AFereastra.frameGeometry().height());
    const QRect fereastra = AFereastra.rect();
    for (QWidget* w : AFereastra.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&AFereastra) || w->width() <= 0 || inZonaDerulata(w, &AFereastra))
            continue;
        const QRect g(w->mapTo(&AFereastra, QPoint(0, 0)), w->size());
        if (qobject_cast<QAbstractButton*>(w) && !fereastra.contains(g))
            r << numeControl(w) + QStringLiteral(": outside the window");
        const QFontMetrics fm(w->font());
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && l->textFormat() != Qt::RichText &&
                                                !l->text().contains(u'\n') && l->pixmap().isNull()) {
            if (fm.horizontalAdvance(l->text()) > l->contentsRect().width())
                r << numeControl(w) + QStringLiteral(": \"%1\" cut").arg(l->text());
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            // The text and the style's margin; a push button's size hint asks for more room than
            // its text needs.
            const int margine = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            if (!b->text().isEmpty() && !b->text().contains(u'\n') &&
                fm.horizontalAdvance(b->text()) + margine > b->width())
                r << numeControl(w) + QStringLiteral(": \"%1\" cut").arg(b->text());
        } else if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
            auto* c = static_cast<QAbstractButton*>(w);
            if (!c->text().isEmpty() && c->sizeHint().width() > c->width() + 1)
                r << numeControl(w) + QStringLiteral(": \"%1\" cut").arg(c->text());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i)
                if (t->tabRect(i).width() < fm.horizontalAdvance(t->tabText(i)))
                    r << numeControl(w) + QStringLiteral(": tab \"%1\" cut").arg(t->tabText(i));
        }
    }
    return r;
}

// Captions still in Romanian while the window speaks another language: those the translation
// knows (ATraduce changes them) and those with Romanian letters.
inline QStringList TexteNetraduse(QWidget& AFereastra,
                                  const std::function<QString(const QString&)>& ATraduce) {
    QStringList r;
    static const QRegularExpression romana(QStringLiteral("[ăâîșțşţĂÂÎȘȚŞŢ]"));
    pentruFiecareText(AFereastra, [&](QWidget* w, const QString& t) {
        const QString s = t.trimmed();
        if (s.isEmpty())
            return;
        if (ATraduce(s) != s || s.contains(romana))
            r << numeControl(w) + QStringLiteral(": \"%1\"").arg(s);
    });
    r.removeDuplicates();
    return r;
}

} // namespace zr::test
