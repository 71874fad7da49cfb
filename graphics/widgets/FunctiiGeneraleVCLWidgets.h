#pragma once

#include "graphics/ZRCanvas.h"

#include <QFont>
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QPainter;
class QWidget;

namespace zr {

// Where a grid cell's text starts: x by the alignment, y centred.
QPoint GridCellTextPos(const TRect& ARect, TAlignment AAlignment, int ATextWidth, int ATextHeight);
// A row counts as selected when it is among several selected rows, or when the cell is
// selected and the grid shows its selection (always, or because it has the focus).
bool GridRowSelected(bool AMultiSelect, bool ABookmarkSelected, bool AStateSelected,
                     bool AAlwaysShowSelection, bool AGridFocused);

// Writes a cell's text on one line (line breaks become ", "), clipped to the cell less one
// pixel at the top and bottom. Colours of -1 mean none: the font then takes the window text
// colour and the brush the selection or window colour; AGridBrush is the brush the grid gave.
void DrawGridCellText(QPainter& APainter, const QFont& AFont, const TRect& ARect, bool ASelected,
                      TAlignment AAlignment, const QString& AText, TColor AFontColor, TColor ABackColor,
                      TColor AGridBrush);

// Focuses the control when it and all its parents are visible and it can take the focus.
void SetFocusIfVisible(QWidget* AControl);
// Selects the item equal to the text (item 0 when none is) and then tells the combo's change
// listeners once, also for an empty list.
void SelectComboItemByText(QComboBox* ACombo, const QString& AText);
// Selects the item equal to the text, else item AIndex; with AIndex -1 the text becomes the
// combo's hint. True when an item is selected afterwards.
bool SelectComboItemOrHint(QComboBox* ACombo, const QString& AText, int AIndex);
// Sets the check state without running the click handlers.
void SetCheckedNoClick(QCheckBox* ACheckBox, bool AValue);

} // namespace zr
