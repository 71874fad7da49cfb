/*
 * Builds a small dialog with a date picker, an OK and a Cancel button, whose results are the usual
 * accept and reject of QDialog. The caller reads the chosen value from DateTimePicker1 once the
 * dialog is accepted.
 */
#include "graphics/widgets/SelectieData.h"

#include "foundation/FunctiiGeneraleZR.h"
#include "platform/RegionalSettings.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>

namespace zr {

TFormSelectieData::TFormSelectieData(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormSelectieData"));
    setFont(QFont(QStringLiteral("Tahoma")));
    resize(220, 107);
    lblData = new QLabel(TraduceTextGlobal(QStringLiteral("Dată")), this);
    lblData->move(8, 8);
    DateTimePicker1 = new QDateTimeEdit(this);
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(RegionalSettings::current().shortDateFormat);
    DateTimePicker1->setGeometry(8, 27, 196, 21);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setGeometry(56, 72, 75, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(TraduceTextGlobal(QStringLiteral("Anulează")), this);
    btnCancel->setGeometry(137, 72, 75, 25);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFormSelectieData::~TFormSelectieData() = default;

void TFormSelectieData::FormShow() {
    DateTimePicker1->setDateTime(QDateTime::currentDateTime());
}

void TFormSelectieData::showEvent(QShowEvent* e) {
    // The reset comes before the base class handles the event, so a reused dialog forgets its
    // earlier choice. For the same reason a value put in the picker before showing is lost.
    FormShow();
    QDialog::showEvent(e);
}

} // namespace zr
