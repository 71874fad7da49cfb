/*
 * Loads an optimisation document from a seekable stream into a list of profiles, each with its
 * bars and their pieces. IncarcaOptimizare looks at the first bytes and hands the stream to the
 * XML or the binary reader; the binary path checks the header, then runs one CititorBinar for the
 * whole document. Values are read strictly in stream order, with fields added or replaced by
 * version. In version 07 a piece also carries a packet of named values, some of which wait in the
 * reader for the enclosing bar and profile.
 */
#include "mobileserver/optimizare/IncarcaOptimizare.h"

#include "mobileserver/optimizare/ConversiiOpti.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"
#include "platform/dataset/Field.h"
#include "platform/dataset/PacketCodec.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <variant>

namespace zr {

namespace {

// The smallest blocks the binary form can hold (the version 02 layout). Room is made only for
// the blocks the remaining bytes can hold: a count that lies costs no memory, and a document
// cut short still gives what was read up to the cut.
constexpr qint64 kMinOcteti_Profil = 135;
constexpr qint64 kMinOcteti_Bara = 18;
constexpr qint64 kMinOcteti_Piesa = 184;

[[noreturn]] void EroareCitire() {
    throw EReadError(QStringLiteral("Stream read error"));
}

// Gives exactly n bytes or raises EReadError. Lengths taken from the document come straight here,
// so a negative or oversized one is refused before the read is attempted.
QByteArray CitesteOcteti(QIODevice& s, qint64 n) {
    if (n < 0 || n > s.bytesAvailable())
        EroareCitire();
    QByteArray b = s.read(n);
    if (b.size() != n)
        EroareCitire();
    return b;
}

template <typename T> T CitesteLE(QIODevice& s) {
    const QByteArray b = CitesteOcteti(s, sizeof(T));
    return qFromLittleEndian<T>(b.constData());
}

qint32 CitesteInt32(QIODevice& s) {
    return CitesteLE<qint32>(s);
}
qint64 CitesteInt64(QIODevice& s) {
    return CitesteLE<qint64>(s);
}
double CitesteDouble(QIODevice& s) {
    const quint64 biti = CitesteLE<quint64>(s);
    double d;
    std::memcpy(&d, &biti, sizeof d);
    return d;
}
bool CitesteFlag(QIODevice& s) {
    return CitesteLE<quint8>(s) != 0;
}

int CitesteNumar(QIODevice& s) {
    const qint32 n = CitesteInt32(s);
    if (n < 0)
        EroareCitire();
    return n;
}

// Reserves only; the caller's loop still adds elements one at a time. With 1800 bytes left and a
// minimum of 18, a count of 1000000 reserves room for 100.
template <typename T> void FaLoc(std::vector<T>& v, int n, QIODevice& s, qint64 minOcteti) {
    v.reserve(static_cast<std::size_t>(std::min<qint64>(n, s.bytesAvailable() / minOcteti)));
}

// The values equal the last digit of the document header, which is cast to this type, and their
// order is what DeLa compares.
enum class Versiune { V02 = 2, V03, V04, V05, V06, V07 };

// The extra fields of version 07 pieces, by code. Each field's kind follows from its member.
struct CampExtra {
    const char16_t* cod;
    std::variant<QString TDeOptimizat::*, int TDeOptimizat::*, double TDeOptimizat::*, bool TDeOptimizat::*>
        camp;
};

// The lookup code is the member's own name, so renaming a member changes the code searched for in
// documents. Where the two differ, the entry is written out in full, as for ID_Sertare_Bagheta_v2.
#define ZR_EXTRA(f)                                                                                          \
    CampExtra {                                                                                              \
        u## #f, &TDeOptimizat::f                                                                             \
    }
const CampExtra kCampuriExtra[] = {
    ZR_EXTRA(CodClient),
    ZR_EXTRA(CodUnicOferta),
    ZR_EXTRA(CodPunctOfertare),
    ZR_EXTRA(ObsOferta),
    ZR_EXTRA(OrasLivrare),
    ZR_EXTRA(JudetLivrare),
    ZR_EXTRA(TaraLivrare),
    ZR_EXTRA(PrimulCodUnicElement),
    ZR_EXTRA(Dealer),
    ZR_EXTRA(Sertar_v2),
    ZR_EXTRA(Carucior_v2),
    ZR_EXTRA(Sertar_v2_FerUsa),
    ZR_EXTRA(Carucior_v2_FerUsa),
    ZR_EXTRA(ID_Sertare_Cercevele),
    ZR_EXTRA(ID_Sertare_Cercevele_v2),
    ZR_EXTRA(ID_Sertare_Bagheta),
    ZR_EXTRA(ID_Sertare_Bagheta_Ochi),
    ZR_EXTRA(ID_Sertare_BaghetaCuOchi),
    CampExtra{u"ID_Sertare_Bagheta_v2", &TDeOptimizat::ID_Sertare_Bagheta_v2CuOchi},
    ZR_EXTRA(LungOtel_Nerotunjit),
    ZR_EXTRA(NrBucataFereastra),
    ZR_EXTRA(ToateSertareleFer),
    ZR_EXTRA(ToateCarutSertarV2Fer),
    ZR_EXTRA(DataMontaj),
    ZR_EXTRA(CodPrindereA),
    ZR_EXTRA(CodPrindereB),
    ZR_EXTRA(DenImbinareA),
    ZR_EXTRA(DenImbinareB),
    ZR_EXTRA(Denumire),
    ZR_EXTRA(DZ_Cod),
    ZR_EXTRA(DZ_Denumire),
    ZR_EXTRA(CodIntern2Comanda),
    ZR_EXTRA(CodIntern3Comanda),
    ZR_EXTRA(CotaManer),
    ZR_EXTRA(swLungimeModificata),
    ZR_EXTRA(Label_Cod),
    ZR_EXTRA(swFaraArmatura),
    ZR_EXTRA(loc_CotaManer),
    ZR_EXTRA(loc_Info),
    ZR_EXTRA(loc_UnealtaSuruburi),
    ZR_EXTRA(loc_DenumirePrag),
    ZR_EXTRA(loc_CategorieCuloare),
    ZR_EXTRA(loc_NrLaturiDebavurare),
    ZR_EXTRA(loc_SurubArmatura),
    ZR_EXTRA(loc_TextTocFix),
    ZR_EXTRA(loc_TextTocFaraCcv),
    ZR_EXTRA(loc_TextAreBandou),
    ZR_EXTRA(loc_TextFaraArmatura),
    ZR_EXTRA(loc_PozProfilSimplu),
    ZR_EXTRA(loc_NrOchi),
    ZR_EXTRA(LungTaiereAfisata),
    ZR_EXTRA(LungTotalAfisata),
    ZR_EXTRA(LungInteriorAfisata),
    ZR_EXTRA(LungTotal_GrosT),
    ZR_EXTRA(CodOtel1),
    ZR_EXTRA(CodOtel2),
    ZR_EXTRA(CodOtel3),
    ZR_EXTRA(CodOtel4),
    ZR_EXTRA(CodOtel5),
    ZR_EXTRA(CodOtel6),
    ZR_EXTRA(CodOtel7),
    ZR_EXTRA(CodOtel8),
    ZR_EXTRA(CodOtel9),
};
#undef ZR_EXTRA

// The reading of one binary document: its version, the extra-field table and the bar,
// profile-settings and profile values the last piece carried.
class CititorBinar {
public:
    CititorBinar(QIODevice& s, Versiune v) : FS(s), FVer(v) {
        if (FVer == Versiune::V07) {
            FExtra.FieldDefs().Add(QStringLiteral("Cod"), FieldType::WideString, 30);
            FExtra.FieldDefs().Add(QStringLiteral("ValFloat"), FieldType::Float);
            FExtra.FieldDefs().Add(QStringLiteral("ValString"), FieldType::WideString, 200);
            FExtra.CreateDataSet();
            FExtra.SetLogChanges(false);
        }
    }

