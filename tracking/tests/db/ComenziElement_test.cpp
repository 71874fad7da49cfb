// The commands that act on the found element, against live servers (PostgreSQL and MariaDB):
// cancel and defects with their rights, locations with their histories, window codes and
// Text20, and the element's documents, texts and tables. Every write is checked to be whole:
// a failing statement leaves neither rows nor log rows behind.
#include "foundation/QKDefs.h"
#include "platform/Exceptions.h"
#include "platform/Zip.h"
#include "tracking/TabeleAfisate.h"
#include "tracking/tests/db/LiveCore.h"

#include <QFile>
#include <gtest/gtest.h>

namespace zr {
namespace {

// Each test seeds rows through the helpers below, starts the core with porneste, finds a code with
// cauta, runs commands on that hit and reads the tables back with val. The hit lives in the core
// between calls, so a command acts on whatever was found last.
class ComenziElementLive : public test::CoreSchemaLive {
protected:
    // Builds the tables for the order years 2026 and 2025. The helpers write to 2026 unless a test
    // passes another year.
    void SetUp() override {
        LiveDbTest::SetUp();
        // A skip or a fatal failure inside a called function ends that function only. Without
        // these two checks the set-up would go on against a server that is not there or with half
        // of its tables.
        if (IsSkipped())
            return;
        creeazaBazele(QStringLiteral("zr_cmd"), QList<int>{2026, 2025});
        if (HasFatalFailure())
            return;
        // The window documents of 2025 need a table of their own, because fereastra writes a
        // document row for the year it is given and the Text20 test reads one back from 2025.
        schema::CreateReport r;
        creator->ensureTable(*schema::findTable(QStringLiteral("ferestre2"), 5), 2025, 50, r);
    }

    // Starts the core and logs the operator in. The default badge OP1111 belongs to the user
    // stored as "ion" in the columns checked below.
    void porneste(const char* ecuson = "OP1111") {
        pornesteCore(QLatin1String(ecuson));
        if (HasFatalFailure())
            return;
        // These settings are made after the start, so they override whatever the start put into
        // Post. A test that needs another reading kind sets it after this call.
        core->Post.TipCitiri = TTipCitiri::Ferestre;
        core->Post.SListNrIntreb.clear();
    }

    // Changes the operator within one test. The trailing underscore is needed because "operator"
    // is a C++ keyword.
    void operator_(const char* ecuson) {
        core->LogOffZROrvell();
        // The operators' rows are read again: a test changes their rights between logins.
        ASSERT_TRUE(core->LoginZROrvell(QLatin1String(ecuson), true));
    }

    // Looks the code up as the scan road does, without recording a reading.
    bool cauta(const QString& cod) {
        // The order matters: the first call finds the code's row, the second loads the element
        // that row points to. The && skips the second when the code is unknown, so no element is
        // looked up for a failed search.
        return core->CautaCodBare(cod) && core->CautaFerestreAccesoriiSauTermopane();
    }

    // Adds the barcode row that cauta finds and ties it to an element. An empty rama or profil is
    // stored as NULL, meaning that the code names no frame or no unique profile. The fixed numbers
    // 40 and 3 are the cutting file and optimisation by which the last test finds its report.
    void cod(const QString& codBare, const QString& id, int element, const QVariant& rama = {},
             const QVariant& profil = {}, int an = 2026) {
        // The name of the document table is filled in for 2026 only; a code of another year gets
        // an empty name.
        db().exec(QStringLiteral("INSERT INTO ") + T("profile", an) +
                      QStringLiteral(
                          " (IDUnicOferta, CodUnicElement, NrRama, NrFisierCNC, NrOpti, NrUnicProfil, "
                          "IDUnicProfil, CodBare, NumeFisProfile2) VALUES (:id, :el, :rama, 40, 3, 9000, "
                          ":profil, :cod, :doc)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("el"), element},
                   {QStringLiteral("rama"), rama},
                   {QStringLiteral("profil"), profil},
                   {QStringLiteral("cod"), codBare},
                   {QStringLiteral("doc"), an == 2026 ? docs("profile2") : QString()}});
    }

    // Adds a window as two rows: the window itself and its row in the document table named in
    // NumeFisFerestre2. The place always dates from 2026-03-01 08:00 and belongs to "vasile",
    // which is what the history checks expect to find. A ciclu of 0 stands for a window without a
    // production cycle.
    void fereastra(const QString& id, int element, int ciclu, const QString& post3 = QStringLiteral("NO"),
                   const QString& loc = QString(), const QString& istoric = QString(), int an = 2026) {
        // Element 1 alone gets the window code W-OLD; the others get an empty one.
        db().exec(
            QStringLiteral("INSERT INTO ") + T("ferestre", an) +
                QStringLiteral(" (IDUnicOferta, CodUnicOferta, CodUnicElement, Denumire, NrBucataFereastra, "
                               "CodCicluProd, NumeFisFerestre2, Locatie, DataLocatie, Locatie_user, "
                               "LocatiiTrecute, Post3, WndCode) VALUES (:id, 77, :el, :den, 1, :ciclu, :doc, "
                               ":loc, :dl, 'vasile', :ist, :p3, :wc)"),
            {{QStringLiteral("id"), id},
             {QStringLiteral("el"), element},
             {QStringLiteral("den"), QStringLiteral("Fer %1").arg(element)},
             {QStringLiteral("ciclu"), ciclu},
             {QStringLiteral("doc"), docs("ferestre2", an)},
             {QStringLiteral("loc"), loc},
             {QStringLiteral("dl"), QDateTime(QDate(2026, 3, 1), QTime(8, 0))},
             {QStringLiteral("ist"), istoric},
             {QStringLiteral("p3"), post3},
             {QStringLiteral("wc"), element == 1 ? QStringLiteral("W-OLD") : QString()}});
        // The texts, pictures and documents of a window are columns of this second row. Tests fill
        // them with UPDATE, which would change nothing if the row were missing.
        db().exec(QStringLiteral("INSERT INTO ") + P() + docs("ferestre2", an) +
                      QStringLiteral(" (IDUnicOferta, CodUnicElement) VALUES (:id, :el)"),
                  {{QStringLiteral("id"), id}, {QStringLiteral("el"), element}});
    }

