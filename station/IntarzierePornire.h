#pragma once

// The start-delay dialog: counts the seconds down before the station connects to the database;
// the button connects at once.
#include <QDialog>
#include <QTimer>

class QLabel;

namespace zr {

class TFormIntarzierePornire : public QDialog {
public:
    explicit TFormIntarzierePornire(QWidget* AParent = nullptr);
    int iSecundeAsteptare = 0;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void Tick();
    QLabel* Label1;
    QTimer Timer1;
};

} // namespace zr