    // Each profile is added before it is read, so when a read error leaves this method the list
    // keeps the complete profiles and the one cut short.
    void Citeste(TArrayOfTListaProfile& lista) {
        const int n = CitesteNumar(FS);
        FaLoc(lista, n, FS, kMinOcteti_Profil);
        for (int i = 0; i < n; ++i) {
            lista.emplace_back();
            CitesteProfil(lista.back());
        }
    }

private:
    bool DeLa(Versiune v) const { return FVer >= v; }

    // The order of the reads is the layout of the document. Results cast to void are not kept, but
    // reading them moves the stream on to the next field.
    void CitesteProfil(TListaProfile& p) {
        p.Serie = CitesteTextStream(FS);
        p.Cod = CitesteTextStream(FS);
        p.CodMasina = CitesteTextStream(FS);
        p.CodCuloare = CitesteTextStream(FS);
        p.Culoare.Clear();
        p.Culoare.Baza = CitesteTextStream(FS);
        p.Denumire = CitesteTextStream(FS);
        // Kept in the reader because CitestePiesa copies it into each piece of this profile; it
        // has to be read before CitesteBare.
        FOtel = CitesteFlag(FS);
        p.C_Total = CitesteDouble(FS);
        p.StocBare = CitesteInt64(FS);
        p.StocCapeti = CitesteInt64(FS);
        p.BareRamase = CitesteInt64(FS);
        (void)CitesteFlag(FS);
        p.SetariCNC.Deb_GrosimeDisc = CitesteDouble(FS);
        p.SetariCNC.Deb_GrosimeDiscDubla = CitesteFlag(FS);
        p.Setari.NrMinimBare = CitesteFlag(FS);
        (void)CitesteInt32(FS);
        p.Setari.Domeniu2 = CitesteInt32(FS);
        p.Setari.LungMinCapeti = CitesteInt32(FS);
        p.Setari.OptimizareDubla = CitesteFlag(FS);
        p.Setari.OptimizareSimplaPeUltimaBaraDacaIntra = false;
        p.Setari.ComandaUtilaje = CitesteFlag(FS);
        (void)CitesteFlag(FS);
        p.Setari.Grupare = CitesteTextStream(FS);
        CitesteBare(p.Opti);
        // These five values come from the extra fields of the last piece read, so they can be
        // taken only after CitesteBare. Before version 07 they stay 0 or empty.
        p.SetariCNC.Deb_PierdereLaInceput = FWS_PierdereLaInceput;
        p.SetariCNC.Deb_PierdereLaSfarsit = FWS_PierdereLaSfarsit;
        p.CodCuloareAfisata = FWP_CodCuloareAfisata;
        p.CuloareAfisata = FWP_CuloareAfisata;
        p.Setari.CodBacSudura = FWP_CodBacSudura;
        (void)CitesteDouble(FS);
        p.IndiceOpti = CitesteDouble(FS);
        p.vPierdere = CitesteDouble(FS);
        p.vCapeti = CitesteDouble(FS);
        p.vNrCapetiIn = CitesteInt32(FS);
        p.vNrCapetiOut = CitesteInt32(FS);
        p.vNrBareIn = CitesteInt32(FS);
    }