    // Adds a frame, in 2026 only. The date and user of its place are left out, so a history line
    // made from this row has empty brackets, as in "Rastel 2 ()".
    void rama(const QString& id, int element, int nr, const QString& post3, const QString& loc = QString()) {
        db().exec(QStringLiteral("INSERT INTO ") + T("rame") +
                      QStringLiteral(
                          " (IDUnicOferta, CodUnicElement, NrRama, Post3, Locatie) VALUES (:id, :el, :nr, "
                          ":p3, :loc)"),
                  {{QStringLiteral("id"), id},
                   {QStringLiteral("el"), element},
                   {QStringLiteral("nr"), nr},
                   {QStringLiteral("p3"), post3},
                   {QStringLiteral("loc"), loc}});
    }

    // Reads one value as text and turns NULL into "<null>", so that a column never written can be
    // told from one holding an empty string. The condition goes into the SQL as it stands and
    // should meet a single row.
    QString val(const char* tabel, const QString& coloana, const QString& where, int an = 2026) {
        const QVariant v = db().scalar(QStringLiteral("SELECT ") + coloana + QStringLiteral(" FROM ") +
                                       T(tabel, an) + QStringLiteral(" WHERE ") + where);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }

    // Returns the log in the order of writing, as "Actiune" or "Actiune|Msg", for example "CANCEL"
    // or "DEFECT|zgariat". Login and logout rows are left out because operator_ changes the
    // operator between steps.
    QStringList actiuniLog() {
        QStringList l;
        for (const auto& r :
             db().query(QStringLiteral("SELECT Actiune, Msg FROM ") + T("log") +
                        QStringLiteral(" WHERE Actiune NOT IN ('Login', 'Logout') ORDER BY ID"))
                 .rows)
            l.append(r[0].toString() + (r[1].toString().isEmpty() ? QString() : u'|' + r[1].toString()));
        // An empty list means that no command was logged, which is how refused and failed commands
        // are recognised.
        return l;
    }
};

// Windows 1 and 2 share order OF-1 and cycle 7, while window 3 is in OF-2 with cycle 8 and must
// keep its reading in each case. Without grouping the cancel reaches window 1 and its frame; with
// grouping it reaches windows 1 and 2 and leaves the frame. The two groupings change the same rows
// here, so the log text is what tells them apart.
TEST_P(ComenziElementLive, CancelTakesBackTheStationsReadingByRightsAndGrouping) {
    // One row per case. The expected values describe the state after a single cancel, since the
    // loop puts everything back before each case.
    struct Caz {
        const char* nume;
        const char* ecuson;
        const char* posturiSet; // the station's grouping switches
        // The expected answer of AnuleazaCitirea; a missing right gives false, not an exception.
        bool rezultat;
        const char* post3; // Post3 of elements 1, 2 (same order and cycle) and 3 (other order)
        const char* rama;  // Post3 of element 1's frame 1
        // The expected log, empty when the cancel is refused.
        const char* log;
    } cazuri[] = {
        {"element", "OP1111", "", true, "NO,ion,ion", "NO", "CANCEL"},
        {"no right", "OP2222", "", false, "ion,ion,ion", "ion", ""},
        {"admin in lower case", "OP0000", "", true, "NO,ion,ion", "NO", "CANCEL"},
        {"order", "OP1111", "BifeazaFerSauAccPerComanda='1'", true, "NO,NO,ion", "ion", "CANCEL offer"},
        {"cycle", "OP1111", "BifeazaCicluProd='1'", true, "NO,NO,ion", "ion",
         "CANCEL prod.cicle|CodCicluProd=7"},
    };
    fereastra(QStringLiteral("OF-1"), 1, 7, QStringLiteral("ion"));
    fereastra(QStringLiteral("OF-1"), 2, 7, QStringLiteral("ion"));
    fereastra(QStringLiteral("OF-2"), 3, 8, QStringLiteral("ion"));
    rama(QStringLiteral("OF-1"), 1, 1, QStringLiteral("ion"));
    // The last argument is the frame number. It is what lets a cancel without grouping reach frame
    // 1 as well as the window.
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1, 1);
    // The administrator's name in lower case, without the cancel right.
    db().exec(QStringLiteral("UPDATE ") + P() +
              QStringLiteral("Utilizatori SET UserName='admin', AnulareCitireProprie=NULL WHERE ID=1"));
    porneste();
    for (const Caz& c : cazuri) {
        SCOPED_TRACE(c.nume);
        // Every window and frame is set back to "ion", so a "NO" found later can come only from
        // this case's cancel.
        db().exec(QStringLiteral("UPDATE ") + T("ferestre") + QStringLiteral(" SET Post3='ion'"));
        db().exec(QStringLiteral("UPDATE ") + T("rame") + QStringLiteral(" SET Post3='ion'"));
        db().exec(QStringLiteral("DELETE FROM ") + T("log"));
        // Both switches are cleared first, otherwise the order grouping of one case would still be
        // on in the next.
        db().exec(
            QStringLiteral("UPDATE ") + P() +
            QStringLiteral("Posturi SET BifeazaFerSauAccPerComanda=NULL, BifeazaCicluProd=NULL WHERE Cod=3"));
        // An empty text means no grouping. It has to be skipped, because it would leave an UPDATE
        // with nothing to set.
        if (*c.posturiSet)
            db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Posturi SET ") +
                      QLatin1String(c.posturiSet) + QStringLiteral(" WHERE Cod=3"));
        // The switches were changed in the database behind the core's back, so the station's
        // settings must be read again before they count.
        core->CitesteSetariPost();
        // Set again after the reread, so that the case does not depend on the reading kind held in
        // the station's row.
        core->Post.TipCitiri = TTipCitiri::Ferestre;
        operator_(c.ecuson);
        // The code is looked up anew for each operator and setting, so the cancel never works on a
        // hit left over from the previous case.
        ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));
        EXPECT_EQ(core->AnuleazaCitirea(), c.rezultat);
        QStringList p3;
        // The three windows are joined in element order: "NO,ion,ion" means that window 1 alone
        // lost its reading.
        for (int el = 1; el <= 3; ++el)
            p3.append(val("ferestre", QStringLiteral("Post3"), QStringLiteral("CodUnicElement=%1").arg(el)));
        EXPECT_EQ(p3.join(u','), QLatin1String(c.post3));
        EXPECT_EQ(val("rame", QStringLiteral("Post3"), QStringLiteral("NrRama=1")), QLatin1String(c.rama));
        EXPECT_EQ(actiuniLog().join(u';'), QLatin1String(c.log));
        // The cancel leaves the reading's date, workplace and the element's place alone.
        EXPECT_EQ(val("ferestre", QStringLiteral("Locatie_user"), QStringLiteral("CodUnicElement=1")),
                  QStringLiteral("vasile"));
    }
}

