/*
 * Unpacks the tables stored as bytes in the found element's profile row into in-memory data sets
 * and removes the rows the station does not want. SetIndexTabel turns an index into a table number
 * through the station's list and loads column "Tab" plus that number, while dsTabel3Acc loads
 * "Tab3" on each call. Both go through IncarcaTabel, which filters right after loading. The
 * glazing units are not copied: they are the query of the data module itself, so sorting them here
 * changes the shared query.
 */
#include "tracking/TabeleAfisate.h"

#include "platform/Exceptions.h"
#include "tracking/DataModuleOrvellClient.h"

#include <QSet>

namespace zr {

TTabeleAfisate::TTabeleAfisate(TDataModuleOrvellClient& AdmOrvellC)
    : FdmOrvellC(&AdmOrvellC), FcdsTabel(std::make_unique<TQKClientDataSet>(QStringLiteral("cdsTabel"))),
      FcdsTabel3Acc(std::make_unique<TQKClientDataSet>(QStringLiteral("cdsTabel3Acc"))) {}

TTabeleAfisate::~TTabeleAfisate() = default;

ClientDataSet* TTabeleAfisate::dsTabelTermFer() {
    return &FdmOrvellC->uqTermFer();
}

// On false the data set is left untouched, which is why the callers close it before they call.
bool TTabeleAfisate::IncarcaTabel(TQKClientDataSet& ACds, const QString& AColoana) {
    TZRQuery& p = FdmOrvellC->uqProfil();
    if (!p.Active() || p.IsEmpty())
        return false;
    Field* f = p.FindField(AColoana);
    if (!f || f->IsNull())
        return false;
    const QByteArray b = f->AsBytes();
    if (b.isEmpty())
        return false;
    ACds.LoadFromBytes(b);
    FiltreazaTabel(ACds);
    return true;
}

// Codes are trimmed and case-folded on both sides, and blank lines are dropped, so an all-blank
// list means no filtering by material.
void TTabeleAfisate::FiltreazaTabel(TQKClientDataSet& ACds) {
    const TPost& post = FdmOrvellC->Post;
    QSet<QString> coduri;
    for (const QString& linie : post.SListCoduriTabPr) {
        const QString c = linie.trimmed();
        if (!c.isEmpty())
            coduri.insert(c.toCaseFolded());
    }
    // Each filter needs both its column and its station setting; when neither is complete the rows
    // stay as loaded.
    Field* codMag = ACds.FindField(u"Cod_Mag");
    Field* cantitate = ACds.FindField(u"Cantitate");
    if (!(codMag && !coduri.isEmpty()) && !(cantitate && post.swFaraCantitate0InTabel))
        return;
    ACds.First();
    // After a deletion the next row takes the current place, so only a kept row moves the cursor
    // on. Calling Next in both cases would skip rows.
    while (!ACds.Eof()) {
        const bool strain =
            codMag && !coduri.isEmpty() && !coduri.contains(codMag->AsString().trimmed().toCaseFolded());
        const bool zero = cantitate && post.swFaraCantitate0InTabel && cantitate->AsFloat() == 0.0;
        if (strain || zero)
            ACds.Delete();
        else
            ACds.Next();
    }
    ACds.First();
}

void TTabeleAfisate::SetIndexTabel(int AValue) {
    if (AValue < 0)
        throw EArgumentOutOfRange(QStringLiteral("Table index %1 is negative").arg(AValue));
    FIndexTabel = AValue;
    // Closed first, so that a missing table shows nothing and not the previous one.
    FcdsTabel->Close();
    const QString nr = NrTabel();
    if (!nr.isEmpty())
        IncarcaTabel(*FcdsTabel, QStringLiteral("Tab") + nr);
}

QString TTabeleAfisate::NrTabel() const {
    const QStringList& l = FdmOrvellC->Post.SListTabPr;
    return FIndexTabel >= 0 && FIndexTabel < l.size() ? l[FIndexTabel].trimmed() : QString();
}

ClientDataSet* TTabeleAfisate::dsTabel3Acc() {
    // Closed even when the station does not list table 3, so rows of an earlier hit do not linger.
    FcdsTabel3Acc->Close();
    bool cu3 = false;
    for (const QString& s : FdmOrvellC->Post.SListTabPr)
        cu3 = cu3 || s.trimmed() == QLatin1String("3");
    if (cu3)
        IncarcaTabel(*FcdsTabel3Acc, QStringLiteral("Tab3"));
    return FcdsTabel3Acc.get();
}

void TTabeleAfisate::SetCampSortareTabel(const QString& ACamp) {
    FcdsTabel->SetIndexFieldNames(ACamp);
}

void TTabeleAfisate::SetCampSortareTabelTermFer(const QString& ACamp) {
    FdmOrvellC->uqTermFer().SetIndexFieldNames(ACamp);
}

} // namespace zr
