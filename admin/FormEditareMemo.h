#pragma once

// A long text of a grid cell edited in a resizable dialog.
#include <QDialog>

class QPlainTextEdit;

namespace zr {

class TFormEditareMemo : public QDialog {
    Q_OBJECT
public:
    explicit TFormEditareMemo(QWidget* parent = nullptr);
    void SeteazaText(const QString& AText);
    QString Text() const;
    QPlainTextEdit* Memo = nullptr;
};

} // namespace zr