// Units 1 and 2 belong to the same element, so a command that picked its rows by order and element
// alone would hit both. Unit 3 has a code that the lookup accepts and the commands refuse.
TEST_P(ComenziElementLive, CommandsRefuseCodesOutsideTwelveToFourteenAndActOnOneGlazingUnit) {
    fereastra(QStringLiteral("OF-1"), 1, 0);
    // The number is padded to two digits, which gives T000000001001 and T000000001002, each 13
    // characters long. Only the second gets a barcode row below; the first is there as the
    // sibling.
    for (int u = 1; u <= 2; ++u)
        db().exec(QStringLiteral("INSERT INTO ") + T("termopane") +
                      QStringLiteral(" (IDUnicOferta, CodUnicElement, CodBare, NrTermopan, Post3) VALUES "
                                     "('OF-1', 1, :cod, :nr, 'ion')"),
                  {{QStringLiteral("cod"), QStringLiteral("T0000000010%1").arg(u, 2, 10, QLatin1Char('0'))},
                   {QStringLiteral("nr"), u}});
    // G and 14 digits make 15 characters, one more than the commands accept.
    db().exec(QStringLiteral("INSERT INTO ") + T("termopane") +
              QStringLiteral(" (IDUnicOferta, CodUnicElement, CodBare, NrTermopan, Post3) VALUES "
                             "('OF-1', 2, 'G00000000100003', 3, 'ion')"));
    cod(QStringLiteral("T000000001002"), QStringLiteral("OF-1"), 1);
    cod(QStringLiteral("G00000000100003"), QStringLiteral("OF-1"), 2);
    porneste();

    // A 15-character glazing code can be neither cancelled nor marked defective.
    ASSERT_TRUE(cauta(QStringLiteral("G00000000100003")));
    // The lookup just succeeded, so these refusals come from the commands and not from a missing
    // hit.
    EXPECT_FALSE(core->AnuleazaCitirea());
    EXPECT_FALSE(core->InregistreazaDefect(0, TTipDefect::FerAccTerm, QStringLiteral("spart")));
    EXPECT_EQ(val("termopane", QStringLiteral("Post3"), QStringLiteral("NrTermopan=3")),
              QStringLiteral("ion"));

    // A 13-character one acts on its own unit only; the sibling unit keeps its reading.
    ASSERT_TRUE(cauta(QStringLiteral("T000000001002")));
    // Both commands run on the same hit: marking the defect does not use it up, and the unit can
    // still be cancelled afterwards.
    EXPECT_TRUE(core->InregistreazaDefect(0, TTipDefect::FerAccTerm, QStringLiteral("spart")));
    EXPECT_TRUE(core->AnuleazaCitirea());
    EXPECT_EQ(val("termopane", QStringLiteral("Post3"), QStringLiteral("NrTermopan=2")),
              QStringLiteral("NO"));
    EXPECT_EQ(val("termopane", QStringLiteral("Post3"), QStringLiteral("NrTermopan=1")),
              QStringLiteral("ion"));
    EXPECT_EQ(val("termopane", QStringLiteral("Defect_info"), QStringLiteral("NrTermopan=2")),
              QStringLiteral("spart"));
    // The column was never written for unit 1, so NULL shows that the defect did not spill over to
    // it.
    EXPECT_EQ(val("termopane", QStringLiteral("Defect_user"), QStringLiteral("NrTermopan=1")),
              QStringLiteral("<null>"));

    // Without a hit nothing is done.
    core->uqFerAccTerm().Close();
    // Closing the dataset takes the hit away. These two commands then answer false, while
    // SetLocatieElementCitit throws EDataSetError in the same state.
    EXPECT_FALSE(core->AnuleazaCitirea());
    EXPECT_FALSE(core->InregistreazaDefect(0, TTipDefect::FerAccTerm, QString()));
}

