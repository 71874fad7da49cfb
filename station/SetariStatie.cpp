/*
 * Moves the station's settings between a record of plain members and the current user's registry,
 * driven by one table that ties each value name to the member holding it. Reading and writing walk
 * the same table, so a new row is both loaded and stored, while the document printers and the
 * offers width are handled beside it. A read offers the member's present content as the default
 * and then brings two integers into range. The functions at the end turn stored or typed texts
 * into numbers and list positions, with a fallback instead of an error.
 */
#include "station/SetariStatie.h"

#include "foundation/FunctiiGenerale.h"
#include "foundation/ZRConnection.h"
#include "platform/Exceptions.h"
#include "platform/RegionalSettings.h"
#include "platform/Registry.h"

namespace zr {

namespace {

// One stored value: its name and where it lives in the record.
struct TValoare {
    const char16_t* Nume;
    enum class Fel { Bool, Int, Text } Tip;
    // Only the pointer that matches Tip is set, the other two stay null, so Tip must be checked
    // before one is dereferenced.
    bool TSetariStatie::*B = nullptr;
    int TSetariStatie::*I = nullptr;
    QString TSetariStatie::*T = nullptr;
};

// These three builders set the kind and its pointer together, so a table row cannot pair a kind
// with the wrong member type.
TValoare b(const char16_t* n, bool TSetariStatie::*m) {
    return {n, TValoare::Fel::Bool, m, nullptr, nullptr};
}
TValoare i(const char16_t* n, int TSetariStatie::*m) {
    return {n, TValoare::Fel::Int, nullptr, m, nullptr};
}
TValoare t(const char16_t* n, QString TSetariStatie::*m) {
    return {n, TValoare::Fel::Text, nullptr, nullptr, m};
}

// The texts are the names under which values are already stored: changing one makes the old value
// unreachable and the member falls back to its default. The kind follows the member, not the name,
// as cbxPrintDocXAuto is a text.
const TValoare kValori[] = {
    i(u"Prev_TrackBarPos_IMG", &TSetariStatie::PrevTrackBarPosImg),
    i(u"rgrpEtichetaTextAuto", &TSetariStatie::EtichetaTextAuto),
    t(u"qkcboxPrinterPort", &TSetariStatie::PrinterPort),
    b(u"cbxEticImprImplicita", &TSetariStatie::EticImprImplicita),
    t(u"qkcboxInputPort", &TSetariStatie::InputPort),
    t(u"PorturiSuplimentare", &TSetariStatie::PorturiSuplimentare),
    t(u"cdsTexteSup", &TSetariStatie::TexteSupHex),
    t(u"edtFisierSunetOK", &TSetariStatie::FisierSunetOK),
    t(u"edtCaleFisierBarcodeTXT", &TSetariStatie::CaleFisierBarcodeTXT),
    b(u"cbxDocument", &TSetariStatie::Document),
    t(u"cbxPrintDocXAuto", &TSetariStatie::PrintDocXAuto),
    b(u"cbxImg1", &TSetariStatie::Img1),
    b(u"cbxImg2", &TSetariStatie::Img2),
    b(u"cbxTabel", &TSetariStatie::Tabel),
    b(u"rbtnTabel_Camp", &TSetariStatie::TabelCamp),
    b(u"cbxTabel_TermFer", &TSetariStatie::TabelTermFer),
    b(u"cbxTabel3Acc", &TSetariStatie::Tabel3Acc),
    b(u"cbxTabelBuffer", &TSetariStatie::TabelBuffer),
    i(u"edtBufferFerIntrePosturi_NrPost", &TSetariStatie::BufferNrPost),
    t(u"edtBufferFerIntrePosturi_Statie", &TSetariStatie::BufferStatie),
    b(u"cbxText", &TSetariStatie::Text),
    b(u"cbxSetareText", &TSetariStatie::SetareText),
    t(u"edtPrefixSetareText", &TSetariStatie::PrefixSetareText),
    b(u"cbxFerRamase", &TSetariStatie::FerRamase),
    b(u"cbxUrmarire", &TSetariStatie::Urmarire),
    b(u"cbxCentralizator", &TSetariStatie::Centralizator),
    b(u"rbtnCentrComenzi", &TSetariStatie::CentrComenzi),
    b(u"cbxTabelTipContorCitiri", &TSetariStatie::TabelContorCitiri),
    b(u"cbxWndCode", &TSetariStatie::WndCode),
    b(u"cbxVerifSiPostSecLaContorCitiri", &TSetariStatie::VerifSiPostSecLaContorCitiri),
    b(u"cbxVerifPerStatieLaContorCitiri", &TSetariStatie::VerifPerStatieLaContorCitiri),
    i(u"TTipTotalCitiri", &TSetariStatie::TipTotalCitiri),
    t(u"edtCoefMulAfisCitiri", &TSetariStatie::CoefMulAfisCitiri),
    b(u"cbxDoiUtilizatoriSimultan", &TSetariStatie::DoiUtilizatoriSimultan),
    t(u"Lang", &TSetariStatie::Lang),
};

QString nume(const char16_t* n) {
    return QString::fromUtf16(n);
}

// The array counts from 0 and the stored names from 1: index 0 gives cbxPrinterDoc1, index 2 gives
// cbxPrinterDoc3.
QString numePrinterDoc(int AIndex) {
    return QStringLiteral("cbxPrinterDoc%1").arg(AIndex + 1);
}

const QString kUrmarireWidth = QStringLiteral("Urmarire_dbgfOferte_2_Width");

} // namespace

bool TSetariStatie::Citeste(Registry& AReg) {
    // Leaves before any member is touched, so the record stays as it was.
    if (!AReg.OpenKeyReadOnly(kCheieRegistryVeche))
        return false;
    for (const TValoare& v : kValori) {
        switch (v.Tip) {
        case TValoare::Fel::Bool:
            this->*v.B = AReg.ReadBool(nume(v.Nume), this->*v.B);
            break;
        case TValoare::Fel::Int:
            this->*v.I = AReg.ReadInteger(nume(v.Nume), this->*v.I);
            break;
        case TValoare::Fel::Text:
            this->*v.T = AReg.ReadString(nume(v.Nume), this->*v.T);
            break;
        }
    }
    for (int k = 0; k < 3; ++k)
        PrinterDoc[k] = AReg.ReadString(numePrinterDoc(k), PrinterDoc[k]);
    UrmarireOferteWidth = AReg.ReadInteger(kUrmarireWidth, UrmarireOferteWidth);
    // Out-of-range numbers go to the nearest end here (7 becomes 3, -2 becomes 0), while the
    // counter kind below falls back to 0 for the same 7.
    EtichetaTextAuto = qBound(0, EtichetaTextAuto, 3);
    TipTotalCitiri = TipTotalCitiriValid(TipTotalCitiri);
    return true;
}

void TSetariStatie::Scrie(Registry& AReg) const {
    // Raised before the first value is written, so a key that cannot be opened is left unchanged.
    if (!AReg.OpenKey(kCheieRegistryVeche, true))
        throw EWriteError(QStringLiteral("The registry key %1 cannot be written").arg(kCheieRegistryVeche));
    for (const TValoare& v : kValori) {
        switch (v.Tip) {
        case TValoare::Fel::Bool:
            AReg.WriteBool(nume(v.Nume), this->*v.B);
            break;
        case TValoare::Fel::Int:
            AReg.WriteInteger(nume(v.Nume), this->*v.I);
            break;
        case TValoare::Fel::Text:
            AReg.WriteString(nume(v.Nume), this->*v.T);
            break;
        }
    }
    for (int k = 0; k < 3; ++k)
        AReg.WriteString(numePrinterDoc(k), PrinterDoc[k]);
    // A negative width means none is known; skipping it keeps a width stored earlier instead of
    // replacing it with -1.
    if (UrmarireOferteWidth >= 0)
        AReg.WriteInteger(kUrmarireWidth, UrmarireOferteWidth);
}

TSetariStatie TSetariStatie::CitesteDinRegistru() {
    TSetariStatie s;
    Registry reg(RegistryRoot::CurrentUser);
    // The result is ignored on purpose of use: with an unreadable key the caller simply gets the
    // defaults.
    s.Citeste(reg);
    return s;
}

void TSetariStatie::ScrieInRegistru() const {
    Registry reg(RegistryRoot::CurrentUser);
    Scrie(reg);
}

int PrintDocXAutoDinText(const QString& AText) {
    const QString t = AText.trimmed();
    // Compared as text after trimming: " 2 " gives 2, but "02" and "4" give 0.
    if (t == u"1" || t == u"2" || t == u"3")
        return t.toInt();
    return 0;
}

int TipTotalCitiriValid(int AValoare) {
    return AValoare == 1 || AValoare == 2 ? AValoare : 0;
}

double CoefMulDinTextStocat(const QString& AText) {
    return TextInRealPunctImplicit(AText.trimmed(), 1.0);
}

QString CoefMulInTextAfisat(double AValoare) {
    return RealInTextCuSeparator(RegionalSettings::current().decimalSeparator, AValoare);
}

double CoefMulDinTextAfisat(const QString& AText) {
    return TextInReal(AText.trimmed(), 1.0);
}

// Counterpart of CoefMulDinTextStocat: the point is fixed, so a value of 1.5 is stored as "1.5"
// even where the edit shows "1,5", and survives a change of regional settings.
QString CoefMulInTextStocat(double AValoare) {
    return RealInTextCuSeparator(u'.', AValoare);
}

bool CoefMulTextAcceptat(const QString& AText) {
    const QString t = AText.trimmed();
    return t.isEmpty() || EsteReal(t);
}

int IndexLista(const QStringList& AItems, const QString& AText) {
    const qsizetype i = AItems.indexOf(AText);
    // The comparison is exact, case included. A result of 0 can mean the first entry, a missing
    // text or an empty list, so it is no proof that the text was found.
    return i < 0 ? 0 : static_cast<int>(i);
}

} // namespace zr
