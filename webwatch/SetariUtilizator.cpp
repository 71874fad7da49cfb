/*
 * Turns a user's view settings into a settings-table blob and back, in memory, through a QBuffer.
 * Columns are stored under numbered names (Camp0, Camp1 and so on) and the row limit under a name
 * of its own. Loading replaces both members and fills in defaults; only SalveazaSetari reaches the
 * database.
 */
#include "webwatch/SetariUtilizator.h"

#include "tracking/SetariWebUtilizator.h"
#include "webwatch/SetariDateCDSLight.h"

#include <QBuffer>

#include <algorithm>

namespace zr {

namespace {
const QString kCampuriOferte = QStringLiteral("CampuriOferte");
const QString kCamp = QStringLiteral("Camp");
const QString kNrMaximLinii = QStringLiteral("NrMaximLinii");
const QString kValoare = QStringLiteral("Valoare");
const QString kNumeFisier = QStringLiteral("NumeFisier");
} // namespace

void TSetariUtilizatorWeb::IncarcaSetari(const QByteArray& ABlob) {
    ListaCampuri.clear();
    if (ABlob.isEmpty()) {
        ListaCampuri.append(kNumeFisier);
        NrMaxLinii = kNrMaxLiniiImplicit;
        return;
    }
    // QBuffer needs a byte array it may write to, so it works on a copy and the caller's blob
    // stays unchanged.
    QByteArray date = ABlob;
    QBuffer buffer(&date);
    buffer.open(QIODevice::ReadWrite);
    TSetariDateCDSLight setari(buffer, true);
    // Only reads: nothing goes back into the user's row.
    setari.SetSalvareAutomataLaDestroy(false);
    // The first missing or empty number ends the list: with Camp0, Camp1 and Camp3 stored, only
    // the first two are read.
    for (int i = 0;; ++i) {
        const QString camp = setari.ReadValStr(kCampuriOferte, kCamp + QString::number(i), QString());
        if (camp.isEmpty())
            break;
        ListaCampuri.append(camp);
    }
    if (ListaCampuri.isEmpty())
        ListaCampuri.append(kNumeFisier);
    // Goes through the clamp, so a stored 500 becomes 300 and a stored 0 becomes 1.
    SeteazaNrMaxLinii(setari.ReadValInt(kNrMaximLinii, kValoare, kNrMaxLiniiImplicit));
}

QByteArray TSetariUtilizatorWeb::SetariSerializate() const {
    QByteArray date;
    QBuffer buffer(&date);
    buffer.open(QIODevice::ReadWrite);
    {
        // The inner block destroys the table before its buffer is closed, since the table only
        // borrows the stream.
        TSetariDateCDSLight setari(buffer, true);
        setari.SetSalvareAutomataLaDestroy(false);
        for (qsizetype i = 0; i < ListaCampuri.size(); ++i)
            setari.WriteValStr(kCampuriOferte, kCamp + QString::number(i), ListaCampuri.at(i));
        setari.WriteValInt(kNrMaximLinii, kValoare, NrMaxLinii);
        setari.SalveazaSetari();
    }
    buffer.close();
    return date;
}

void TSetariUtilizatorWeb::SalveazaSetari(DbConnection& ADb, const QString& AUserName) const {
    SalveazaSetariOrvellWebServer(ADb, AUserName, SetariSerializate());
}

void TSetariUtilizatorWeb::SeteazaNrMaxLinii(int Nr) {
    NrMaxLinii = std::clamp(Nr, 1, kNrMaxLiniiMaxim);
}

} // namespace zr
