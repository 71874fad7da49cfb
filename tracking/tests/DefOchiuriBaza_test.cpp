/*
 * Pins down the behaviour of the order model: items, windows, openings, sides and the order an
 * item is attached to. Small derived classes supply the operations that the base classes leave to
 * the design program. Many cases are tables whose rows build fresh objects, so changed flags and
 * order links from one row cannot leak into the next. An item keeps a changed flag and a
 * recalculation flag that its writers raise, and once it is attached to an order, some of its
 * reads combine stored values with the state of that order. Setup order therefore matters: flags
 * are cleared after the link is made, and inclusion is written before exclusion.
 */
#include "tracking/DefOchiuriBaza.h"

#include "foundation/GlobalVar.h"
#include "graphics/ZRDXF.h"
#include "platform/Exceptions.h"
#include "platform/dataset/ClientDataSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace zr {
namespace {

// ---- small implementations of the model, as the design program would derive them

class LaturaTest : public TCustomLatura {
public:
    // Raw angle in degrees as the geometry would give it; Angle() and Angle2() work from this
    // value and report it to one decimal.
    double unghi = 0.0;
    // Neighbours are plain pointers to sides that the test keeps on its stack, and nothing here
    // deletes them. Null stands for a side without a neighbour.
    TZRSide* stanga = nullptr;
    TZRSide* dreapta = nullptr;
    double UnghiCuLatSt() override { return unghi; }
    TZRSide* GetLSt() override { return stanga; }
    TZRSide* GetLDr() override { return dreapta; }
};

// Concrete window whose few overrides give fixed sizes and a switchable view, so tests can tell
// whether the base class really dispatches to a derived class. The other operations keep their
// base behaviour, including those that raise.
class FereastraTest : public TCustomFereastraUsa {
public:
    int scrieriModificat = 0;
    bool vedereInterior = true;
    // Counts the call first and then forwards to the base, because the stored flag must still
    // change. Without the forward, swModificat() would no longer follow the writes.
    void SetswModificat(bool AValue) override {
        ++scrieriModificat;
        TCustomFereastraUsa::SetswModificat(AValue);
    }
    // Reads the inherited field back, so a value stored through SetTipMontaj_Dibluri can be seen
    // again under its published name.
    QString TipMontaj_Dibluri() override { return FTipMontaj_Dibluri; }
    double Width() override { return 1200; }
    double GetTotalWidth() override { return 1300; }
    // The answer flips with the side the viewer stands on: with vedereInterior true, wsFromInside
    // gives true and wsFromOutside gives false.
    bool DesenVedereInterior(TTipViewSide AViewSide) override {
        return AViewSide == wsFromOutside ? !vedereInterior : vedereInterior;
    }
};

// ---- TDateCreare

TEST(TDateCreare, VersionsOfTheProgramThatMadeTheDocument) {
    const struct {
        const char16_t* versiune;
        int major;
        int version;
    } cazuri[] = {{u"17.1.61", 17, 17001061}, {u"18", 18, 18000000}, {u"", 0, 0}, {u"2.5.3.9", 2, 2005003}};
    for (const auto& c : cazuri) {
        TDateCreare d;
        d.VersiuneZR = QString::fromUtf16(c.versiune);
        EXPECT_EQ(d.MajorVersion(), c.major) << d.VersiuneZR.toStdString();
        EXPECT_EQ(d.Version(), c.version) << d.VersiuneZR.toStdString();
    }
    // An empty version reads as 0, but text that is not a number must raise instead of passing for
    // a very old program.
    TDateCreare rau;
    rau.VersiuneZR = QStringLiteral("v17.1");
    EXPECT_THROW((void)rau.MajorVersion(), EConvertError);
}

// ---- TObjComanda

TEST(TObjComanda, NewItemDefaults) {
    TObjComanda o;
    EXPECT_EQ(o.ZREng(), nullptr);
    EXPECT_FALSE(o.swModificat());
    EXPECT_FALSE(o.swReConsum());
    EXPECT_FALSE(o.swVerificatIy());
    EXPECT_FALSE(o.swSaListatProductie());
    EXPECT_FALSE(o.swSeScriuDocumenteZROrvell());
    // Unlike the other switches this one starts on, so a new item has the transom rule applied
    // without anyone asking for it.
    EXPECT_TRUE(o.swRe_AplicaLogica_PrindereBandou());
    EXPECT_FALSE(o.InclusInComanda());
    EXPECT_FALSE(o.ExclusLaListare());
    EXPECT_TRUE(o.swSaOptimizat().isEmpty());
    EXPECT_TRUE(o.CodFormaPredef().isEmpty());
    // An invalid variant means that no price was fixed. This is a different state from a fixed
    // price of zero, so callers must test validity before they read a number.
    EXPECT_FALSE(o.PretTamplarieFixat().isValid());
    EXPECT_FALSE(o.PretMontajFixat().isValid());
    // The tolerance cases further down move away from this starting point of 300, 300; changing
    // the default would alter what they measure.
    EXPECT_EQ(o.PunctSectiune(), TQKPointD::Create(300, 300));
    EXPECT_EQ(o.SectiuneO_Limits(), TRectDXF{});
    EXPECT_EQ(o.SectiuneV_Limits(), TRectDXF{});
    // Each section owns its entities, and the two must be separate objects, otherwise entities
    // added to the horizontal and vertical sections would end up in one shared list.
    EXPECT_TRUE(o.SectiuneO().OwnsEntities());
    EXPECT_TRUE(o.SectiuneV().OwnsEntities());
    EXPECT_EQ(o.SectiuneO().Count(), 0);
    EXPECT_NE(&o.SectiuneO(), &o.SectiuneV());
    EXPECT_TRUE(o.DateCreare().NumeUtilizator.isEmpty());
    EXPECT_FALSE(o.DateCalcConsum().Data.isValid());
    EXPECT_EQ(o.UltimulIDUnicProfil(), 0);
    EXPECT_TRUE(o.MesajeCalculareConsum().isEmpty());
    EXPECT_TRUE(o.MsgErr().isEmpty() && o.MsgBlockSave().isEmpty() && o.MsgBlockReports().isEmpty());

    // The price table has to be open, empty and complete on a new item. The two ASSERT checks stop
    // the test before the field accesses, which make sense only on an open set with three columns.
    ClientDataSet& pret = o.cdsPretPerCat();
    ASSERT_TRUE(pret.Active());
    EXPECT_TRUE(pret.IsEmpty());
    ASSERT_EQ(pret.FieldCount(), 3);
    EXPECT_EQ(pret.Fields(0)->FieldName(), QStringLiteral("Categorie"));
    EXPECT_EQ(pret.Fields(1)->FieldName(), QStringLiteral("Valuta"));
    EXPECT_EQ(pret.Fields(2)->FieldName(), QStringLiteral("PretCuTaxe"));
    EXPECT_FALSE(pret.LogChanges());
}

TEST(TObjComanda, WritesMarkTheItemChangedAndForRecalculation) {
    using Scriere = std::function<void(TObjComanda&, TCustomComandaCFU&)>;
    // Each row performs one write and names the flags it must leave behind. The flags are
    // independent: remarks, floor or fixed prices only mark the item as changed, while position or
    // mounting type also ask for the consumption to be calculated again.
    const struct {
        const char* caz;
        Scriere scrie;
        bool modificat;
        bool reConsum;
    } cazuri[] = {
        {"Pozitie", [](TObjComanda& o, TCustomComandaCFU&) { o.SetPozitie(3); }, true, true},
        {"Adausuri new text", [](TObjComanda& o, TCustomComandaCFU&) { o.SetAdausuri(QStringLiteral("a")); },
         true, false},
        {"Adausuri same text",
         [](TObjComanda& o, TCustomComandaCFU&) {
             // The two texts differ only in carriage returns; without them both are "a\nb", so the
             // second write counts as no change. The flag is cleared in between because the first
             // write did raise it.
             o.SetAdausuri(QStringLiteral("a\r\nb"));
             o.SetswModificat(false);
             o.SetAdausuri(QStringLiteral("a\nb\r"));
         },
         false, false},
        {"AdausuriMontaj", [](TObjComanda& o, TCustomComandaCFU&) { o.SetAdausuriMontaj(QString()); }, true,
         false},
        {"Amplasare", [](TObjComanda& o, TCustomComandaCFU&) { o.SetAmplasare(QStringLiteral("x")); }, true,
         false},
        {"Etaj", [](TObjComanda& o, TCustomComandaCFU&) { o.SetEtaj(QStringLiteral("2")); }, true, false},
        {"Apartament", [](TObjComanda& o, TCustomComandaCFU&) { o.SetApartament(QStringLiteral("7")); }, true,
         false},
        {"CodObj without element coding",
         [](TObjComanda& o, TCustomComandaCFU& c) {
             // Attaching the order raises both flags by itself, so they are cleared afterwards;
             // otherwise the row would measure the link and not the code.
             o.SetParinteCustomComanda(&c);
             o.SetswModificat(false);
             o.SetswReConsum(false);
             o.SetCodObj(QStringLiteral("C1"));
         },
         true, false},
        {"CodObj with element coding",
         [](TObjComanda& o, TCustomComandaCFU& c) {
             // With element coding switched on in the order, the same code write also requests
             // recalculation. The switch is set before the link, so that clearing the flags comes
             // after all the preparation.
             c.SetswSeFolosesteCodifElemente(true);
             o.SetParinteCustomComanda(&c);
             o.SetswModificat(false);
             o.SetswReConsum(false);
             o.SetCodObj(QStringLiteral("C1"));
         },
         true, true},
        {"NrBucati", [](TObjComanda& o, TCustomComandaCFU&) { o.SetNrBucati(4); }, false, false},
        {"swVerificatIy", [](TObjComanda& o, TCustomComandaCFU&) { o.SetswVerificatIy(true); }, false, false},
        {"CodFormaPredef",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetCodFormaPredef(QStringLiteral("F")); }, true, false},
        {"CodFormaPredef while blocked",
         [](TObjComanda& o, TCustomComandaCFU&) {
             // A blocked shape code takes precedence: while it is filled, writing the ordinary
             // shape code has no effect and raises neither flag.
             o.SetCodFormaPredefBlocata(QStringLiteral("B"));
             o.SetCodFormaPredef(QStringLiteral("F"));
         },
         false, false},
        {"plain stores",
         [](TObjComanda& o, TCustomComandaCFU&) {
             // These writers store without touching the flags. Code that uses them has to mark the
             // item as changed itself if the value must count as an edit.
             o.SeteazaDirect_swSaOptimizat(QStringLiteral("da"));
             o.SeteazaSimplu_CuloarePlc(QStringLiteral("p"));
             o.SeteazaSimplu_CuloarePlcObs(QStringLiteral("o"));
             o.SeteazaFortat_ExclusLaListare(true);
             o.SetInclusInComanda(true);
         },
         false, false},
        {"ParinteCustomComanda", [](TObjComanda& o, TCustomComandaCFU& c) { o.SetParinteCustomComanda(&c); },
         true, true},
        {"TipMontaj", [](TObjComanda& o, TCustomComandaCFU&) { o.SetTipMontaj(QStringLiteral("M")); }, true,
         true},
        {"TipMontaj_Dibluri", [](TObjComanda& o, TCustomComandaCFU&) { o.SetTipMontaj_Dibluri(QString()); },
         true, true},
        {"VariabileAdausuri", [](TObjComanda& o, TCustomComandaCFU&) { o.SetVariabileAdausuri({}); }, true,
         true},
        {"Observatii unchanged", [](TObjComanda& o, TCustomComandaCFU&) { o.SetObservatii(QString()); },
         false, false},
        {"Observatii5 changed",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetObservatii5(QStringLiteral("x")); }, true, false},
        {"swSaOptimizat changed",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetswSaOptimizat(QStringLiteral("1")); }, true, false},
        {"fixed price stays none",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetPretTamplarieFixat(QVariant()); }, false, false},
        {"fixed price set", [](TObjComanda& o, TCustomComandaCFU&) { o.SetPretMontajFixat(QVariant(12.5)); },
         true, false},
        {"swSaListatProductie same",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetswSaListatProductie(false); }, false, false},
        {"swSaListatProductie changed",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetswSaListatProductie(true); }, true, false},
        {"Uw within 1e-6", [](TObjComanda& o, TCustomComandaCFU&) { o.SetTransmitanta_Uw(5e-7); }, false,
         false},
        {"Uw changed", [](TObjComanda& o, TCustomComandaCFU&) { o.SetTransmitanta_Uw(2e-6); }, true, false},
        {"section point within 0.001",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetPunctSectiune(TQKPointD::Create(300.0005, 299.999)); },
         false, false},
        {"section point moved",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetPunctSectiune(TQKPointD::Create(300, 301)); }, true,
         false},
        {"price grid same",
         [](TObjComanda& o, TCustomComandaCFU&) { o.SetSetariTabelPret(TSetariTabelPret{}); }, false, false},
        {"price grid changed",
         [](TObjComanda& o, TCustomComandaCFU&) {
             // The comparison covers the content of the settings, so a single differing field is
             // enough to mark the item. A default-built value, as in the row above, equals what a
             // new item holds.
             TSetariTabelPret s;
             s.YStop = 9;
             o.SetSetariTabelPret(s);
         },
         true, false},
    };
    for (const auto& c : cazuri) {
        // The order is declared before the item because the item may keep a pointer to it. Locals
        // are destroyed in reverse order, so the item goes first and never outlives its order.
        TCustomComandaCFU comanda;
        TObjComanda o;
        c.scrie(o, comanda);
        EXPECT_EQ(o.swModificat(), c.modificat) << c.caz;
        EXPECT_EQ(o.swReConsum(), c.reConsum) << c.caz;
    }
}

