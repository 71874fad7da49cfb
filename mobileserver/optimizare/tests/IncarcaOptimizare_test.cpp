// The binary optimisation documents: every version's layout field by field, the extra fields
// of version 07, the choice of encoding, and documents that are cut short or lie about counts.
#include "foundation/ZRXML.h"
#include "mobileserver/optimizare/IncarcaOptimizare.h"
#include "platform/Exceptions.h"
#include "support/ScriitorOpti.h"

#include <QBuffer>
#include <gtest/gtest.h>

#include <limits>

namespace zr {
namespace {

using test::ScriitorOpti;
using Extra = QList<std::tuple<QString, QVariant, QVariant>>;

// Takes a copy because QBuffer works on a modifiable array. The result comes back only after a
// complete reading, so a test that needs the list left behind by an error must call
// IncarcaOptimizare itself.
TArrayOfTListaProfile Citeste(QByteArray octeti) {
    QBuffer b(&octeti);
    b.open(QIODevice::ReadOnly);
    TArrayOfTListaProfile lista(3); // not empty: the reader must empty it
    IncarcaOptimizare(b, lista);
    return lista;
}

// One profile "P1" with one bar of 6500 holding one piece of 1200.
QByteArray DocumentSimplu(int versiune, const Extra& extra = {}) {
    // Calls follow the order of the bytes: header, number of profiles, profile with its steel flag
    // and number of bars, bar with its length and number of pieces, the pieces, and after them
    // what remained of the bar. The remainder is 6500 - 1200 - 4 for the disc = 5296; it is
    // written out, not computed by the reader.
    ScriitorOpti w(versiune);
    w.Antet().Int32(1);
    w.DeschideProfil("P1", true, 1).DeschideBara(6500, true, 1).Piesa(1200, extra).InchideBara(5296, true);
    w.InchideProfil();
    return w.Octeti();
}

// The values besides "P1" are those the writer puts into every profile. Fields follow one another
// without names, so one field read too short or too long shifts all that come after it, and the
// later checks then fail as well.
TEST(IncarcaOptimizareBinar, ProfileBlockFieldByField) {
    const auto lista = Citeste(DocumentSimplu(5));
    ASSERT_EQ(lista.size(), 1u);
    const TListaProfile& p = lista[0];
    EXPECT_EQ(p.Serie, "S70");
    EXPECT_EQ(p.Cod, "P1");
    EXPECT_EQ(p.CodMasina, "M1");
    EXPECT_EQ(p.CodCuloare, "9016");
    EXPECT_EQ(p.Culoare.Baza, "Alb");
    EXPECT_TRUE(p.Culoare.AplInt.isEmpty());
    EXPECT_EQ(p.Denumire, "Toc 70");
    EXPECT_DOUBLE_EQ(p.C_Total, 12.5);
    EXPECT_EQ(p.StocBare, 40);
    EXPECT_EQ(p.StocCapeti, 3);
    EXPECT_EQ(p.BareRamase, 37);
    // The binary profile block has no separate cutting settings element as the XML has, yet the
    // disc values still land in SetariCNC.
    EXPECT_DOUBLE_EQ(p.SetariCNC.Deb_GrosimeDisc, 4.0);
    EXPECT_TRUE(p.SetariCNC.Deb_GrosimeDiscDubla);
    EXPECT_TRUE(p.Setari.NrMinimBare);
    EXPECT_EQ(p.Setari.Domeniu2, 600);
    EXPECT_EQ(p.Setari.LungMinCapeti, 250);
    EXPECT_TRUE(p.Setari.OptimizareDubla);
    EXPECT_FALSE(p.Setari.OptimizareSimplaPeUltimaBaraDacaIntra);
    EXPECT_FALSE(p.Setari.ComandaUtilaje);
    EXPECT_EQ(p.Setari.Grupare, "G-A");
    EXPECT_DOUBLE_EQ(p.IndiceOpti, 0.93);
    EXPECT_DOUBLE_EQ(p.vPierdere, 120.5);
    EXPECT_DOUBLE_EQ(p.vCapeti, 30.25);
    EXPECT_EQ(p.vNrCapetiIn, 2);
    EXPECT_EQ(p.vNrCapetiOut, 3);
    EXPECT_EQ(p.vNrBareIn, 4);
    // What the binary form does not carry stays empty.
    EXPECT_EQ(p.NrStoc, 0);
    EXPECT_TRUE(p.BareStoc.empty());
    EXPECT_TRUE(p.ExOpti.empty());
    EXPECT_TRUE(p.Marca.isEmpty());

    ASSERT_EQ(p.Opti.size(), 1u);
    const TOptimizat& o = p.Opti[0];
    EXPECT_EQ(o.Lung, 6500);
    EXPECT_TRUE(o.Bara);
    // The remainder and its flag stand after the pieces in the stream, so they come out right only
    // if every piece was read to its exact end.
    EXPECT_DOUBLE_EQ(o.LungRamas, 5296);
    EXPECT_TRUE(o.swCeARamasEsteRest);
    EXPECT_FALSE(o.swRestulSeTaieInDoua);
    EXPECT_EQ(o.IDRestIntrat, 0);
    ASSERT_EQ(o.Profile.size(), 1u);
}

// The lengths from LungTaiereOrig to LungInterior rise by one, 1200 to 1203, and the displayed
// angles lie half a degree below the real ones, so swapped neighbours are noticed.
TEST(IncarcaOptimizareBinar, PieceFieldsCommonToEveryVersion) {
    const auto lista = Citeste(DocumentSimplu(5));
    const TDeOptimizat& d = lista.at(0).Opti.at(0).Profile.at(0);
    EXPECT_DOUBLE_EQ(d.LungTaiere, 1200);
    EXPECT_DOUBLE_EQ(d.LungTaiereOrig, 1200);
    EXPECT_DOUBLE_EQ(d.LungTotal, 1201);
    EXPECT_DOUBLE_EQ(d.LungInitial, 1202);
    EXPECT_DOUBLE_EQ(d.LungInterior, 1203);
    EXPECT_EQ(d.CodOtel0, "OT1");
    EXPECT_DOUBLE_EQ(d.LungOtel, 1100);
    EXPECT_DOUBLE_EQ(d.Unghi1, 45);
    EXPECT_DOUBLE_EQ(d.Unghi2, 90);
    EXPECT_DOUBLE_EQ(d.Unghi1Afisat, 44.5);
    EXPECT_DOUBLE_EQ(d.Unghi2Afisat, 89.5);
    EXPECT_EQ(d.Unghi1Bold, "b1");
    EXPECT_EQ(d.Unghi2Bold, "b2");
    EXPECT_TRUE(d.swUnghi1Null);
    EXPECT_FALSE(d.swUnghi2Null);
    EXPECT_EQ(d.PozProfil, "Sus");
    EXPECT_EQ(d.AreManer, "DA");
    EXPECT_DOUBLE_EQ(d.GrosT, 2.5);
    EXPECT_EQ(d.NumeCom, "CMD-1");
    EXPECT_EQ(d.NumeClient, "Client SRL");
    EXPECT_EQ(d.Obiect, "F1");
    EXPECT_EQ(d.TipObj, "Fereastra");
    EXPECT_EQ(d.CodObiect, "OB1");
    EXPECT_EQ(d.Amplasare, "Living");
    EXPECT_EQ(d.IDUnicClient, "CL-9");
    EXPECT_EQ(d.IDUnicOferta, "OF-77");
    EXPECT_EQ(d.NrOferta, 77);
    EXPECT_DOUBLE_EQ(d.DataLivrare, 45356.25);
    EXPECT_EQ(d.CodUnicComanda, 4242);
    EXPECT_EQ(d.CodInternComanda, "INT-1");
    EXPECT_EQ(d.Sertar, 5);
    EXPECT_EQ(d.PozObj, 2);
    EXPECT_EQ(d.PozFerUsa, 3);
    EXPECT_EQ(d.ImagineObj, "img.png");
    EXPECT_EQ(d.TipProfilPVC, "PVC");
    EXPECT_TRUE(d.swEsteOtel); // the profile's steel flag
    EXPECT_FALSE(d.ExDebInOpti);
    EXPECT_EQ(d.SertarMax, 0);
    EXPECT_DOUBLE_EQ(d.C_DifA_Buza, 0);
}

// What each version adds to a piece, read back where the writer put it.
TEST(IncarcaOptimizareBinar, PieceFieldsPerVersion) {
    // One row per version, holding the values a piece must have after reading; fields the version
    // does not carry hold their defaults.
    struct Caz {
        int versiune;
        int codCicluProd, idUnicProfil, idRama;
        double lungAlaturi;
        int nrUnicProfil;
        double cDifTotB, unghiOtel;
        bool dataMontajEgalaCuLivrarea;
    };
    // The layout grows step by step: 03 adds the production cycle and the profile id, which is -1
    // before, 04 adds Lung_Alaturi, 05 the block with NrUnicProfil and C_DifTotB, 06 ID_Rama. Up
    // to 06 the steel angles default to 90 and the mounting date to the delivery date. Version 07
    // takes them from its extra fields, so with none given they are 0.
    const Caz cazuri[] = {
        {2, 0, -1, 0, 0, 0, 0, 90, true},
        {3, 2026001, 901, 0, 0, 0, 0, 90, true},
        {4, 2026001, 901, 0, 33.5, 0, 0, 90, true},
        {5, 2026001, 901, 0, 33.5, 501, 608, 90, true},
        {6, 2026001, 901, 31, 33.5, 501, 608, 90, true},
        {7, 2026001, 901, 31, 33.5, 501, 608, 0, false},
    };
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.versiune);
        const auto lista = Citeste(DocumentSimplu(c.versiune));
        ASSERT_EQ(lista.size(), 1u);
        const TDeOptimizat& d = lista[0].Opti.at(0).Profile.at(0);
        EXPECT_EQ(d.CodCicluProd, c.codCicluProd);
        EXPECT_EQ(d.IDUnicProfil, c.idUnicProfil);
        EXPECT_EQ(d.ID_Rama, c.idRama);
        EXPECT_EQ(d.ID_RamaDeLaToc, 0);
        EXPECT_DOUBLE_EQ(d.Lung_Alaturi, c.lungAlaturi);
        EXPECT_EQ(d.NrUnicProfil, c.nrUnicProfil);
        EXPECT_DOUBLE_EQ(d.C_DifTotB, c.cDifTotB);
        EXPECT_DOUBLE_EQ(d.Unghi1Otel, c.unghiOtel);
        EXPECT_DOUBLE_EQ(d.Unghi2Otel, c.unghiOtel);
        // The delivery date is 45356.25 in every version, so the mounting date must be 45356.25 up
        // to 06 and 0 in 07.
        EXPECT_DOUBLE_EQ(d.DataMontaj, c.dataMontajEgalaCuLivrarea ? d.DataLivrare : 0.0);
        // The trailing fields of the profile are read from the right place in every version.
        EXPECT_EQ(lista[0].vNrBareIn, 4);
        // These fields arrived together with NrUnicProfil in version 05; for older versions they
        // are not checked here.
        if (c.versiune >= 5) {
            EXPECT_EQ(d.CodUnicElement, 502);
            EXPECT_EQ(d.Fero_Marca, "Roto");
            EXPECT_EQ(d.Fero_Desc, "NT");
            EXPECT_EQ(d.Fero_Set, "Set1");
            EXPECT_EQ(d.ID_FerUsa, 503);
            EXPECT_DOUBLE_EQ(d.C_OtelA, 601);
            EXPECT_DOUBLE_EQ(d.C_SuduraB, 606);
        }
    }
}

