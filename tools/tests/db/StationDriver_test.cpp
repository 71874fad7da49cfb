// The headless station against live servers (PostgreSQL and MariaDB): settings written as the
// driver's configure writes them, station 3 of the small demo factory, a badge, and a table of
// codes through the scan loop, checked line by line and in the rows the readings wrote.
#ifdef ZR_HAVE_STATION_DRIVER

#include "foundation/QKDefs.h"
#include "foundation/ZRConnection.h"
#include "platform/db/DbConnection.h"
#include "platform/testing/LiveDb.h"
#include "platform/testing/TemporaryRegistryRoot.h"
#include "tools/StationDriver/StationDriver.h"
#include "tools/schema/SchemaCreator.h"
#include "tools/tests/support/PostDemoLive.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

namespace zr {
namespace {

class StationDriverLive : public test::PostDemoLive {
protected:
    StationDriverLive() : PostDemoLive(QStringLiteral("zr_driver")) {}

    TOptiuniDriverPost optiuni(const QString& ABadge) const {
        TOptiuniDriverPost o;
        o.Badge = ABadge;
        o.OptiuniCore.CaleProgram = prog.path();
        o.OptiuniCore.NumeCalculator = [] { return QStringLiteral("PC-DRIVER"); };
        o.OptiuniCore.CeasLocal = [] { return kAcum; };
        return o;
    }
};

TEST_P(StationDriverLive, ScanLoopAnswersEachCodeAsTheStation) {
    // A window of the newest order, not yet read at cleaning (station 3).
    const DbResult fer =
        db().query(QStringLiteral("SELECT CodBare, Denumire FROM ") + P() +
                   QStringLiteral("ferestre_2026 WHERE Post3='NO' ORDER BY IDUnicOferta DESC, "
                                  "CodUnicElement"));
    ASSERT_GT(fer.rowCount(), 0);
    const QString w = fer.value(0, u"CodBare").toString();
    const QString den = fer.value(0, u"Denumire").toString();

    // Its second document is what a CAD program may leave: DXF text, which is no picture.
    const DbResult doc =
        db().query(QStringLiteral("SELECT NumeFisFerestre2, IDUnicOferta, CodUnicElement FROM ") + P() +
                       QStringLiteral("ferestre_2026 WHERE CodBare=:c"),
                   {{QStringLiteral("c"), w}});
    ASSERT_EQ(doc.rowCount(), 1);
    db().exec(QStringLiteral("UPDATE ") + P() + doc.value(0, u"NumeFisFerestre2").toString() +
                  QStringLiteral(" SET Doc2=:d WHERE IDUnicOferta=:i AND CodUnicElement=:e"),
              {{QStringLiteral("d"), QByteArray("0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n")},
               {QStringLiteral("i"), doc.value(0, u"IDUnicOferta")},
               {QStringLiteral("e"), doc.value(0, u"CodUnicElement")}});

    TDriverPost driver(optiuni(QStringLiteral("OP1111")));
    ASSERT_EQ(driver.Core().NrPost(), 3); // from the registry the configure step wrote
    const QString negasit = driver.Core().TS().rsCodBareNegasit;
    const QString utilizator = driver.Core().TS().rsUtilizator;

    struct Caz {
        QString cod;
        QStringList linii; // what the loop prints for it
    } cazuri[] = {
        {w,
         {QStringLiteral("> ") + w, QStringLiteral("  * element shown: %1 (%2)").arg(den, w),
          QStringLiteral("  * success sound"), QStringLiteral("hidden")}},
        {QStringLiteral("doc1"),
         {QStringLiteral("> doc1"), QStringLiteral("  * document 1 shown: %1 (%2)").arg(den, w),
          QStringLiteral("hidden")}},
        {QStringLiteral("doc2"),
         {QStringLiteral("> doc2"), QStringLiteral("  * document 2: nothing to show: %1 (%2)").arg(den, w),
          QStringLiteral("hidden")}},
        // No number after DOC: the operator's mistake, said as such; the connection stays.
        {QStringLiteral("DOCX"),
         {QStringLiteral("> DOCX"), QStringLiteral("red DOCX: Cod de comandă greșit.")}},
        {QStringLiteral("ZZ99999999"),
         {QStringLiteral("> ZZ99999999"), QStringLiteral("  * displays reset"),
          QStringLiteral("white ") + negasit}},
        {QStringLiteral("12345"),
         {QStringLiteral("> 12345"), QStringLiteral("  * displays reset"),
          QStringLiteral("white ") + negasit}},
        {QStringLiteral("LogOff"), {QStringLiteral("> LogOff"), QStringLiteral("red ") + utilizator + u':'}},
        {w, {QStringLiteral("> ") + w, QStringLiteral("neutral NO USER")}},
        {QStringLiteral("OP2222"),
         {QStringLiteral("> (badge)"),
          QStringLiteral("green ") + utilizator + QStringLiteral(": maria (Maria Popa)")}},
        {QStringLiteral("shutdown now"),
         {QStringLiteral("> shutdown now"), QStringLiteral("neutral SHUTDOWN")}},
    };
    QString intrare;
    QStringList asteptat;
    for (const Caz& c : cazuri) {
        intrare += c.cod + QStringLiteral("\r\n\n"); // CR LF ends and blank lines are skipped
        asteptat += c.linii;
    }
    intrare += w + u'\n'; // after SHUTDOWN: never read

    QTextStream in(&intrare);
    QString iesire;
    QTextStream out(&iesire);
    EXPECT_EQ(RuleazaCitiri(driver, in, out), static_cast<int>(std::size(cazuri)));
    QStringList linii = iesire.split(u'\n');
    ASSERT_EQ(linii.takeLast(), QString());
    EXPECT_EQ(linii, asteptat) << iesire.toStdString();

    // The window was recorded once at station 3 by ion, with one log row: its code is its own,
    // not a bar's.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT Post3 FROM ") + P() +
                              QStringLiteral("ferestre_2026 WHERE CodBare=:c"),
                          {{QStringLiteral("c"), w}})
                  .toString(),
              QStringLiteral("ion"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                          QStringLiteral(
                              "log_2026 WHERE Actiune='InregistreazaCitirea' AND ComputerName='PC-DRIVER'"))
                  .toInt(),
              1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + P() +
                              QStringLiteral("log_2026 WHERE CodBare=:c AND ComputerName='PC-DRIVER' AND "
                                             "UserName='ion' AND Post=3 AND Obiect LIKE :o"),
                          {{QStringLiteral("c"), w}, {QStringLiteral("o"), den + u'%'}})
                  .toInt(),
              1);
}

TEST_P(StationDriverLive, StartRefusesABadgeOfNobody) {
    EXPECT_THROW(TDriverPost(optiuni(QStringLiteral("NOBODY99"))), EDoNotSendException);
}

INSTANTIATE_TEST_SUITE_P(Servers, StationDriverLive, testing::liveDbServers(), testing::liveDbServerName);

} // namespace
} // namespace zr

#endif // ZR_HAVE_STATION_DRIVER