TEST(TObjComanda, WrittenValuesAreStored) {
    TObjComanda o;
    // Blanks at both ends are removed, while the one inside the code stays.
    o.SetCodObj(QStringLiteral("  C 1 "));
    EXPECT_EQ(o.CodObj(), QStringLiteral("C 1"));
    o.SetAdausuri(QStringLiteral("a\r\nb"));
    o.SetAdausuri(QStringLiteral("a\nb"));
    EXPECT_EQ(o.Adausuri(), QStringLiteral("a\r\nb")); // a text that differs only by CR is not taken
    o.SetCodFormaPredefBlocata(QStringLiteral("B"));
    o.SetCodFormaPredef(QStringLiteral("F"));
    EXPECT_TRUE(o.CodFormaPredef().isEmpty());
    o.SetTransmitanta_Uw(1.4);
    // The new value is only 0.0000005 away, inside the tolerance of 0.000001, so the stored 1.4
    // stays exactly as it was. A write within tolerance is skipped as a whole; it does not store
    // silently.
    o.SetTransmitanta_Uw(1.4000005);
    EXPECT_DOUBLE_EQ(o.Transmitanta_Uw(), 1.4);
    o.SetPunctSectiune(TQKPointD::Create(300.0005, 300));
    EXPECT_EQ(o.PunctSectiune(), TQKPointD::Create(300, 300));
}