TEST(IncarcaOptimizareBinar, ExtraFieldsOfVersion07) {
    // Each entry is a name, a number and a text, and the target field decides which of the two
    // values counts. Names are matched with their letter case, so "codclient" near the end must
    // not overwrite the "C-1" of the first entry.
    const Extra extra = {
        {QStringLiteral("CodClient"), QVariant(), QStringLiteral("C-1")},
        {QStringLiteral("CodUnicOferta"), 2.9999999999999, QVariant()},
        {QStringLiteral("NrBucataFereastra"), -3.7, QVariant()},
        {QStringLiteral("DataMontaj"), 45400.5, QVariant()},
        {QStringLiteral("ID_Sertare_Bagheta_v2"), QVariant(), QStringLiteral("B2")},
        {QStringLiteral("CodOtel3"), QVariant(), QStringLiteral("OT3")},
        {QStringLiteral("swLungimeModificata"), QVariant(), QStringLiteral("X")},
        {QStringLiteral("swFaraArmatura"), 1.0, QStringLiteral("")},
        {QStringLiteral("codclient"), QVariant(), QStringLiteral("wrong case")},
        {QStringLiteral("LungTotalAfisata"), 1199.5, QVariant()},
    };
    const auto lista = Citeste(DocumentSimplu(7, extra));
    const TDeOptimizat& d = lista.at(0).Opti.at(0).Profile.at(0);
    EXPECT_EQ(d.CodClient, "C-1");
    // Integers are cut towards zero, -3.7 giving -3, but a value a hair below a whole number
    // counts as that number: 2.9999999999999 gives 3, where plain cutting would give 2.
    EXPECT_EQ(d.CodUnicOferta, 3);
    EXPECT_EQ(d.NrBucataFereastra, -3);
    EXPECT_DOUBLE_EQ(d.DataMontaj, 45400.5);
    // The stream's name and the field's name differ here, so the two cannot be matched by spelling
    // alone.
    EXPECT_EQ(d.ID_Sertare_Bagheta_v2CuOchi, "B2");
    EXPECT_EQ(d.CodOtel3, "OT3");
    EXPECT_TRUE(d.swLungimeModificata);
    EXPECT_FALSE(d.swFaraArmatura); // a flag is its text, not its number
    EXPECT_DOUBLE_EQ(d.LungTotalAfisata, 1199.5);
    EXPECT_TRUE(d.Dealer.isEmpty());
    EXPECT_DOUBLE_EQ(d.Unghi1Otel, 0);
}