    void CitesteBare(TArrayOfTOptimizat& bare) {
        const int m = CitesteNumar(FS);
        FaLoc(bare, m, FS, kMinOcteti_Bara);
        for (int j = 0; j < m; ++j) {
            bare.emplace_back();
            TOptimizat& o = bare.back();
            o.Lung = CitesteInt32(FS);
            o.Bara = CitesteFlag(FS);
            const int nrPiese = CitesteNumar(FS);
            FaLoc(o.Profile, nrPiese, FS, kMinOcteti_Piesa);
            for (int k = 0; k < nrPiese; ++k) {
                o.Profile.emplace_back();
                CitestePiesa(o.Profile.back());
            }
            o.LungRamas = CitesteDouble(FS);
            o.swCeARamasEsteRest = CitesteFlag(FS);
            o.swRestulSeTaieInDoua = !FWO_swRestulSeTaieInDoua.isEmpty();
        }
    }

    // Later versions insert fields in the middle of the piece, not only at its end, so each
    // version test must stay at its place in the sequence. A misplaced test shifts the reads after
    // it.
    void CitestePiesa(TDeOptimizat& d) {
        d.swEsteOtel = FOtel;
        d.LungTaiere = CitesteDouble(FS);
        d.LungTaiereOrig = d.LungTaiere;
        d.LungTotal = CitesteDouble(FS);
        d.LungInitial = CitesteDouble(FS);
        d.LungInterior = CitesteDouble(FS);
        d.CodOtel0 = CitesteTextStream(FS);
        d.LungOtel = CitesteDouble(FS);
        d.Unghi1 = CitesteDouble(FS);
        d.Unghi2 = CitesteDouble(FS);
        d.Unghi1Afisat = CitesteDouble(FS);
        d.Unghi2Afisat = CitesteDouble(FS);
        d.Unghi1Bold = CitesteTextStream(FS);
        d.Unghi2Bold = CitesteTextStream(FS);
        d.swUnghi1Null = CitesteFlag(FS);
        d.swUnghi2Null = CitesteFlag(FS);
        d.PozProfil = CitesteTextStream(FS);
        d.AreManer = CitesteTextStream(FS);
        d.GrosT = CitesteDouble(FS);
        d.NumeCom = CitesteTextStream(FS);
        d.NumeClient = CitesteTextStream(FS);
        d.Obiect = CitesteTextStream(FS);
        d.TipObj = CitesteTextStream(FS);
        d.CodObiect = CitesteTextStream(FS);
        d.Amplasare = CitesteTextStream(FS);
        d.IDUnicClient = CitesteTextStream(FS);
        d.IDUnicOferta = CitesteTextStream(FS);
        d.NrOferta = CitesteInt32(FS);
        d.DataLivrare = CitesteDouble(FS);
        d.CodUnicComanda = CitesteInt32(FS);
        if (DeLa(Versiune::V03))
            d.CodCicluProd = CitesteInt32(FS);
        d.CodInternComanda = CitesteTextStream(FS);
        d.Sertar = CitesteInt32(FS);
        if (DeLa(Versiune::V06))
            d.ID_Rama = CitesteInt32(FS);
        d.PozObj = CitesteInt32(FS);
        d.PozFerUsa = CitesteInt32(FS);
        d.ImagineObj = CitesteTextStream(FS);
        d.TipProfilPVC = CitesteTextStream(FS);
        // Version 02 has a text at this position and later versions a 32-bit number. The text is
        // read and dropped to keep the stream aligned, and -1 stands for the missing number.
        if (DeLa(Versiune::V03)) {
            d.IDUnicProfil = CitesteInt32(FS);
        } else {
            (void)CitesteTextStream(FS);
            d.IDUnicProfil = -1;
        }
        if (DeLa(Versiune::V04))
            d.Lung_Alaturi = CitesteDouble(FS);
        if (DeLa(Versiune::V05)) {
            d.NrUnicProfil = CitesteInt32(FS);
            d.CodUnicElement = CitesteInt32(FS);
            d.Fero_Marca = CitesteTextStream(FS);
            d.Fero_Desc = CitesteTextStream(FS);
            d.Fero_Set = CitesteTextStream(FS);
            d.ID_FerUsa = CitesteInt32(FS);
            d.C_OtelA = CitesteDouble(FS);
            d.C_OtelB = CitesteDouble(FS);
            d.C_DifA = CitesteDouble(FS);
            d.C_DifB = CitesteDouble(FS);
            d.C_SuduraA = CitesteDouble(FS);
            d.C_SuduraB = CitesteDouble(FS);
            d.C_DifTotA = CitesteDouble(FS);
            d.C_DifTotB = CitesteDouble(FS);
        }
        if (FVer == Versiune::V07) {
            CitesteCampuriExtra(d);
        } else {
            // The layouts before version 07 have no place for these three values: both angles are
            // set to 90 and DataMontaj repeats DataLivrare.
            d.Unghi1Otel = 90;
            d.Unghi2Otel = 90;
            d.DataMontaj = d.DataLivrare;
        }
    }