TEST(TObjComanda, NaNValuesCanBeReplaced) {
    TObjComanda o;
    // Comparisons with NaN are false, so a plain test for a difference above the tolerance would
    // never see a change to or from NaN. The writer has to treat NaN as a separate case, or a NaN
    // once stored could not be overwritten.
    o.SetTransmitanta_Uw(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(o.swModificat());
    EXPECT_TRUE(std::isnan(o.Transmitanta_Uw()));
    o.SetswModificat(false);
    // NaN over NaN counts as the same value, so saving an undefined coefficient again does not
    // mark the item.
    o.SetTransmitanta_Uw(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(o.swModificat());
    o.SetTransmitanta_Uw(1.1);
    EXPECT_TRUE(o.swModificat());
    EXPECT_DOUBLE_EQ(o.Transmitanta_Uw(), 1.1);
}

TEST(TObjComanda, ChangedFlagReappliesTheTransomRule) {
    TObjComanda o;
    // The rule flag is turned off first and the changed flag cleared after it. The check that
    // follows shows that clearing the changed flag does not switch the rule back on; the floor
    // write then does so by raising that flag.
    o.SetswRe_AplicaLogica_PrindereBandou(false);
    o.SetswModificat(false);
    EXPECT_FALSE(o.swRe_AplicaLogica_PrindereBandou());
    o.SetEtaj(QStringLiteral("1"));
    EXPECT_TRUE(o.swRe_AplicaLogica_PrindereBandou());
}

TEST(TObjComanda, RemarkWritesGoThroughTheVirtualChangedWriter) {
    FereastraTest f;
    f.SetObservatii(QStringLiteral("a"));
    f.SetObservatii(QStringLiteral("a"));
    f.SetPretTamplarieFixat(QVariant(3));
    f.SetPozitie(2);
    // Four writes give three calls: the first remark, the price and the position. The repeated
    // remark is dropped before it reaches the flag writer. A writer that set the base field
    // directly would escape derived classes that react to changes.
    EXPECT_EQ(f.scrieriModificat, 3);
}

TEST(TObjComanda, BasePosition) {
    // Positions from 1000 upwards carry the base position in their thousands, so integer division
    // recovers it: 3002 / 1000 = 3 and 1999 / 1000 = 1. Smaller values, zero and negatives are
    // already base positions and come back unchanged.
    const struct {
        int pozitie;
        int baza;
    } cazuri[] = {{3002, 3}, {999, 999}, {1000, 1}, {1999, 1}, {0, 0}, {-5, -5}};
    for (const auto& c : cazuri) {
        TObjComanda o;
        o.SetPozitie(c.pozitie);
        EXPECT_EQ(o.PozitieBaza(), c.baza) << c.pozitie;
    }
}

TEST(TObjComanda, ProfileIdentifiersComeInBlocks) {
    TObjComanda o;
    // The call returns the first identifier of the block and moves the counter to the last one.
    // Five identifiers are 1 to 5, so the next request starts at 6.
    EXPECT_EQ(o.GenereazaIDUnicProfil(5), 1);
    EXPECT_EQ(o.GenereazaIDUnicProfil(1), 6);
    EXPECT_EQ(o.UltimulIDUnicProfil(), 6);
    // A block without identifiers would give the next caller the same one.
    EXPECT_THROW((void)o.GenereazaIDUnicProfil(0), EArgumentOutOfRange);
    EXPECT_THROW((void)o.GenereazaIDUnicProfil(-3), EArgumentOutOfRange);
    // A refused request must leave the counter alone, or the failed calls would open gaps or
    // repeat identifiers.
    EXPECT_EQ(o.UltimulIDUnicProfil(), 6);
    // From 6, a block of max - 7 identifiers begins at 7 and ends at 6 + max - 7 = max - 1,
    // leaving exactly one identifier free.
    EXPECT_EQ(o.GenereazaIDUnicProfil(std::numeric_limits<int>::max() - 7), 7);
    EXPECT_EQ(o.UltimulIDUnicProfil(), std::numeric_limits<int>::max() - 1);
    // Two more would pass the largest int, so the request is refused before the counter moves.
    // That is why the single identifier asked for next can still be max itself.
    EXPECT_THROW((void)o.GenereazaIDUnicProfil(2), ERangeError);
    EXPECT_EQ(o.GenereazaIDUnicProfil(1), std::numeric_limits<int>::max());
}

TEST(TObjComanda, Remarks) {
    TObjComanda o;
    // The five arguments are labels for the five remarks. An empty remark produces neither its
    // label nor a line break, so an item without remarks gives an empty text.
    EXPECT_TRUE(o.ObservatiiComplete(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D"), QStringLiteral("E"))
                    .isEmpty());
    o.SetObservatii2(QStringLiteral("doi"));
    // Remark 2 brings its own line break in front, even when nothing precedes it. Callers that
    // show the text must expect this leading break whenever the first remark is empty.
    EXPECT_EQ(o.ObservatiiComplete(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D"), QStringLiteral("E")),
              QStringLiteral("\r\nB - doi"));
    o.SetObservatii(QStringLiteral("unu"));
    o.SetObservatii5(QStringLiteral("cinci"));
    EXPECT_EQ(o.ObservatiiComplete(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                   QStringLiteral("D"), QStringLiteral("E")),
              QStringLiteral("A - unu\r\nB - doi\r\nE - cinci"));

    // Numbers outside 1 to 5 yield the text "err" instead of raising. The variant with a code
    // treats it like any other text and returns "X - err", while an empty remark stays empty and
    // loses the code too.
    const struct {
        int nr;
        const char16_t* obs;
        const char16_t* cuCod;
    } cazuri[] = {{1, u"unu", u"X - unu"},     {2, u"doi", u"X - doi"}, {3, u"", u""},
                  {5, u"cinci", u"X - cinci"}, {0, u"err", u"X - err"}, {6, u"err", u"X - err"}};
    for (const auto& c : cazuri) {
        EXPECT_EQ(o.ObservatiiNr(c.nr), QString::fromUtf16(c.obs)) << c.nr;
        EXPECT_EQ(o.ObservatiiCuCod(QStringLiteral("X"), c.nr), QString::fromUtf16(c.cuCod)) << c.nr;
    }
}

TEST(TObjComanda, ConsumptionMessagesAreListedOnce) {
    TObjComanda o;
    // Only an exact repeat is dropped. Case counts, so the third call adds a second entry, and the
    // list keeps the order in which the messages arrived.
    o.AddMesajeCalculareConsum(QStringLiteral("Lipsa armatura"));
    o.AddMesajeCalculareConsum(QStringLiteral("Lipsa armatura"));
    o.AddMesajeCalculareConsum(QStringLiteral("lipsa armatura"));
    EXPECT_EQ(o.MesajeCalculareConsum(),
              (QStringList{QStringLiteral("Lipsa armatura"), QStringLiteral("lipsa armatura")}));
}

// Listing and drawing of an item depend on the list its order was opened from.
TEST(TObjComanda, InclusionExclusionAndTransparencyFollowTheOrder) {
    // The first columns after the name are the order's state and the item's stored values, the
    // last three are what the getters must answer. In an offer, for example, an item stored as not
    // included still reads as included. In an order, a left-out item is hidden from lists unless
    // its documents are written, but it is drawn transparent either way.
    const struct {
        const char* caz;
        bool cuComanda;
        TTipListaComanda lista;
        bool docAcc;
        const char16_t* grupaAcc;
        bool ascunde;
        bool inclusStocat;
        bool scriuDoc;
        bool exclusStocat;
        bool inclus;
        bool exclus;
        bool transparent;
    } cazuri[] = {
        {"no order", false, tlNu, false, u"", false, true, false, true, false, true, false},
        {"no order, not excluded", false, tlNu, false, u"", false, true, false, false, false, false, false},
        {"not opened from a list", true, tlNu, false, u"", false, false, false, true, true, true, false},
        {"offer", true, tlOferte, false, u"", false, false, false, false, true, false, false},
        {"order, item included", true, tlComenzi, false, u"", false, true, false, false, true, false, false},
        {"order, item left out", true, tlComenzi, false, u"", false, false, false, false, false, true, true},
        {"order, left out but documents written", true, tlComenzi, false, u"", false, false, true, false,
         false, false, true},
        {"extended order, item left out", true, tlComenziEx, false, u"", false, false, false, false, false,
         true, true},
        {"accessory documents", true, tlComenziEx, true, u"", false, false, false, true, true, false, true},
        {"offer with one accessory group", true, tlOferte, false, u"G1", false, false, false, false, true,
         true, false},
        {"order hiding its windows", true, tlComenzi, false, u"", true, true, false, false, true, true, true},
        {"all accessories excluded", true, tlComenzi, false, u"---", false, true, false, false, true, false,
         false},
    };
    for (const auto& c : cazuri) {
        TCustomComandaCFU comanda;
        comanda.SetTipListaLaDeschidere(c.lista);
        comanda.SetSeGenereazaDocumenteAccesoriu(c.docAcc);
        comanda.SetGrupaAccInclusa(QString::fromUtf16(c.grupaAcc));
        comanda.SetAscundeFerUsi(c.ascunde);
        TObjComanda o;
        // Without an order the getters have nothing to combine and return the stored values, which
        // the first two rows check.
        if (c.cuComanda)
            o.SetParinteCustomComanda(&comanda);
        o.SetInclusInComanda(c.inclusStocat);
        o.SetswSeScriuDocumenteZROrvell(c.scriuDoc);
        // Stores the exclusion without the forcing that SetExclusLaListare applies, so each row
        // starts from exactly the stored value it names.
        o.SeteazaFortat_ExclusLaListare(c.exclusStocat);
        EXPECT_EQ(o.InclusInComanda(), c.inclus) << c.caz;
        EXPECT_EQ(o.ExclusLaListare(), c.exclus) << c.caz;
        EXPECT_EQ(o.DesenareTransparenta(), c.transparent) << c.caz;
    }
}

TEST(TObjComanda, ExclusionIsForcedForItemsLeftOutOfAnOrder) {
    // Here the rule acts on writing: for an item left out of an order or extended order, a written
    // false is stored as true. The rule can only add an exclusion, so a written true is kept in an
    // offer as well.
    const struct {
        const char* caz;
        bool cuComanda;
        TTipListaComanda lista;
        bool inclus;
        bool scris;
        bool stocat;
    } cazuri[] = {
        {"no order", false, tlComenzi, false, false, false},
        {"offer", true, tlOferte, false, false, false},
        {"order, item included", true, tlComenzi, true, false, false},
        {"order, item left out", true, tlComenzi, false, false, true},
        {"extended order, item left out", true, tlComenziEx, false, false, true},
        {"written true stays true", true, tlOferte, false, true, true},
    };
    for (const auto& c : cazuri) {
        TCustomComandaCFU comanda;
        comanda.SetTipListaLaDeschidere(c.lista);
        TObjComanda o;
        if (c.cuComanda)
            o.SetParinteCustomComanda(&comanda);
        // Has to come before the exclusion is written, since that writer looks at the inclusion.
        // In the reverse order, the included item would still count as left out and would be
        // stored as excluded.
        o.SetInclusInComanda(c.inclus);
        o.SetExclusLaListare(c.scris);
        o.SetParinteCustomComanda(nullptr); // read back the stored value
        EXPECT_EQ(o.ExclusLaListare(), c.stocat) << c.caz;
    }
}

TEST(TObjComanda, DefaultsOfTheOverridableOperations) {
    TObjComanda o;
    o.SetNrBucati(3);
    EXPECT_EQ(o.NrBucatiTotal(), 3);
    EXPECT_TRUE(o.DesenVedereInterior(wsFromOutside));
    EXPECT_FALSE(o.DesenVedereExterior(wsFromInside));
    EXPECT_TRUE(o.TipFereastra().isEmpty());
    // The base class accepts the value and discards it, so the type is still empty afterwards. A
    // derived class that wants to keep it must override both the reader and the writer.
    o.SetTipFereastra(QStringLiteral("F1"));
    EXPECT_TRUE(o.TipFereastra().isEmpty());
    EXPECT_EQ(o.FN(), nullptr);
    EXPECT_EQ(o.GetTotalWidth() + o.GetTotalHeight() + o.DxfWidth() + o.DxfHeight(), 0);
    EXPECT_EQ(o.SuprafataTamplarieMP() + o.SuprafataGeamVizibilMP() + o.PerimetruGeamVizibilML(), 0);
    EXPECT_EQ(o.ValVariabilaAdausuri(QStringLiteral("L")), 0);
    EXPECT_FALSE(o.AreFormeNereg() || o.AreSprosuri() || o.AreSprosuriTip(tsAPLICAT) ||
                 o.AreFeronerieDeUsa() || o.AreIntradevarFormeNereg(mnfuToate));
    EXPECT_TRUE(o.CodToc().isEmpty() && o.DenumireManer().isEmpty() && o.TipEN().isEmpty());

    // Both strings start filled to show that the call clears its output arguments; a caller never
    // sees leftovers from an earlier item.
    QString cod = QStringLiteral("x");
    QString den = QStringLiteral("y");
    o.CodDenOtelToc(cod, den);
    EXPECT_TRUE(cod.isEmpty() && den.isEmpty());

    TDetaliiCremon d;
    // On a negative answer the code is emptied but the point is left as it was, so callers must
    // rely on the return value or the code and not on the point.
    d.Cod = QStringLiteral("CR");
    d.Punct = TQKPointD::Create(1, 2);
    EXPECT_FALSE(o.AreFeronerieCuBroasca(d));
    EXPECT_TRUE(d.Cod.isEmpty());
    EXPECT_EQ(d.Punct, TQKPointD::Create(1, 2));
    EXPECT_FALSE(o.AreFeronerieCuBroasca());

    TListaSuprafeteTermopan lista;
    // The base class has no panes to add, so the list stays empty even for a quantity of 2.
    o.CompleteazaSuprafataSiPerimetruGeam(lista, 2);
    EXPECT_TRUE(lista.isEmpty());
}

TEST(TObjComanda, OutsideViewFollowsAnOverriddenInsideView) {
    FereastraTest f;
    // The outside view is derived as the opposite of the inside view for the same viewer. With the
    // switch false, wsFromInside gives inside false and outside true; wsFromOutside gives inside
    // true and outside false. Overriding the inside view is therefore enough.
    f.vedereInterior = false;
    EXPECT_FALSE(f.DesenVedereInterior(wsFromInside));
    EXPECT_TRUE(f.DesenVedereExterior(wsFromInside));
    EXPECT_FALSE(f.DesenVedereExterior(wsFromOutside));
}

TEST(TObjComanda, AbstractOperationsRaise) {
    // These classes can be created directly because their unimplemented operations raise
    // EAbstractError at run time and are not pure virtual. A derived class that forgets one
    // compiles and fails only when it is called.
    TCustomFereastraUsa f;
    TCustomPanou p;
    TCustomComandaCFU c;
    TCustomLatura l;
    TCustomOchi ochi;
    TCustomRama rama;
    int termen = 0;
    // Each call is wrapped in a function so that it runs inside the expectation and not while the
    // table is built. The wrappers capture the objects above by reference, so those must outlive
    // the table. The last row shows that reading by published name reaches the same raising
    // operation.
    const struct {
        const char* op;
        std::function<void()> apel;
    } cazuri[] = {
        {"Width", [&] { (void)f.Width(); }},
        {"SetHeight", [&] { f.SetHeight(1); }},
        {"TipMontaj", [&] { (void)f.TipMontaj(); }},
        {"PretCuTVA", [&] { (void)f.PretCuTVA(); }},
        {"GreutateInKgDinConsum", [&] { (void)f.GreutateInKgDinConsum(true, termen); }},
        {"MsgErrAdd", [&] { f.MsgErrAdd(QStringLiteral("m")); }},
        {"ListaOchiuri", [&] { (void)f.ListaOchiuri(); }},
        {"FrameCodeList", [&] { (void)f.FrameCodeList(); }},
        {"SquaresCount", [&] { (void)f.SquaresCount(); }},
        {"SquaresWithGlass", [&] { (void)f.SquaresWithGlass(0); }},
        {"HasOption", [&] { (void)f.HasOption(QStringLiteral("O")); }},
        {"Panel.WindowsCount", [&] { (void)p.WindowsCount(); }},
        {"Panel.HasAdditionalProfiles", [&] { (void)p.HasAdditionalProfilesWithWeldingOnFrame(); }},
        {"Order.InternalCode", [&] { (void)c.InternalCode(); }},
        {"Order.SetDateClient", [&] { c.SetDateClient(TDateClient{}); }},
        {"Order.SetTipMontaj", [&] { c.SetTipMontaj(QStringLiteral("M")); }},
        {"Side.AreBolta", [&] { (void)l.AreBolta(); }},
        {"Side.RazaCerc", [&] { (void)l.RazaCerc(); }},
        {"Side.Angle", [&] { (void)l.Angle(); }},
        {"Square.OpeningType", [&] { (void)ochi.OpeningType(); }},
        {"Square.Side", [&] { (void)ochi.Side(ppSus); }},
        {"Frame.HasArch", [&] { (void)rama.HasArch(); }},
        {"published GlassThickness", [&] { (void)ochi.PublishedProperty(QStringLiteral("GlassThickness")); }},
    };
    for (const auto& c2 : cazuri)
        EXPECT_THROW(c2.apel(), EAbstractError) << c2.op;
}

TEST(TZRWindowDoor, DefaultsAndPublishedProperties) {
    FereastraTest f;
    // A window without frames answers its lookups with null rather than raising, so callers can
    // probe for an opening but must check the pointer.
    EXPECT_EQ(f.FramesCount(), 0);
    EXPECT_EQ(f.Frames(0), nullptr);
    EXPECT_EQ(f.OchiCustomDupaNrOchi(1), nullptr);
    EXPECT_EQ(f.OchiCustomDupaNrUmplutura(1), nullptr);
    EXPECT_EQ(f.ParinteCustomPanou(), nullptr);
    EXPECT_EQ(f.GrosimeMaxTermopanPeProfil(7), 0);

    f.SetPozitie(4);
    f.SetTipMontaj_Dibluri(QStringLiteral("Dibluri 8"));
    // Published names are separate from the method names: Number reads the position and
    // DowelInstallationType the dowel type. Lookup ignores case, as the all-capitals and
    // lower-case names show.
    EXPECT_EQ(f.PublishedProperty(QStringLiteral("Number")).toInt(), 4);
    EXPECT_EQ(f.PublishedProperty(QStringLiteral("DOWELINSTALLATIONTYPE")).toString(),
              QStringLiteral("Dibluri 8"));
    EXPECT_EQ(f.PublishedProperty(QStringLiteral("width")).toDouble(), 1200);
    EXPECT_EQ(f.PublishedProperty(QStringLiteral("TotalWidth")).toDouble(), 1300);
    EXPECT_EQ(f.PublishedProperty(QStringLiteral("TotalHeight")).toDouble(), 0);
    // An unknown name gives an invalid value, while a known name whose operation is not
    // implemented raises. Callers can thus tell a wrong name from an incomplete class.
    EXPECT_FALSE(f.PublishedProperty(QStringLiteral("Pozitie")).isValid());
    EXPECT_THROW((void)f.PublishedProperty(QStringLiteral("FrameCodeList")), EAbstractError);
    // The list names what can be asked for, not what will succeed: FrameCodeList is in it although
    // reading it on this window raises.
    const QStringList nume = f.PublishedPropertyNames();
    for (const char16_t* n : {u"Width", u"Height", u"TotalWidth", u"TotalHeight", u"FrameCodeList",
                              u"DowelInstallationType", u"Number"})
        EXPECT_TRUE(nume.contains(QString::fromUtf16(n))) << QString::fromUtf16(n).toStdString();
}

// ---- Openings

TEST(TZRSquare, Defaults) {
    TCustomOchi o;
    // Only the inward direction is written; the outward one is its opposite, so the two can never
    // both be true. A new opening counts as opening outwards.
    EXPECT_FALSE(o.DeschidereInterior());
    EXPECT_TRUE(o.DeschidereExterior());
    o.SetDeschidereInterior(true);
    EXPECT_FALSE(o.DeschidereExterior());
    o.SetObsOchi(QStringLiteral("obs"));
    EXPECT_EQ(o.ObsOchi(), QStringLiteral("obs"));
    // Missing profiles come back as an empty value with colour 0, whereas the pointer form below
    // gives null. Code that switches from one form to the other needs a different check.
    const TProfil p = o.ProfilSt();
    EXPECT_TRUE(p.IsEmpty());
    EXPECT_EQ(p.CulBaza.RGBInt, 0);
    EXPECT_TRUE(o.ProfilPrag().IsEmpty());
    EXPECT_EQ(o.PProfilJos(), nullptr);
    EXPECT_EQ(o.Frame(), nullptr);
    EXPECT_EQ(o.ParentWindow(), nullptr);
    EXPECT_EQ(o.GlassWidthCote() + o.Lumina_Height(), 0);
    EXPECT_FALSE(o.FormaEsteDreptunghi() || o.AreSprosuri() || o.EOchiInToc());
    EXPECT_TRUE(o.DenTermopan().isEmpty());
}

// ---- Sides

TEST(TZRSide, AnglesToOneDecimal) {
    const struct {
        double unghi;
        double rotunjit;
    } cazuri[] = {{90, 90}, {12.34, 12.3}, {12.36, 12.4}, {-30.26, -30.3}, {135.049, 135.1}};
    for (const auto& c : cazuri) {
        // The left side keeps angle 0, which no row expects, so a correct Angle2() can only have
        // come from the right neighbour. Angle() reads the side's own value; 12.36, for instance,
        // is reported as 12.4.
        LaturaTest st;
        LaturaTest dr;
        st.unghi = 0;
        dr.unghi = c.unghi;
        st.dreapta = &dr;
        dr.unghi = c.unghi;
        EXPECT_DOUBLE_EQ(dr.Angle(), c.rotunjit) << c.unghi;
        EXPECT_DOUBLE_EQ(st.Angle2(), c.rotunjit) << c.unghi;
    }
}

TEST(TZRSide, PublishedPropertiesAndMissingNeighbour) {
    LaturaTest a;
    LaturaTest b;
    a.unghi = 45.04;
    a.stanga = &b;
    EXPECT_EQ(a.Angle2(), 0.0); // no right neighbour
    EXPECT_DOUBLE_EQ(a.PublishedProperty(QStringLiteral("angle")).toDouble(), 45.0);
    // Neighbours travel through the variant as TZRSide pointers and must be taken out as exactly
    // that type. A missing right neighbour arrives as null, while the unknown name below gives an
    // invalid variant.
    EXPECT_EQ(a.PublishedProperty(QStringLiteral("LeftSide")).value<TZRSide*>(), &b);
    EXPECT_EQ(a.PublishedProperty(QStringLiteral("RightSide")).value<TZRSide*>(), nullptr);
    EXPECT_FALSE(a.PublishedProperty(QStringLiteral("Bottom")).isValid());
}

// ---- The order

TEST(TZROrder, NewOrderDefaults) {
    TCustomComandaCFU c;
    EXPECT_FALSE(c.SeInchide() || c.IsReadOnly() || c.BlocareCalculareConsum() ||
                 c.SeGenereazaDocumenteAccesoriu() || c.EsteInSalvare());
    EXPECT_EQ(c.VerFisierCFU(), TQKVersion{});
    EXPECT_FALSE(c.TermopanPtListareDoc().Enabled());
    // The order fills its creation user and key number with "0", unlike an item, whose creation
    // user starts empty. Code that looks for missing creation data must treat the two differently.
    EXPECT_EQ(c.DateCreare().NumeUtilizator, QStringLiteral("0"));
    EXPECT_EQ(c.DateCreare().NrCheie, QStringLiteral("0"));
    EXPECT_TRUE(c.DateCalcConsum().NumeUtilizator.isEmpty());
    EXPECT_EQ(c.TipListaLaDeschidere(), tlNu);
    EXPECT_EQ(c.Consum(), nullptr);
    // The second argument of the lookup is the fallback. The key is found although its case
    // differs from the one it was added with.
    c.DateTabelSursa().AddValueCaseIns(QStringLiteral("Tabel"), QStringLiteral("Oferte"));
    EXPECT_EQ(c.DateTabelSursa().GetValueCaseIns(QStringLiteral("TABEL"), QString()),
              QStringLiteral("Oferte"));
}

TEST(TZROrder, FilesOfANewerProgramAreReadOnly) {
    // The rows below are chosen around this program version, so the test stops here if the version
    // differs; otherwise 17.1.61 would no longer be the boundary.
    ASSERT_EQ(VersiuneProgram(), TQKVersion::FromString(QStringLiteral("17.1.61.0")));
    // A file newer than the program is read-only whatever the flag says: 17.1.62 is locked,
    // 17.1.61 is not. For an equal version the stored flag decides, and a file without a version
    // is not treated as newer.
    const struct {
        const char16_t* versiuneFisier;
        bool setat;
        bool asteptat;
    } cazuri[] = {
        {u"17.2", false, true},     {u"17.2", true, true},      {u"18.0.0", false, true},
        {u"17.1.62", false, true},  {u"17.1.61", false, false}, {u"17.1.61", true, true},
        {u"17.0.90", false, false}, {u"", false, false},
    };
    for (const auto& c : cazuri) {
        TCustomComandaCFU comanda;
        comanda.SetVerFisierCFU(TQKVersion::FromString(QString::fromUtf16(c.versiuneFisier)));
        comanda.SetIsReadOnly(c.setat);
        EXPECT_EQ(comanda.IsReadOnly(), c.asteptat) << QString::fromUtf16(c.versiuneFisier).toStdString();
    }
}

TEST(TZROrder, ListItWasOpenedFrom) {
    // An extended order counts as an order in the combined question but not in the plain one, and
    // it is read-only although no flag was set. An offer answers both offer questions alike.
    const struct {
        TTipListaComanda lista;
        bool oferta, comenzi, comenziEx, oricareComanda, readOnly;
    } cazuri[] = {
        {tlNu, false, false, false, false, false},
        {tlOferte, true, false, false, false, false},
        {tlComenzi, false, true, false, true, false},
        {tlComenziEx, false, false, true, true, true},
    };
    for (const auto& c : cazuri) {
        TCustomComandaCFU comanda;
        comanda.SetTipListaLaDeschidere(c.lista);
        EXPECT_EQ(comanda.EsteOferta(), c.oferta) << c.lista;
        EXPECT_EQ(comanda.DeschisDinListaDeOferte(), c.oferta) << c.lista;
        EXPECT_EQ(comanda.DeschisDinListaDeComenzi(), c.comenzi) << c.lista;
        EXPECT_EQ(comanda.DeschisDinListaDeComenziEx(), c.comenziEx) << c.lista;
        EXPECT_EQ(comanda.EsteComandaSauComandaEx(), c.oricareComanda) << c.lista;
        EXPECT_EQ(comanda.IsReadOnly(), c.readOnly) << c.lista;
    }
}

TEST(TZROrder, HiddenWindowsStayHidden) {
    // The group "---" is a marker that excludes all accessories and does not count as a group, so
    // the windows stay visible. A real group or accessory documents hide them.
    const struct {
        const char16_t* grupa;
        bool docAcc;
        bool doarGrupa;
        bool faraAcc;
        bool ascunde;
    } cazuri[] = {
        {u"", false, false, false, false},
        {u"---", false, false, true, false},
        {u"G1", false, true, false, true},
        {u"", true, false, false, true},
    };
    for (const auto& c : cazuri) {
        TCustomComandaCFU comanda;
        comanda.SetGrupaAccInclusa(QString::fromUtf16(c.grupa));
        comanda.SetSeGenereazaDocumenteAccesoriu(c.docAcc);
        EXPECT_EQ(comanda.EsteInclusDoarOGrupaDeAcc(), c.doarGrupa);
        EXPECT_EQ(comanda.SuntExcluseToateAccesoriile(), c.faraAcc);
        EXPECT_EQ(comanda.AscundeFerUsi(), c.ascunde);
        // Once hidden, clearing the reason does not show them again.
        comanda.SetGrupaAccInclusa(QString());
        // Both reasons are taken away here, so the final check can only pass through the
        // remembered state and not through a reason that is still present.
        comanda.SetSeGenereazaDocumenteAccesoriu(false);
        EXPECT_EQ(comanda.AscundeFerUsi(), c.ascunde);
    }
}

TEST(TZROrder, CustomersOfferAndDocumentGlazing) {
    TCustomComandaCFU comanda;
    // The returned reference writes straight into the order. Number 2 selects the second customer;
    // 1 and also 7 reach the first, so an unknown number changes the main customer instead of
    // failing.
    comanda.PDateClientNr(2).Nume1 = QStringLiteral("Doi");
    comanda.PDateClientNr(1).Nume1 = QStringLiteral("Unu");
    comanda.PDateClientNr(7).Oras = QStringLiteral("Cluj");
    EXPECT_EQ(comanda.DateClient2().Nume1, QStringLiteral("Doi"));
    EXPECT_EQ(comanda.DateClient().Nume1, QStringLiteral("Unu"));
    EXPECT_EQ(comanda.DateClient().Oras, QStringLiteral("Cluj"));
    // Taken by value, so the later change of name stays in the copy. To edit the order, use the
    // reference form above.
    TDateClient copie = comanda.DateClientNr(2);
    copie.Nume1 = QStringLiteral("Altul");
    EXPECT_EQ(comanda.DateClient2().Nume1, QStringLiteral("Doi"));

    // Extra fields of the offer are name and value pairs, and the lookup by name ignores case:
    // "Etaj" is found as "etaj".
    comanda.PDateOferta().CampSup.append(
        TZRNameValuePairStr::Create(QStringLiteral("Etaj"), QStringLiteral("3")));
    EXPECT_EQ(comanda.DateOferta().ValoareCampSup(QStringLiteral("etaj")), QStringLiteral("3"));

    // Writes this one field and leaves the rest of the creation data alone, which the untouched
    // key number confirms.
    comanda.SetDateCreare_ZoneOf(QStringLiteral("Z1"));
    EXPECT_EQ(comanda.DateCreare().ZoneOf, QStringLiteral("Z1"));
    EXPECT_EQ(comanda.DateCreare().NrCheie, QStringLiteral("0"));

    // Choosing a pane enables printing for it alone; the third argument is the piece number.
    comanda.SetTermopanPtListareDoc(2, 1, 3);
    EXPECT_TRUE(comanda.TermopanPtListareDoc().Enabled());
    EXPECT_EQ(comanda.TermopanPtListareDoc().NrBucata, 3);
    // Clearing is done on a copy, so the order keeps its choice. An emptied choice has its numbers
    // at 0 and no longer counts as enabled.
    TZROrder::TTermopanPtListareDoc t = comanda.TermopanPtListareDoc();
    t.Clear();
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.NrUmplutura, 0);
}

} // namespace
} // namespace zr