TEST(IncarcaOptimizareBinar, ExtraIntegerOutside32BitsIsARangeError) {
    // The first two values lie one step outside the 32-bit range on either side, and infinity has
    // no integer at all. Without the check, converting such a double to int would be undefined
    // behaviour.
    for (const double v : {2147483648.0, -2147483649.0, std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(v);
        EXPECT_THROW(Citeste(DocumentSimplu(7, {{QStringLiteral("CodUnicOferta"), v, QVariant()}})),
                     ERangeError);
    }
    // The largest 32-bit value is still accepted, which fixes the limit exactly at 2147483647.
    EXPECT_EQ(Citeste(DocumentSimplu(7, {{QStringLiteral("CodUnicOferta"), 2147483647.0, QVariant()}}))
                  .at(0)
                  .Opti.at(0)
                  .Profile.at(0)
                  .CodUnicOferta,
              2147483647);
}

// The bar, profile-settings and profile values travel from the last piece read, even into a
// bar without pieces and into the next profile.
TEST(IncarcaOptimizareBinar, LastPieceValuesOfVersion07) {
    ScriitorOpti w(7);
    w.Antet().Int32(2);
    w.DeschideProfil("P1", false, 2);
    // The prefix of a name tells where its value goes: WO_ to the bar, WS_ to the cutting settings
    // and WP_ to the profile, where WP_CodBacSudura ends up in Setari.
    w.DeschideBara(6500, true, 1)
        .Piesa(1000, {{QStringLiteral("WO_swRestulSeTaieInDoua"), QVariant(), QStringLiteral("X")},
                      {QStringLiteral("WS_PierdereLaInceput"), 15.0, QVariant()},
                      {QStringLiteral("WS_PierdereLaSfarsit"), 7.0, QVariant()},
                      {QStringLiteral("WP_CodCuloareAfisata"), QVariant(), QStringLiteral("RAL9016")},
                      {QStringLiteral("WP_CuloareAfisata"), QVariant(), QStringLiteral("Alb")},
                      {QStringLiteral("WP_CodBacSudura"), QVariant(), QStringLiteral("BS1")}})
        .InchideBara(100, true);
    // A bar with no pieces has no extra fields of its own, so it keeps the WO_ flag left by the
    // piece of the bar before it.
    w.DeschideBara(3000, false, 0).InchideBara(3000, true);
    w.InchideProfil();
    w.DeschideProfil("P2", false, 1);
    // This piece brings one of the six values. Its table replaces the earlier one as a whole, so
    // the loss at the start becomes 4 while the colour and the bar's flag go back to empty.
    w.DeschideBara(6500, true, 1).Piesa(500, {{QStringLiteral("WS_PierdereLaInceput"), 4.0, QVariant()}});
    w.InchideBara(10, false);
    w.InchideProfil();

    const auto lista = Citeste(w.Octeti());
    ASSERT_EQ(lista.size(), 2u);
    EXPECT_TRUE(lista[0].Opti[0].swRestulSeTaieInDoua);
    EXPECT_TRUE(lista[0].Opti[1].swRestulSeTaieInDoua);
    EXPECT_EQ(lista[0].SetariCNC.Deb_PierdereLaInceput, 15);
    EXPECT_EQ(lista[0].SetariCNC.Deb_PierdereLaSfarsit, 7);
    EXPECT_EQ(lista[0].CodCuloareAfisata, "RAL9016");
    EXPECT_EQ(lista[0].CuloareAfisata, "Alb");
    EXPECT_EQ(lista[0].Setari.CodBacSudura, "BS1");
    // The next piece's table lacks them: they are empty again.
    EXPECT_FALSE(lista[1].Opti[0].swRestulSeTaieInDoua);
    EXPECT_EQ(lista[1].SetariCNC.Deb_PierdereLaInceput, 4);
    EXPECT_TRUE(lista[1].CodCuloareAfisata.isEmpty());
}

TEST(IncarcaOptimizareBinar, OlderVersionsCarryNoLastPieceValues) {
    const auto lista = Citeste(DocumentSimplu(6));
    EXPECT_EQ(lista.at(0).SetariCNC.Deb_PierdereLaInceput, 0);
    EXPECT_FALSE(lista.at(0).Opti.at(0).swRestulSeTaieInDoua);
}

TEST(IncarcaOptimizareBinar, TextBytesAreCharactersOfTheSameCode) {
    // The last two bytes would be a single letter in UTF-8; here they must stay two characters,
    // because every byte is taken as the character with that code.
    ScriitorOpti w(2);
    w.Text(QByteArray("\xC8\xE2 \xC3\xA9", 5)).Text("");
    // The buffer reads the writer's own array, so the writer must outlive it and must not be
    // written to meanwhile.
    QBuffer b(&w.Octeti());
    b.open(QIODevice::ReadOnly);
    EXPECT_EQ(CitesteTextStream(b), QString(QChar(0xC8)) + QChar(0xE2) + u' ' + QChar(0xC3) + QChar(0xA9));
    // The second reading starts right behind the five bytes of the first, and a length of 0 gives
    // an empty text without taking anything more.
    EXPECT_EQ(CitesteTextStream(b), QString());
}

TEST(IncarcaOptimizareBinar, UnknownHeadersAndShortStreamsGiveAnEmptyList) {
    ScriitorOpti v8(8);
    v8.Antet().Int32(1);
    ScriitorOpti gol(2);
    gol.Text("").Int32(1);
    ScriitorOpti v1(1);
    v1.Antet().Int32(1);
    // Too few bytes for a header, versions 08 and 01, an empty header and a letter in place of the
    // version digit all end without an error. Even the bare five bytes "<?xml" give an empty list.
    // The last case states its size, 4 + 14 = 18, because the zero bytes in the literal would
    // otherwise end it early.
    const QByteArray cazuri[] = {QByteArray(),
                                 QByteArray("OptiP"),
                                 QByteArray("<?xml"),
                                 v8.Octeti(),
                                 gol.Octeti(),
                                 v1.Octeti(),
                                 QByteArray("\x0e\0\0\0OptiProfile 0X", 18)};
    for (const QByteArray& c : cazuri) {
        SCOPED_TRACE(c.toHex().toStdString());
        // Citeste starts from a list of three entries, so an empty result also shows that the list
        // is cleared when nothing is recognised.
        EXPECT_TRUE(Citeste(c).empty());
    }
}

TEST(IncarcaOptimizareBinar, AStreamStartingLikeXmlIsNeverReadAsBinary) {
    QByteArray doc("<?xml version=\"1.0\"?><Optimizare VerInt=\"9\"/>");
    EXPECT_THROW(Citeste(doc), EZRXMLError); // no "ListaProfile": rejected as XML
}

// Every cut of a document raises the read error and keeps the profiles read up to the cut.
TEST(IncarcaOptimizareBinar, TruncatedDocumentKeepsWhatWasRead) {
    ScriitorOpti w(7);
    w.Antet().Int32(2);
    w.DeschideProfil("P1", false, 1).DeschideBara(6500, true, 1);
    w.Piesa(1000, {{QStringLiteral("CodClient"), QVariant(), QStringLiteral("C")}}).InchideBara(10, false);
    w.InchideProfil();
    // Taken before the second profile is appended, so it is the offset at which that profile
    // begins.
    const qsizetype primulProfil = w.Octeti().size();
    w.DeschideProfil("P2", false, 1)
        .DeschideBara(6000, true, 1)
        .Piesa(900)
        .InchideBara(5, false)
        .InchideProfil();
    const QByteArray tot = w.Octeti();
    // The uncut document must read completely; otherwise the errors in the loop could come from
    // the document itself and not from the cut.
    ASSERT_EQ(Citeste(tot).size(), 2u);

    // The header's length field, its 14 characters and the profile count: 22 bytes. Cuts start
    // here because a stream too short for the header gives an empty list instead of an error.
    const qsizetype antet = 4 + 14 + 4;
    for (qsizetype lung = antet; lung < tot.size(); ++lung) {
        SCOPED_TRACE(lung);
        QByteArray parte = tot.left(lung);
        QBuffer b(&parte);
        b.open(QIODevice::ReadOnly);
        // Declared outside the call that raises, so it can be examined afterwards; Citeste would
        // lose it.
        TArrayOfTListaProfile lista;
        EXPECT_THROW(IncarcaOptimizare(b, lista), EReadError);
        // The profile in progress is kept, partly filled.
        EXPECT_EQ(lista.size(), lung < primulProfil ? 1u : 2u);
        if (lung >= primulProfil) {
            EXPECT_EQ(lista.at(0).Opti.at(0).Profile.at(0).CodClient, "C");
        }
    }
}

// Counts larger than the bytes that follow cost no memory: the reading ends at the bytes' end.
TEST(IncarcaOptimizareBinar, CountsBeyondTheRemainingBytesAreRefused) {
    struct Caz {
        const char* nume;
        QByteArray octeti;
    };
    // Each document is sound up to one count and ends right there or a byte later. The cases go
    // level by level, from profiles to bars, pieces, a text's length and the extra block, because
    // every count is read at a place of its own.
    ScriitorOpti profile(5);
    profile.Antet().Int32(std::numeric_limits<qint32>::max());
    ScriitorOpti negativ(5);
    // A negative count must be refused too, and not pass for a loop of zero turns that ends in an
    // empty list.
    negativ.Antet().Int32(-1);
    ScriitorOpti bare(5);
    bare.Antet().Int32(1).DeschideProfil("P", false, 50000000);
    ScriitorOpti piese(5);
    piese.Antet().Int32(1).DeschideProfil("P", false, 1).DeschideBara(6500, true, 40000000);
    ScriitorOpti text(5);
    text.Antet().Int32(1).Int32(std::numeric_limits<qint32>::max()).Byte('x');
    ScriitorOpti textNegativ(5);
    textNegativ.Antet().Int32(1).Int32(-5);
    ScriitorOpti extra(7);
    extra.Antet().Int32(1).DeschideProfil("P", false, 1).DeschideBara(6500, true, 1);
    // Cuts the piece's empty extra block, a 4-byte length and its packet, off the writer's own
    // array. This works because the block is the last thing Piesa writes; the false length of
    // 1073741824 then takes its place.
    extra.Piesa(1000).Octeti().chop(4 + ScriitorOpti::PachetExtra({}).size());
    extra.Int32(1 << 30).Byte(0);
    const Caz cazuri[] = {{"profiles", profile.Octeti()},  {"negative", negativ.Octeti()},
                          {"bars", bare.Octeti()},         {"pieces", piese.Octeti()},
                          {"text", text.Octeti()},         {"negative text", textNegativ.Octeti()},
                          {"extra fields", extra.Octeti()}};
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        // The read error is asked for by type, so a failed allocation would not pass for a
        // refusal.
        EXPECT_THROW(Citeste(c.octeti), EReadError);
    }
}

TEST(IncarcaOptimizareBinar, AnExtraBlockThatIsNoPacketIsRefused) {
    ScriitorOpti w(7);
    w.Antet().Int32(1).DeschideProfil("P", false, 1).DeschideBara(6500, true, 1);
    w.Piesa(1000).Octeti().chop(4 + ScriitorOpti::PachetExtra({}).size());
    // The stated size is true: Text writes a 4-byte length and two characters, 6 bytes in all. The
    // block is complete, so it is its content that has to be refused.
    w.Int32(6).Text("zz");
    // The rest of the document is written as usual, so the error cannot come from a stream that
    // ends too soon.
    w.InchideBara(1, false).InchideProfil();
    // Asks for the common base class, since here the kind of error is left open, unlike in the
    // tests of short streams.
    EXPECT_THROW(Citeste(w.Octeti()), Exception);
}

} // namespace
} // namespace zr