    // The packet is preceded by its length in bytes. Its rows are copied into FExtra, then looked
    // up by code to fill the piece and the values kept for its bar and profile.
    void CitesteCampuriExtra(TDeOptimizat& d) {
        const qint32 lungime = CitesteInt32(FS);
        const DataPacket pachet = readDataPacket(CitesteOcteti(FS, lungime));
        // Rows of the previous piece must go first, otherwise a code missing here would be
        // answered with the old value.
        FExtra.EmptyDataSet();
        for (const PacketRow& rand : pachet.rows) {
            if (rand.status == PacketRowStatus::Deleted)
                continue;
            FExtra.Append();
            for (int c = 0; c < pachet.fields.size() && c < rand.values.size(); ++c) {
                const QString& nume = pachet.fields[c].name;
                if (nume == u"Cod" || nume == u"ValFloat" || nume == u"ValString")
                    FExtra.FieldByName(nume)->SetValue(rand.values[c]);
            }
            FExtra.Post();
        }
        for (const CampExtra& c : kCampuriExtra) {
            const QString cod = QString::fromUtf16(c.cod);
            // One lambda per member type of the variant: text and bool members read ValString, int
            // and double members ValFloat. Each listed member is assigned even when its code is
            // absent, and then gets an empty text, 0 or false. A bool is true for any non-empty
            // text.
            std::visit(Supraincarcat{[&](QString TDeOptimizat::*m) { d.*m = Text(cod); },
                                     [&](int TDeOptimizat::*m) { d.*m = Intreg(cod); },
                                     [&](double TDeOptimizat::*m) { d.*m = Real(cod); },
                                     [&](bool TDeOptimizat::*m) { d.*m = !Text(cod).isEmpty(); }},
                       c.camp);
        }
        // Overwritten by each piece, with empty or 0 when the code is absent, so the last piece
        // decides: in a bar of three pieces only the third one's value is used.
        FWO_swRestulSeTaieInDoua = Text(QStringLiteral("WO_swRestulSeTaieInDoua"));
        FWS_PierdereLaInceput = Intreg(QStringLiteral("WS_PierdereLaInceput"));
        FWS_PierdereLaSfarsit = Intreg(QStringLiteral("WS_PierdereLaSfarsit"));
        (void)Text(QStringLiteral("WP_TipProfil"));
        FWP_CodCuloareAfisata = Text(QStringLiteral("WP_CodCuloareAfisata"));
        FWP_CuloareAfisata = Text(QStringLiteral("WP_CuloareAfisata"));
        FWP_CodBacSudura = Text(QStringLiteral("WP_CodBacSudura"));
    }