// The steps build on one another: nothing is reset between them except maria's rights, so each
// expected state includes what earlier steps left. Moving or removing a step changes the states
// expected after it.
TEST_P(ComenziElementLive, DefectsFollowTheirOwnersAndRights) {
    fereastra(QStringLiteral("OF-1"), 1, 0);
    rama(QStringLiteral("OF-1"), 1, 1, QStringLiteral("NO"));
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1, 1);
    // Points to the same window as the first code, but a defect marked on the frame through it has
    // no frame row to go to.
    cod(QStringLiteral("F00000000009"), QStringLiteral("OF-1"), 1); // no frame number
    porneste();
    // One step: who acts, with which rights and on which code, followed by the state expected
    // afterwards.
    struct Pas {
        const char* nume;
        const char* ecuson;
        const char* cod;
        const char* drepturiMaria; // rights of maria before the step
        // 0 marks a defect, 1 removes it and 2 records it as corrected.
        int operatie;
        TTipDefect tip;
        const char* text;
        bool rezultat;
        // Correcting empties the user, keeps the text and fills the last field:
        // "<null>/nou/<null>/ion". A new mark keeps that last field: "ion/x/<null>/ion". Removing
        // empties user and text and names who removed it: "<null>/<null>/maria/ion".
        const char* stare; // Defect_user/Defect_info/Defect_user_cancel/Defect_user_ok of the window
        // Stays "ion" from the third step on, because the later corrections and removals are made
        // for the element kind and do not touch the frame.
        const char* rama;  // Defect_user of the frame
    } pasi[] = {
        {"ion marks", "OP1111", "F00000000001", "", 0, TTipDefect::FerAccTerm, "zgariat", true,
         "ion/zgariat/<null>/<null>", "<null>"},
        {"maria may not overwrite", "OP2222", "F00000000001", "", 0, TTipDefect::FerAccTerm, "alt", false,
         "ion/zgariat/<null>/<null>", "<null>"},
        {"ion again, with the frame", "OP1111", "F00000000001", "", 0, TTipDefect::Rama, "nou", true,
         "ion/nou/<null>/<null>", "ion"},
        {"maria may not correct with the own-only right", "OP2222", "F00000000001",
         "CorectareDoarDefectPropriu='1'", 2, TTipDefect::FerAccTerm, "", false, "ion/nou/<null>/<null>",
         "ion"},
        {"ion corrects", "OP1111", "F00000000001", "", 2, TTipDefect::FerAccTerm, "", true,
         "<null>/nou/<null>/ion", "ion"},
        {"ion marks without a frame number", "OP1111", "F00000000009", "", 0, TTipDefect::Rama, "x", true,
         "ion/x/<null>/ion", "ion"},
        {"maria may not remove with the own-only right", "OP2222", "F00000000001",
         "AnulareDoarDefectPropriu='1'", 1, TTipDefect::FerAccTerm, "", false, "ion/x/<null>/ion", "ion"},
        {"maria removes without it", "OP2222", "F00000000001", "", 1, TTipDefect::FerAccTerm, "", true,
         "<null>/<null>/maria/ion", "ion"},
    };
    for (const Pas& p : pasi) {
        SCOPED_TRACE(p.nume);
        // Both own-only rights are taken from maria before each step, so she holds just what the
        // step names. With them empty she may remove the defect of ion, as the last step shows.
        db().exec(
            QStringLiteral("UPDATE ") + P() +
            QStringLiteral("Utilizatori SET AnulareDoarDefectPropriu=NULL, CorectareDoarDefectPropriu=NULL "
                           "WHERE ID=3"));
        if (*p.drepturiMaria)
            db().exec(QStringLiteral("UPDATE ") + P() + QStringLiteral("Utilizatori SET ") +
                      QLatin1String(p.drepturiMaria) + QStringLiteral(" WHERE ID=3"));
        // The login comes after the change of rights, because the operator's row is read at login.
        operator_(p.ecuson);
        ASSERT_TRUE(cauta(QLatin1String(p.cod)));
        EXPECT_EQ(core->InregistreazaDefect(p.operatie, p.tip, QLatin1String(p.text)), p.rezultat);
        QStringList s;
        // The columns must stay in this order, since they are joined with "/" and compared with
        // stare as one text.
        for (const char* c : {"Defect_user", "Defect_info", "Defect_user_cancel", "Defect_user_ok"})
            s.append(val("ferestre", QLatin1String(c), QStringLiteral("CodUnicElement=1")));
        EXPECT_EQ(s.join(u'/'), QLatin1String(p.stare));
        EXPECT_EQ(val("rame", QStringLiteral("Defect_user"), QStringLiteral("NrRama=1")),
                  QLatin1String(p.rama));
    }
    // After the removal the station of the defect is NULL, but the date of the earlier correction
    // by ion stays, just as his name does.
    EXPECT_EQ(val("ferestre", QStringLiteral("Defect_statie"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("<null>"));
    EXPECT_NE(val("ferestre", QStringLiteral("Defect_data_ok"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("<null>"));
    // Five of the eight steps succeed and leave one row each; the three refused ones leave none.
    // Only marking carries a text into the log.
    EXPECT_EQ(actiuniLog().join(u';'),
              QStringLiteral("DEFECT|zgariat;DEFECT|nou;CORRECTED;DEFECT|x;NOTDEFECT"));
}

// Two profiles of one window, with a code for the first. Profile 102 shows that both commands
// choose by IDUnicProfil and not by element.
TEST_P(ComenziElementLive, ProfileKindWritesTheUniqueProfileAndCancelTakesItsReadingBack) {
    fereastra(QStringLiteral("OF-1"), 1, 0, QStringLiteral("ion"));
    for (int id : {101, 102})
        db().exec(
            QStringLiteral("INSERT INTO ") + T("profileunice") +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, IDUnicProfil, Post3) VALUES ('OF-1', 1, :id, "
                               "'ion')"),
            {{QStringLiteral("id"), id}});
    // The empty QVariant keeps the frame number NULL, so that 101 lands in the profile argument.
    cod(QStringLiteral("P00000000101"), QStringLiteral("OF-1"), 1, QVariant(), 101);
    porneste();
    ASSERT_TRUE(cauta(QStringLiteral("P00000000101")));
    EXPECT_TRUE(core->InregistreazaDefect(0, TTipDefect::Profil, QStringLiteral("taiat stramb")));
    EXPECT_TRUE(core->AnuleazaCitirea());
    const auto profil = [&](const char* coloana, int id) {
        return val("profileunice", QLatin1String(coloana), QStringLiteral("IDUnicProfil=%1").arg(id));
    };
    EXPECT_EQ(profil("Defect_info", 101), QStringLiteral("taiat stramb"));
    EXPECT_EQ(profil("Defect_user", 102), QStringLiteral("<null>"));
    EXPECT_EQ(profil("Post3", 101), QStringLiteral("NO"));
    EXPECT_EQ(profil("Post3", 102), QStringLiteral("ion"));
    // The cancel clears the window's reading together with the profile's, although the code names
    // a profile.
    EXPECT_EQ(val("ferestre", QStringLiteral("Post3"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("NO"));
    // One row per command, even though the cancel changed two tables.
    EXPECT_EQ(actiuniLog().join(u';'), QStringLiteral("DEFECT|taiat stramb;CANCEL"));
}

// Both commands are made to fail halfway, at the frame. The code carries frame number 1, so the
// cancel has to touch the frame; without that number there would be no failing statement.
TEST_P(ComenziElementLive, FailingCommandLeavesNothingBehind) {
    fereastra(QStringLiteral("OF-1"), 1, 0, QStringLiteral("ion"));
    rama(QStringLiteral("OF-1"), 1, 1, QStringLiteral("ion"));
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1, 1);
    porneste();
    ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));
    // The frame's statement fails after the element's and the log row were written.
    db().exec(QStringLiteral("ALTER TABLE ") + T("rame") + QStringLiteral(" DROP COLUMN Post3"));
    // Each dropped column breaks one command: the cancel needs Post3, the defect needs
    // Defect_info. They are dropped after the lookup, so the hit is already loaded when the
    // commands run.
    db().exec(QStringLiteral("ALTER TABLE ") + T("rame") + QStringLiteral(" DROP COLUMN Defect_info"));
    // A database error reaches the caller as an exception; false is kept for refusals.
    EXPECT_THROW(core->AnuleazaCitirea(), EDatabaseError);
    EXPECT_THROW(core->InregistreazaDefect(0, TTipDefect::Rama, QStringLiteral("x")), EDatabaseError);
    // The reading is still "ion", the defect user is still NULL and the log is empty, so the work
    // done before the failing statement was rolled back in both commands.
    EXPECT_EQ(val("ferestre", QStringLiteral("Post3"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("ion"));
    EXPECT_EQ(val("ferestre", QStringLiteral("Defect_user"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("<null>"));
    EXPECT_TRUE(actiuniLog().isEmpty()) << actiuniLog().join(u';').toStdString();
}

// A move stores the new place and user and adds the place being left, with its own date and user,
// to the end of the row's history. Windows 1 and 2 are of one order with different histories;
// window 3 is of another order and must not move.
TEST_P(ComenziElementLive, LocationsMoveEachRowWithItsOwnHistory) {
    fereastra(QStringLiteral("OF-1"), 1, 0, QStringLiteral("NO"), QStringLiteral("Raft 1"),
              QStringLiteral("h1"));
    fereastra(QStringLiteral("OF-1"), 2, 0, QStringLiteral("NO"), QStringLiteral("Raft 2"),
              QStringLiteral("h2"));
    fereastra(QStringLiteral("OF-2"), 3, 0, QStringLiteral("NO"), QStringLiteral("Raft 3"));
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    porneste();
    ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));
    const auto istoric = [&](int el) {
        return val("ferestre", QStringLiteral("LocatiiTrecute"), QStringLiteral("CodUnicElement=%1").arg(el));
    };
    const auto loc = [&](int el) {
        return val("ferestre", QStringLiteral("Locatie"), QStringLiteral("CodUnicElement=%1").arg(el));
    };

    // A station without a reading kind stores nothing.
    core->Post.TipCitiri = TTipCitiri::Fara;
    // The call returns quietly here and does not throw.
    core->SetLocatieElementCitit(QStringLiteral("Raft 9"), core->uqFerAccTerm());
    EXPECT_EQ(loc(1), QStringLiteral("Raft 1"));

    core->Post.TipCitiri = TTipCitiri::Ferestre;
    EXPECT_EQ(core->GetLocatieElementCitit(), QStringLiteral("Raft 1"));
    core->SetLocatieElementCitit(QStringLiteral("Raft 9"), core->uqFerAccTerm());
    EXPECT_EQ(loc(1), QStringLiteral("Raft 9"));
    EXPECT_EQ(loc(2), QStringLiteral("Raft 2"));
    // The new place belongs to the operator logged in, while the old user goes into the history
    // line.
    EXPECT_EQ(val("ferestre", QStringLiteral("Locatie_user"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("ion"));
    // The history grows at the end: "h1", a line break, then the old date, place and user. The new
    // place "Raft 9" gets its line only when it is left in turn.
    EXPECT_TRUE(istoric(1).startsWith(QStringLiteral("h1\r\n2026.03.01 08:00:00 Raft 1 (vasile)")))
        << istoric(1).toStdString();
    // The new place is returned without another lookup of the code.
    EXPECT_EQ(core->GetLocatieElementCitit(), QStringLiteral("Raft 9"));

    // By order: every element of the order moves, each carrying its own history on.
    core->Post.swBifeazaFerSauAccPerComanda = true;
    // The hit is window 1, yet window 2 moves too, with a history made from its own row. Copying
    // the history of the hit to the whole order would put "h1" into window 2, which the checks
    // below rule out.
    core->SetLocatieElementCitit(QStringLiteral("Camion"), core->uqFerAccTerm());
    EXPECT_EQ(loc(1), QStringLiteral("Camion"));
    EXPECT_EQ(loc(2), QStringLiteral("Camion"));
    EXPECT_EQ(loc(3), QStringLiteral("Raft 3"));
    EXPECT_TRUE(istoric(2).startsWith(QStringLiteral("h2\r\n"))) << istoric(2).toStdString();
    EXPECT_TRUE(istoric(2).contains(QStringLiteral("Raft 2 (vasile)")));
    EXPECT_FALSE(istoric(2).contains(QStringLiteral("h1")));

    // A place wider than its column, or no open element row: nothing is written.
    EXPECT_THROW(core->SetLocatieElementCitit(QString(65, u'x'), core->uqFerAccTerm()), EDatabaseError);
    // The order switch is still on, so the failed write was aimed at both windows; window 2 shows
    // that the group stayed as it was.
    EXPECT_EQ(loc(2), QStringLiteral("Camion"));
    core->uqFerAccTerm().Close();
    EXPECT_THROW(core->SetLocatieElementCitit(QStringLiteral("Raft 5"), core->uqFerAccTerm()), EDataSetError);
    EXPECT_EQ(loc(1), QStringLiteral("Camion"));
}

// With the reading kind set to frames, the place is read from and written to the row of the frame
// named by the code, here number 2, and not the window's row.
TEST_P(ComenziElementLive, FrameStationMovesTheScannedFrameOnly) {
    fereastra(QStringLiteral("OF-1"), 1, 0, QStringLiteral("NO"), QStringLiteral("Raft 1"));
    for (int nr = 1; nr <= 2; ++nr)
        rama(QStringLiteral("OF-1"), 1, nr, QStringLiteral("NO"), QStringLiteral("Rastel %1").arg(nr));
    cod(QStringLiteral("R00000000012"), QStringLiteral("OF-1"), 1, 2);
    porneste();
    // Must follow porneste, which sets the kind to windows.
    core->Post.TipCitiri = TTipCitiri::Rame;
    ASSERT_TRUE(cauta(QStringLiteral("R00000000012")));
    EXPECT_EQ(core->GetLocatieElementCitit(), QStringLiteral("Rastel 2"));
    core->SetLocatieElementCitit(QStringLiteral("Rastel 9"), core->uqFerAccTerm());
    EXPECT_EQ(val("rame", QStringLiteral("Locatie"), QStringLiteral("NrRama=2")), QStringLiteral("Rastel 9"));
    // The frame was seeded without date or user, so just the end of the line is compared: the old
    // place and empty brackets.
    EXPECT_TRUE(val("rame", QStringLiteral("LocatiiTrecute"), QStringLiteral("NrRama=2"))
                    .endsWith(QStringLiteral("Rastel 2 ()")));
    EXPECT_EQ(val("rame", QStringLiteral("Locatie"), QStringLiteral("NrRama=1")), QStringLiteral("Rastel 1"));
    EXPECT_EQ(val("ferestre", QStringLiteral("Locatie"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("Raft 1"));
    EXPECT_EQ(core->GetLocatieElementCitit(), QStringLiteral("Rastel 9"));
}

// A move adds a line break and "2026.03.01 08:00:00 Raft 1 (vasile)", 37 characters in all, so
// 1999 would become 2036 against a limit of 2000. The newest line must survive whole, which leaves
// the oldest text at the front to be cut.
TEST_P(ComenziElementLive, LongHistoryIsCutToTheColumnNeverInsideASurrogatePair) {
    // Histories of 1999 characters (units of UTF-16 with pairs): the next line cannot fit whole.
    QString perechi;
    // Each round adds a letter and a surrogate pair, three units, so 666 rounds give 1998 and the
    // final "z" makes 1999.
    for (int i = 0; i < 666; ++i)
        perechi += QStringLiteral("a\U0001F600");
    perechi += u'z';
    const QString istorice[] = {QString(1999, u'a'), perechi};
    for (int el = 1; el <= 2; ++el) {
        fereastra(QStringLiteral("OF-1"), el, 0, QStringLiteral("NO"), QStringLiteral("Raft 1"),
                  istorice[el - 1]);
        cod(QStringLiteral("F0000000000%1").arg(el), QStringLiteral("OF-1"), el);
    }
    porneste();
    for (int el = 1; el <= 2; ++el) {
        SCOPED_TRACE(el);
        ASSERT_TRUE(cauta(QStringLiteral("F0000000000%1").arg(el)));
        core->SetLocatieElementCitit(QStringLiteral("Raft 2"), core->uqFerAccTerm());
        // The length is measured with toUcs4 because a PostgreSQL column counts whole characters,
        // while QString::size counts a surrogate pair as two.
        const QString h =
            val("ferestre", QStringLiteral("LocatiiTrecute"), QStringLiteral("CodUnicElement=%1").arg(el));
        // MariaDB keeps texts wider than 255 characters as TEXT: there the history fits whole.
        EXPECT_LE(h.toUcs4().size(), pg() ? 2000 : 65535);
        EXPECT_TRUE(h.endsWith(QStringLiteral("Raft 1 (vasile)"))) << h.right(40).toStdString();
        EXPECT_EQ(val("ferestre", QStringLiteral("Locatie"), QStringLiteral("CodUnicElement=%1").arg(el)),
                  QStringLiteral("Raft 2"));
        // Each half of a pair must have its partner next to it. The first and last positions are
        // tested separately: a low half at the start or a high half at the end is broken without
        // looking past the text.
        for (qsizetype i = 0; i < h.size(); ++i) {
            ASSERT_FALSE(h[i].isLowSurrogate() && (i == 0 || !h[i - 1].isHighSurrogate())) << i;
            ASSERT_FALSE(h[i].isHighSurrogate() && (i + 1 == h.size() || !h[i + 1].isLowSurrogate())) << i;
        }
    }
}

// The two lists treat empty places differently: the frame list keeps a gap between two filled
// places, the mullion list drops it.
TEST_P(ComenziElementLive, PlaceListsOfFramesAndMullions) {
    fereastra(QStringLiteral("OF-1"), 1, 0);
    // Frame 0 is left out of the list. Frame 1 is empty and adds nothing at the front, while the
    // empty frame 3 keeps its position between "A" and "B", which gives "A, , B".
    const char* locuriRame[] = {"Toc", "", "A", "", "B"}; // frame numbers 0..4
    for (int nr = 0; nr < 5; ++nr)
        rama(QStringLiteral("OF-1"), 1, nr, QStringLiteral("NO"), QLatin1String(locuriRame[nr]));
    // Kinds 4 and 5 are listed and kind 1 is not, so "X" is missing. Profile 2 has the right kind
    // but no place and is skipped, leaving "S1, S2".
    struct Profil {
        int id, tip;
        const char* loc;
    } profile[] = {{1, 4, "S1"}, {2, 5, ""}, {3, 1, "X"}, {4, 5, "S2"}};
    for (const Profil& p : profile)
        db().exec(
            QStringLiteral("INSERT INTO ") + T("profileunice") +
                QStringLiteral(" (IDUnicOferta, CodUnicElement, IDUnicProfil, TipProfilSimpluDupaUtilizare, "
                               "Locatie) VALUES ('OF-1', 1, :id, :tip, :loc)"),
            {{QStringLiteral("id"), p.id}, {QStringLiteral("tip"), p.tip}, {QStringLiteral("loc"), p.loc}});
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    porneste();
    // Finding the code is enough for both lists; the element's own row is not loaded here.
    ASSERT_TRUE(core->CautaCodBare(QStringLiteral("F00000000001")));
    EXPECT_EQ(core->ListaLocatiiCercevele(), QStringLiteral("A, , B"));
    EXPECT_EQ(core->ListaLocatiiBndStulp(), QStringLiteral("S1, S2"));
    // A frame station and a hit without a frame number: no place.
    core->Post.TipCitiri = TTipCitiri::Rame;
    // The code was stored without a frame number, so the answer is empty and not the place of one
    // of the five frames.
    EXPECT_EQ(core->GetLocatieElementCitit(), QString());
}

// A written code goes to the window and adds a row to ExportWndCode. The steps cover a normal
// write, an abandoned entry, a refused write and a failing one, in that order, because the last
// drops the export table.
TEST_P(ComenziElementLive, WindowCodesAreStoredWithTheirExportRowsInOneTransaction) {
    fereastra(QStringLiteral("OF-1"), 1, 0);
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    db().exec(QStringLiteral("INSERT INTO ") + T("accesorii") +
              QStringLiteral(
                  " (IDUnicOferta, CodUnicElement, CodUnicElementFereastra, Denumire) VALUES ('OF-2', 10, "
                  "0, 'Maner')"));
    cod(QStringLiteral("A00000000010"), QStringLiteral("OF-2"), 10);
    porneste();
    // Lists the export rows as year/order/element in the order of writing, for example
    // "2026/OF-1/1".
    const auto exporturi = [&] {
        QStringList l;
        for (const auto& r :
             db().query(QStringLiteral("SELECT AnOferta, IDUnicOferta, CodUnicElement FROM ") + P() +
                        QStringLiteral("ExportWndCode ORDER BY ID"))
                 .rows)
            l.append(QStringLiteral("%1/%2/%3").arg(r[0].toInt()).arg(r[1].toString()).arg(r[2].toInt()));
        return l.join(u';');
    };

    ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));
    EXPECT_EQ(core->ReadWndCode(), QStringLiteral("W-OLD"));
    EXPECT_EQ(core->WndCodeReading(), wcrOK);
    EXPECT_TRUE(core->WriteWndCode(QStringLiteral("W-NEW")));
    // Writing the same code again is not treated as a duplicate: it succeeds and adds a second
    // export row.
    EXPECT_TRUE(core->WriteWndCode(QStringLiteral("W-NEW")));
    EXPECT_EQ(val("ferestre", QStringLiteral("WndCode"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("W-NEW"));
    EXPECT_EQ(exporturi(), QStringLiteral("2026/OF-1/1;2026/OF-1/1"));

    // An entry under way ends with the operator's logoff: the state follows the hit again.
    core->SetWndCodeReading(wcrRead);
    core->SetTempWndCode(QStringLiteral("scanned"));
    // Drops the scanned text and takes state and code from the loaded row again. That row was read
    // before the writes, hence W-OLD and not W-NEW.
    core->IncheieCitireWndCode();
    EXPECT_EQ(core->WndCodeReading(), wcrOK);
    EXPECT_EQ(core->TempWndCode(), QStringLiteral("W-OLD")); // the row read at lookup

    // With an accessory loaded nothing is stored, and the message says so.
    ASSERT_TRUE(cauta(QStringLiteral("A00000000010")));
    // The message panel is emptied first, so what it shows afterwards can come only from the
    // refused write.
    core->pnlMesajMare = TpnlMesajMare();
    EXPECT_FALSE(core->WriteWndCode(QStringLiteral("W-ACC")));
    EXPECT_EQ(core->WndCodeReading(), wcrOK);
    EXPECT_TRUE(core->pnlMesajMare.Visible);
    EXPECT_EQ(core->pnlMesajMare.OutColor, 2);
    EXPECT_EQ(exporturi(), QStringLiteral("2026/OF-1/1;2026/OF-1/1"));

    // The export row fails: the code is not stored either, and the state stays.
    ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));
    // The state is moved away from wcrOK on purpose; otherwise a state wrongly changed by the
    // failed write could not be seen.
    core->SetWndCodeReading(wcrRead);
    db().exec(QStringLiteral("DROP TABLE ") + P() + QStringLiteral("ExportWndCode"));
    EXPECT_THROW(core->WriteWndCode(QStringLiteral("W-LOST")), EDatabaseError);
    EXPECT_EQ(val("ferestre", QStringLiteral("WndCode"), QStringLiteral("CodUnicElement=1")),
              QStringLiteral("W-NEW"));
    EXPECT_EQ(core->WndCodeReading(), wcrRead);
}

// Windows 1 and 2 are of one order but of different years, and window 3 shares their cycle in
// another order. Grouping by order must reach 1 and 2, grouping by cycle 1, 2 and 3. Window 4 has
// no cycle and stays NULL throughout.
TEST_P(ComenziElementLive, Text20GoesToEveryWindowOfTheOrderInBothYears) {
    fereastra(QStringLiteral("OF-1"), 1, 5);
    fereastra(QStringLiteral("OF-1"), 2, 5, QStringLiteral("NO"), QString(), QString(), 2025);
    fereastra(QStringLiteral("OF-2"), 3, 5);
    fereastra(QStringLiteral("OF-3"), 4, 0);
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    cod(QStringLiteral("F00000000004"), QStringLiteral("OF-3"), 4);
    porneste();
    core->Post.SListTexteFer = QStringList{QStringLiteral("20")};
    // Text20 is kept in the window's document row, so it is read from the document table of the
    // given year.
    const auto t20 = [&](int an, int el) {
        const QVariant v = db().scalar(QStringLiteral("SELECT Text20 FROM ") + P() + docs("ferestre2", an) +
                                           QStringLiteral(" WHERE CodUnicElement=:el"),
                                       {{QStringLiteral("el"), el}});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    };
    ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));
    // With no Text20 stored, the text offered for editing is the given prefix. Once one is stored
    // it is offered as it is, without the prefix, as checked further down.
    EXPECT_EQ(core->TextPentruModifText20(QStringLiteral("P-")), QStringLiteral("P-"));
    EXPECT_EQ(core->TextPentruModifText20(QString()), QString());
    // The scanned element alone is not a group for this command: nothing is written and nothing is
    // thrown.
    core->SeteazaText20(TTipGrupareProduse::ElementScanat, QStringLiteral("nimic"));
    EXPECT_EQ(t20(2026, 1), QStringLiteral("<null>"));
    core->SeteazaText20(TTipGrupareProduse::IDUnicOferta, QStringLiteral("Livrare luni"));
    EXPECT_EQ(t20(2026, 1), QStringLiteral("Livrare luni"));
    EXPECT_EQ(t20(2025, 2), QStringLiteral("Livrare luni"));
    EXPECT_EQ(t20(2026, 3), QStringLiteral("<null>"));
    core->SeteazaText20(TTipGrupareProduse::CicluProd, QStringLiteral("Ciclu 5"));
    EXPECT_EQ(t20(2026, 3), QStringLiteral("Ciclu 5"));
    EXPECT_EQ(t20(2025, 2), QStringLiteral("Ciclu 5"));
    EXPECT_EQ(t20(2026, 4), QStringLiteral("<null>"));
    // The hit still holds the row read before the writes, so the code is looked up again to load
    // the new text.
    ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));
    EXPECT_EQ(core->TextPentruModifText20(QStringLiteral("P-")), QStringLiteral("Ciclu 5"));
    // A window without a production cycle names no group.
    ASSERT_TRUE(cauta(QStringLiteral("F00000000004")));
    // The cycle of this window is 0. The command throws and writes nothing, so 0 is not taken for
    // a group number.
    EXPECT_THROW(core->SeteazaText20(TTipGrupareProduse::CicluProd, QStringLiteral("x")),
                 EDoNotSendException);
    EXPECT_EQ(t20(2026, 4), QStringLiteral("<null>"));
}

// One window with a barcode document row is read through all the ways the core offers. The lists
// in Post decide which numbered columns count, and an index given to the core is a position in
// those lists, not a column number.
TEST_P(ComenziElementLive, DocumentsPicturesTextsTablesAndReportOfTheHit) {
    fereastra(QStringLiteral("OF-1"), 1, 0);
    // Doc2 is left empty on purpose: the station asks for it, and an empty blob must count as no
    // document.
    db().exec(QStringLiteral("UPDATE ") + P() + docs("ferestre2") +
                  QStringLiteral(" SET Doc1=:d1, Img1=:img, Text1=:t1 WHERE CodUnicElement=1"),
              {{QStringLiteral("d1"), QByteArray("PDF-1")},
               {QStringLiteral("img"), QByteArray("PNG-main")},
               {QStringLiteral("t1"), QStringLiteral("linia 1\r\nlinia 2")}});
    // The station table 3: material codes and quantities.
    ClientDataSet tab;
    tab.FieldDefs().Add(QStringLiteral("Cod_Mag"), FieldType::WideString, 20);
    tab.FieldDefs().Add(QStringLiteral("Cantitate"), FieldType::Float, 0);
    tab.CreateDataSet();
    // Picked so that each filter removes one row. The station asks for "m1" and "M2", compared
    // without regard to case: M1 stays, m2 goes for its zero quantity, M2 stays and M9 goes
    // because it is not asked for.
    const std::pair<const char*, double> randuri[] = {{"M1", 2}, {"m2", 0}, {"M2", 3}, {"M9", 4}};
    for (const auto& [c, q] : randuri) {
        tab.Append();
        tab.FieldByName(u"Cod_Mag")->SetAsString(QLatin1String(c));
        tab.FieldByName(u"Cantitate")->SetAsFloat(q);
        tab.Post();
    }
    // This row belongs to the barcode and not to the window, so it is tied to the scanned code by
    // CodBare.
    db().exec(QStringLiteral("INSERT INTO ") + P() + docs("profile2") +
                  QStringLiteral(
                      " (CodBare, Text6, Text7, Img2, Tab3) VALUES ('F00000000001', 'A', 'B', :img, :tab)"),
              {{QStringLiteral("img"), QByteArray("PNG-2")}, {QStringLiteral("tab"), tab.SaveToBytes()}});
    cod(QStringLiteral("F00000000001"), QStringLiteral("OF-1"), 1);
    // The report of cutting file 40, optimisation 3, eleven months back; one twelve back is out of reach.
    schema::CreateReport r;
    const schema::TableDef& opt = *schema::findTable(QStringLiteral("Optimizari"), 5);
    // Both months exist before the core starts, but only the older one holds a report at first. If
    // the search went back too far, the first save below would succeed with "old".
    creator->ensureTable(opt, 2025, 4, r);
    creator->ensureTable(opt, 2025, 3, r);
    const QString prefixDL = creator->target().prefix(schema::SchemaDatabase::Main);
    db().exec(QStringLiteral("INSERT INTO ") + prefixDL +
                  QStringLiteral("Optimizari_2025_03 (NrOpti, NrFisierCNC, Opti_NDR) VALUES (3, 40, :z)"),
              {{QStringLiteral("z"), writeSingleEntryZip(QStringLiteral("r.ndr"), QByteArray("old"))}});
    porneste();
    // The window's two documents take positions 0 and 1, the accessory's takes 2, and 3 is past
    // the end.
    core->Post.SListDocFer = QStringList{QStringLiteral("1"), QStringLiteral("2")};
    core->Post.SListDocAcc = QStringList{QStringLiteral("1")};
    core->Post.SListTexteFer = QStringList{QStringLiteral("1")};
    core->Post.SListTextePr = QStringList{QStringLiteral("6"), QStringLiteral("7")};
    core->Post.SListImgPr = QStringList{QStringLiteral("2")};
    core->Post.SListTabPr = QStringList{QStringLiteral("3")};
    core->Post.SListCoduriTabPr = QStringList{QStringLiteral("m1"), QStringLiteral("M2")};
    core->Post.swFaraCantitate0InTabel = true;
    ASSERT_TRUE(cauta(QStringLiteral("F00000000001")));

    // A fatal check, because the stream of this document is read a few lines below.
    ASSERT_NE(core->BlobFieldDocument(0), nullptr);
    EXPECT_EQ(core->BlobFieldDocument(1), nullptr); // empty blob
    EXPECT_EQ(core->BlobFieldDocument(2), nullptr); // the accessory document is not in a window's row
    EXPECT_EQ(core->BlobFieldDocument(3), nullptr);
    EXPECT_EQ(core->CreateBlobStreamDocument(0)->readAll(), QByteArray("PDF-1"));
    // Position 0 is Img2 of the barcode's row. An index outside the list, whether -1 or 1, falls
    // back to the window's main picture Img1.
    EXPECT_EQ(core->CreateBlobStreamImagine(0)->readAll(), QByteArray("PNG-2"));
    EXPECT_EQ(core->CreateBlobStreamImagine(-1)->readAll(), QByteArray("PNG-main"));
    EXPECT_EQ(core->CreateBlobStreamImagine(1)->readAll(), QByteArray("PNG-main"));

    const QString c = core->TS().rsSertareCercevele + QStringLiteral(": ");
    // The window's name comes first, then its texts, then the barcode's texts, each of the latter
    // with the label in front. Blank lines separate the parts, and the last one ends with a single
    // line break.
    EXPECT_EQ(core->TextPentruFormText(), QStringLiteral("Fer 1\r\n\r\nlinia 1\r\nlinia 2\r\n\r\n") + c +
                                              QStringLiteral("A\r\n\r\n") + c + QStringLiteral("B\r\n"));

    TTabeleAfisate& t = core->TabeleAfisate();
    // The index is a position in SListTabPr, where the first entry is "3", so the table shown
    // comes from Tab3.
    t.SetIndexTabel(0);
    EXPECT_EQ(t.NrTabel(), QStringLiteral("3"));
    ASSERT_TRUE(t.dsTabel()->Active());
    QStringList coduri;
    for (t.dsTabel()->First(); !t.dsTabel()->Eof(); t.dsTabel()->Next())
        coduri.append(t.dsTabel()->FieldByName(u"Cod_Mag")->AsString());
    EXPECT_EQ(coduri.join(u','), QStringLiteral("M1,M2"));
    EXPECT_EQ(t.dsTabel3Acc()->RecordCount(), 2);
    // A position past the list clears the number and closes the dataset, so no rows of the
    // previous table stay on view.
    t.SetIndexTabel(1);
    EXPECT_EQ(t.NrTabel(), QString());
    EXPECT_FALSE(t.dsTabel()->Active());

    QTemporaryDir d;
    const QString f = d.filePath(QStringLiteral("r.ndr"));
    EXPECT_FALSE(core->SalveazaRaportOpti(f)); // twelve months back (2025-03) is not tried
    db().exec(QStringLiteral("INSERT INTO ") + prefixDL +
                  QStringLiteral("Optimizari_2025_04 (NrOpti, NrFisierCNC, Opti_NDR) VALUES (3, 40, :z)"),
              {{QStringLiteral("z"), writeSingleEntryZip(QStringLiteral("r.ndr"), QByteArray("raport"))}});
    core->ZRConn().TableExists_DL(QStringLiteral("Optimizari_2025_04"), true);
    // The blob is a zip with one entry; the file on disk must hold the unpacked content, which is
    // why "raport" is compared and not the stored bytes.
    ASSERT_TRUE(core->SalveazaRaportOpti(f));
    QFile in(f);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("raport"));
}

// Runs each test above once for every server in liveDbServers and adds the server's name to the
// test's name. A new TEST_P in this suite is included without further registration.
INSTANTIATE_TEST_SUITE_P(Servers, ComenziElementLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr
