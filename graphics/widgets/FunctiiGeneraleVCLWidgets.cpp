/*
 * Helpers for drawing a grid cell's text and for setting focus, combo and check box state with
 * control over which signals go out. DrawGridCellText takes its text origin from GridCellTextPos;
 * the other functions stand alone and no state is kept between calls. The two combo selectors
 * differ in signalling: SelectComboItemByText mutes Qt's own change signal and emits one itself,
 * while SelectComboItemOrHint lets Qt signal only a real change.
 */
#include "graphics/widgets/FunctiiGeneraleVCLWidgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QPainter>
#include <QSignalBlocker>
#include <QWidget>

namespace zr {

// For a cell from 0 to 100 and a text 40 wide, x is 2 at the left, 57 at the right and 30 centred.
// A right-aligned text wider than the cell starts left of it, so its beginning is what the
// clipping cuts.
QPoint GridCellTextPos(const TRect& ARect, TAlignment AAlignment, int ATextWidth, int ATextHeight) {
    int x = ARect.Left + 2;
    if (AAlignment == taRightJustify)
        x = ARect.Right - ATextWidth - 3;
    else if (AAlignment == taCenter)
        x = (ARect.Left + ARect.Right - ATextWidth) / 2;
    return QPoint(x, (ARect.Top + ARect.Bottom - ATextHeight) / 2);
}

bool GridRowSelected(bool AMultiSelect, bool ABookmarkSelected, bool AStateSelected,
                     bool AAlwaysShowSelection, bool AGridFocused) {
    return (AMultiSelect && ABookmarkSelected) || (AStateSelected && (AAlwaysShowSelection || AGridFocused));
}

void DrawGridCellText(QPainter& APainter, const QFont& AFont, const TRect& ARect, bool ASelected,
                      TAlignment AAlignment, const QString& AText, TColor AFontColor, TColor ABackColor,
                      TColor AGridBrush) {
    QString text = AText;
    // The pair goes first: replacing the single line feed first would leave a stray carriage
    // return before the comma.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(", "));
    text.replace(QStringLiteral("\n"), QStringLiteral(", "));
    const QFontMetrics fm(AFont, APainter.device());
    const QPoint at = GridCellTextPos(ARect, AAlignment, fm.horizontalAdvance(text), fm.height());
    TColor brush = AGridBrush;
    TColor fontColor = AFontColor;
    // The selection shows only when no font colour is given; with one, the grid's brush stays.
    if (AFontColor == -1) {
        brush = ASelected ? clGradientActiveCaption : clWindow;
        fontColor = clWindowText;
    }
    // A back colour wins over the selection colour too.
    if (ABackColor != -1)
        brush = ABackColor;
    const QRect cell(ARect.Left, ARect.Top, ARect.Width(), ARect.Height());
    APainter.save();
    APainter.fillRect(cell, QColor::fromRgba(ColorToArgb(brush)));
    APainter.setClipRect(cell.adjusted(0, 1, 0, -1));
    APainter.setFont(AFont);
    APainter.setPen(QColor::fromRgba(ColorToArgb(fontColor)));
    // drawText expects the baseline, so the ascent is added to the top of the text.
    APainter.drawText(QPoint(at.x(), at.y() + fm.ascent()), text);
    APainter.restore();
}

void SetFocusIfVisible(QWidget* AControl) {
    if (!AControl || !AControl->isEnabled() || AControl->focusPolicy() == Qt::NoFocus)
        return;
    for (const QWidget* w = AControl; w; w = w->parentWidget())
        if (!w->isVisible())
            return;
    AControl->setFocus();
}

void SelectComboItemByText(QComboBox* ACombo, const QString& AText) {
    if (ACombo->count() > 0) {
        // The blocker ends with this block, so the emit below gets through and stays the only one.
        const QSignalBlocker quiet(ACombo);
        const int i = ACombo->findText(AText, Qt::MatchExactly);
        ACombo->setCurrentIndex(i >= 0 ? i : 0);
    }
    Q_EMIT ACombo->currentIndexChanged(ACombo->currentIndex());
}

bool SelectComboItemOrHint(QComboBox* ACombo, const QString& AText, int AIndex) {
    // Cleared first, so a hint from an earlier miss does not outlive a later match.
    ACombo->setToolTip(QString());
    if (ACombo->count() > 0) {
        const int i = ACombo->findText(AText, Qt::MatchExactly);
        ACombo->setCurrentIndex(i >= 0 ? i : AIndex);
        if (i < 0 && AIndex == -1)
            ACombo->setToolTip(AText);
    }
    return ACombo->currentIndex() >= 0;
}

void SetCheckedNoClick(QCheckBox* ACheckBox, bool AValue) {
    // setChecked emits no clicked signal by itself; the blocker also silences toggled.
    const QSignalBlocker quiet(ACheckBox);
    ACheckBox->setChecked(AValue);
}

} // namespace zr