    // A hit also makes the found row current, and the three methods below depend on that when they
    // fetch the value column.
    bool Gaseste(const QString& cod) { return FExtra.Locate(QStringLiteral("Cod"), cod); }
    QString Text(const QString& cod) {
        return Gaseste(cod) ? FExtra.FieldByName(u"ValString")->AsString() : QString();
    }
    double Real(const QString& cod) {
        return Gaseste(cod) ? FExtra.FieldByName(u"ValFloat")->AsFloat() : 0.0;
    }
    // Integers travel in the float column; one outside 32 bits raises ERangeError, which ends the
    // loading.
    int Intreg(const QString& cod) {
        return Gaseste(cod) ? Int32CuToleranta(FExtra.FieldByName(u"ValFloat")->AsFloat()) : 0;
    }

    QIODevice& FS;
    Versiune FVer;
    ClientDataSet FExtra;
    bool FOtel = false;
    QString FWO_swRestulSeTaieInDoua;
    int FWS_PierdereLaInceput = 0;
    int FWS_PierdereLaSfarsit = 0;
    QString FWP_CodCuloareAfisata;
    QString FWP_CuloareAfisata;
    QString FWP_CodBacSudura;
};

} // namespace

// The length counts bytes, which equals characters in Latin-1. A zero length still takes four
// bytes and gives an empty text; a negative or too long one raises EReadError.
QString CitesteTextStream(QIODevice& AStream) {
    const qint32 n = CitesteInt32(AStream);
    return QString::fromLatin1(CitesteOcteti(AStream, n));
}

// A header that is readable but unknown returns quietly with the list untouched, while one whose
// length does not fit the stream raises EReadError.
void CitesteOptimizareBinar(QIODevice& AStream, TArrayOfTListaProfile& ALista) {
    const QString antet = CitesteTextStream(AStream);
    static const QString kPrefix = QStringLiteral("OptiProfile 0");
    // The prefix has 13 characters, so exactly 14 are accepted: "OptiProfile 07" passes and gives
    // 7 below. The length test also guarantees a last character for back().
    if (antet.size() != kPrefix.size() + 1 || !antet.startsWith(kPrefix))
        return;
    const int v = antet.back().unicode() - u'0';
    if (v < 2 || v > 7)
        return;
    CititorBinar(AStream, static_cast<Versiune>(v)).Citeste(ALista);
}

void IncarcaOptimizare(QIODevice& AStream, TArrayOfTListaProfile& ALista) {
    // Cleared before the checks, so a stream that cannot be rewound or is too short leaves an
    // empty list.
    ALista.clear();
    if (!AStream.seek(0) || AStream.size() < 6)
        return;
    const QByteArray inceput = AStream.read(5);
    // The binary reader expects the header at the first byte, so the five bytes looked at are
    // given back.
    AStream.seek(0);
    if (inceput == "<?xml")
        CitesteOptimizareXML(AStream, ALista);
    else
        CitesteOptimizareBinar(AStream, ALista);
}

} // namespace zr
